/*
 * Records income and expense lines in zjsz and builds their list queries. check and lengthRefusal
 * refuse bad input. add and modify then write the line, and a new other party in KhGHS, inside one
 * transaction. Amounts are entered positive and stored with a sign taken from the item name.
 * queryStatement builds the WHERE clause for the period, the typed texts, the kind and the
 * own-lines rule, appending binds in text order, and can group the result per item into one sum
 * column named by the period.
 */
#include "accounts/incomeexpense.h"
#include "platform/dberror.h"
#include "accounts/partners.h"
#include "core/schema.h"
#include "documents/periodfilter.h"
#include "documents/sheetinit.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/rowchanges.h"

#include <QSqlQuery>

namespace incomeexpense {

using namespace numtext;

namespace {

const QString kColumns = QStringLiteral("SELECT ID, 日期, 活动名称, 往来单位, 金额, 经手人, 备注 FROM zjsz");
const QString kOrder = QStringLiteral(" ORDER BY ID DESC, 日期 DESC");

// Quotes a column alias and doubles any inner quote: 7月金额 becomes "7月金额", and a name containing "
// gets "".
QString alias(const QString &name) { return QLatin1Char('"') + QString(name).replace('"', "\"\"") + QLatin1Char('"'); }

// The first field longer than its column takes, named as the panel labels
// it; empty when every one fits. A new party also becomes a partner, whose
// name column is the shorter one.
QString lengthRefusal(const Entry &e) {
  const QString zjsz = QStringLiteral("zjsz");
  const QString party = e.party.trimmed();
  // The party is measured twice: against zjsz and against the KhGHS name column it may be added
  // to. The first refusal in this order wins.
  for (const QString &r :
       {schema::lengthRefusal(zjsz, QStringLiteral("活动名称"), QStringLiteral("活动名称"), e.item.trimmed()),
        schema::lengthRefusal(zjsz, QStringLiteral("往来单位"), QStringLiteral("往来单位"), party),
        schema::lengthRefusal(QStringLiteral("KhGHS"), QStringLiteral("Peocode"), QStringLiteral("往来单位"), party),
        schema::lengthRefusal(zjsz, QStringLiteral("经手人"), QStringLiteral("经手人员"), e.clerk.trimmed()),
        schema::lengthRefusal(zjsz, QStringLiteral("备注"), QStringLiteral("备注"), e.memo.trimmed())})
    if (!r.isEmpty())
      return r;
  return {};
}

// The fields of a row as stored, in the order of kStored.
QVariantList storedValues(const Entry &e) {
  const QString item = e.item.trimmed();
  // The order matches the column lists of both INSERT and UPDATE. The amount's sign comes from the
  // item, so item 日常支出 entered as 50 is stored as -50.
  return {item, e.party.trimmed(), e.clerk.trimmed(), sqlDate(e.date),
          storedAmount(item, tryStrToFloat(e.amount.trimmed()).value_or(0)), e.memo.trimmed()};
}

// A typed party not yet known as an other party becomes one.
void addParty(const QString &typed) {
  const QString party = typed.trimmed();
  if (party.isEmpty())
    return;
  // Only Peotype '3' counts, so a name known only as another type of party still gets a type-3
  // row.
  if (db::scalar(QStringLiteral("SELECT 1 FROM KhGHS WHERE Peocode = ? AND Peotype = '3' LIMIT 1"), {party}).isValid())
    return;
  db::exec(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype) VALUES (?, '3')"), {party});
}

QString periodWord(const Query &q) {
  switch (q.period) {
  case ByDay:
    return QStringLiteral("日期");
  case ByMonth:
    // For example, month 7 gives 7月, and sumField makes that 7月金额. All time gives an empty word,
    // so the field is just 金额.
    return QString::number(q.month) + QStringLiteral("月");
  case ByYear:
    return QString::number(q.year) + QStringLiteral("年");
  case ByRange:
    return QStringLiteral("时间段");
  case AllTime:
    break;
  }
  return {};
}

} // namespace

QString itemText(const QString &name, const QString &category) {
  // For example, name 房租 in category 日常支出 gives 房租(日常支出).
  return name + QLatin1Char('(') + category + QLatin1Char(')');
}

// This is a substring test, so 银行支出 counts as an expense and 银行存入 as an income.
bool isExpense(const QString &item) { return item.trimmed().contains(QStringLiteral("支出")); }

double storedAmount(const QString &item, double entered) { return isExpense(item) ? -entered : entered; }

double shownAmount(const QString &item, double stored) { return isExpense(item) ? -stored : stored; }

QString itemStartHint() { return QStringLiteral("请按右边下拉选取活动名称"); }

QString itemHint() { return QStringLiteral("新增或选择活动名点右边放大镜"); }

QStringList itemTexts() {
  QStringList out;
  // GROUP BY lists each category and name pair once.
  QSqlQuery q = db::exec(QStringLiteral("SELECT 活动类型, 活动名称 FROM hdmc GROUP BY 活动类型, 活动名称"));
  while (db::next(q))
    out << itemText(q.value(1).toString(), q.value(0).toString());
  return out;
}

QStringList categories() { return db::column(QStringLiteral("SELECT 活动类型 FROM hdmc GROUP BY 活动类型")); }

QStringList otherParties() {
  return db::column(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = '3' ORDER BY PeoId"));
}

QStringList findParties() {
  // UNION removes duplicates between the known other parties and the parties already used on
  // lines.
  return db::column(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = '3' UNION SELECT 往来单位 FROM zjsz"));
}

QStringList clerks() {
  return sheetinit::clerkNames();
}

QString failedText() { return QStringLiteral("数据处理失败！"); }
QString noRightText() { return QStringLiteral("您无此权限。"); }

Outcome check(const Entry &e) {
  // A hint is not an item: stored, it would name no item and count as an
  // income whatever was paid.
  const QString item = e.item.trimmed();
  // Both hint texts shown in the empty box are refused, as well as blank input.
  if (item.isEmpty() || item == itemHint() || item == itemStartHint())
    return {false, QStringLiteral("活动名称不能为空！")};
  if (!e.date.isValid())
    return {false, QStringLiteral("日期不能为空！")};
  const std::optional<double> amount = tryStrToFloat(e.amount.trimmed());
  if (!amount)
    return {false, QStringLiteral("金额有误,应为数字！")};
  if (!withinEntryRange(*amount))
    return {false, outOfRangeText(QStringLiteral("金额"))};
  // The sign comes from the item; a pasted minus sign would turn it round.
  if (*amount < 0)
    return {false, QStringLiteral("金额不能小于0，请重新输入")};
  return {true, {}};
}

namespace {
// The checks of a line before add or modify writes it.
Outcome writable(const Entry &e) {
  // Column lengths are measured only when the basic checks pass, so those messages come first.
  Outcome c = check(e);
  if (c.ok) {
    if (const QString tooLong = lengthRefusal(e); !tooLong.isEmpty())
      return {false, tooLong};
  }
  return c;
}
} // namespace

Outcome add(const Entry &e) {
  if (Outcome c = writable(e); !c.ok)
    return c;
  try {
    // The new party and its line are one change: neither stays without the other.
    db::Transaction t;
    addParty(e.party);
    QSqlQuery q = db::exec(QStringLiteral("INSERT INTO zjsz (活动名称, 往来单位, 经手人, 日期, 金额, 备注) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           storedValues(e));
    const qint64 id = q.lastInsertId().toLongLong();
    t.commit();
    return {true, QStringLiteral("登记成功！"), id};
  } catch (const Error &err) {
    return {false, dberror::failure(failedText(), err)};
  }
}

Outcome modify(qint64 id, const Entry &e, bool noEditRight) {
  // The edit right is checked before the input, so a user without the right sees only that
  // refusal.
  if (noEditRight)
    return {false, noRightText()};
  if (Outcome c = writable(e); !c.ok)
    return c;
  try {
    db::Transaction t;
    addParty(e.party);
    QVariantList binds = storedValues(e);
    binds << id;
    const QSqlQuery q = db::exec(QStringLiteral("UPDATE zjsz SET 活动名称 = ?, 往来单位 = ?, 经手人 = ?, 日期 = ?, "
                                                "金额 = ?, 备注 = ? WHERE ID = ?"),
                                 binds);
    // Deleted meanwhile: nothing was changed, and no new party stays behind.
    if (q.numRowsAffected() < 1)
      return {false, rowchanges::goneText()};
    t.commit();
    return {true, QStringLiteral("修改成功！"), id};
  } catch (const Error &err) {
    return {false, dberror::failure(failedText(), err)};
  }
}

QString deleteQuestion(int count) { return partners::deleteQuestion(count); }

int remove(const QVariantList &ids) { return db::execEach(QStringLiteral("DELETE FROM zjsz WHERE ID = ?"), ids); }

ListStatement allStatement(bool ownOnly, const QString &dqyhm) {
  if (ownOnly)
    return {kColumns + QStringLiteral(" WHERE 经手人 = ?") + kOrder, {dqyhm}};
  return {kColumns + kOrder, {}};
}

// Grouping applies only when summing is asked for and the kind is at or before IncomesAndExpenses
// in the enum.
bool isSummed(const Query &q) { return q.summed && q.kind <= IncomesAndExpenses; }

QString sumField(const Query &q) { return periodWord(q) + QStringLiteral("金额"); }

QString sumTitle(const Query &q) {
  switch (q.period) {
  case ByDay:
    // Day and range titles show the actual dates; month, year and all time reuse the sum field
    // name.
    return dateText(q.day) + QStringLiteral("金额");
  case ByRange:
    return dateText(q.from) + QStringLiteral("至") + dateText(q.to) + QStringLiteral("金额");
  default:
    return sumField(q);
  }
}

ListStatement queryStatement(const Query &q) {
  QString w;
  QVariantList binds;
  auto days = [&](const QDate &first, const QDate &last) {
    periodfilter::dayRange(&w, &binds, QStringLiteral("日期"), first, last);
  };
  switch (q.period) {
  case ByDay:
    days(q.day, q.day);
    break;
  case ByMonth: {
    // The month runs from its first to its last day, both included: month 2 of 2024 gives
    // 2024-02-01 to 2024-02-29.
    const QDate first(q.year, q.month, 1);
    days(first, first.addMonths(1).addDays(-1));
    break;
  }
  case ByYear:
    days(QDate(q.year, 1, 1), QDate(q.year, 12, 31));
    break;
  case ByRange:
    days(q.from, q.to);
    break;
  case AllTime:
    break;
  }
  auto like = [&](const QString &col, const QString &text) {
    w += QStringLiteral(" AND ") + col + QStringLiteral(" LIKE ? ESCAPE '\\'");
    binds << db::containsPattern(text.trimmed());
  };
  if (!q.party.trimmed().isEmpty())
    like(QStringLiteral("往来单位"), q.party);
  if (!q.clerk.trimmed().isEmpty())
    like(QStringLiteral("经手人"), q.clerk);
  switch (q.kind) {
  case Incomes:
    // Incomes also take items containing 存入, so bank deposits count as incomes.
    w += QStringLiteral(" AND (活动名称 LIKE '%收入%' OR 活动名称 LIKE '%存入%')");
    break;
  case Expenses:
    w += QStringLiteral(" AND 活动名称 LIKE '%支出%'");
    break;
  case IncomesAndExpenses:
    break;
  case OneItem:
    // Both OneItem and OneCategory match rows whose stored 活动名称 contains the typed text.
    like(QStringLiteral("活动名称"), q.item);
    break;
  case OneCategory:
    like(QStringLiteral("活动名称"), q.category);
    break;
  }
  // The own-lines condition is appended last, so its bind follows the period and text binds in the
  // same order as the placeholders.
  if (q.ownOnly) {
    w += QStringLiteral(" AND 经手人 = ?");
    binds << q.dqyhm;
  }
  // Each item gives one row with its signed sum, so expenses sum negative.
  if (isSummed(q))
    return {QStringLiteral("SELECT 活动名称, SUM(金额) AS ") + alias(sumField(q)) +
                QStringLiteral(" FROM zjsz WHERE (1=1)") + w + QStringLiteral(" GROUP BY 活动名称"),
            binds};
  // (1=1) lets every appended condition start with AND, even when there are no filters.
  return {kColumns + QStringLiteral(" WHERE (1=1)") + w + kOrder, binds};
}

} // namespace incomeexpense
