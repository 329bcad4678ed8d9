/*
 * Answers the repayment dialog's queries and carries out its payment. Every statement is built
 * from the per-kind Words, so one body of code serves both the customer table and the supplier
 * table. debtors, linesOf and linesLike feed the grid; partyDebt, debtsLike and hasReturns give
 * totals; setTicks and clearTicks keep the 是否还款 column. A payment goes through check, then pay.
 * check refuses a request with a message. pay rereads the ticked lines inside one transaction,
 * repeats the party test on the stored parties, lets spread divide the amount, and writes one
 * update and one hkjl row per share.
 */
#include "accounts/repayment.h"
#include "core/schema.h"
#include "documents/side.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"

#include <QSqlQuery>
#include <cmath>

namespace repayment {

namespace {

// A party's debt is summed from REAL columns; rounding the sum to the lines'
// four decimals keeps a sale and its return from leaving a binary crumb.
QString debtSum() { return QStringLiteral("round_half_even(sum(欠款金额), 4)"); }

// The order of the names here is the column order the grid expects. %1 takes the kind's party
// column and %2 its date column.
QString gridColumns(const Words &w) {
  return QStringLiteral("ID, 是否还款, %1, 欠款金额, 已付金额, 合计, 商品名称, 商品规格, 商品编码, %2, 单据号, 备注")
      .arg(w.partyCol, w.dateCol);
}

// Keeps only the lines of parties whose netted debt is not zero: a sum above 0.0000001 (they owe)
// or below 0 (returns put them in credit). A party with a sale of 10 and a return of -10 sums to 0
// and drops out.
QString debtorCondition(const Words &w) {
  return QStringLiteral("%1 IN (SELECT %1 FROM %2 GROUP BY %1 HAVING %3 > 0.0000001 OR %3 < 0)")
      .arg(w.partyCol, w.table, debtSum());
}

// Brings a stored REAL, such as 已付金额, into whole ten-thousandths so pay can add to it without
// drift.
qint64 tenThousandths(const QVariant &v) { return numtext::toTenThousandths(v.toDouble()); }

// The inverse step, e.g. 12345 becomes 1.2345.
double fromTenThousandths(qint64 x) { return double(x) / 10000.0; }

// Lists compare party names as the file does (COLLATE NOCASE); surrounding
// spaces of the typed text are not part of a name.
bool samePartyName(const QString &typed, const QString &party) {
  // " Li " and "li" count as the same name.
  return typed.trimmed().compare(party.trimmed(), Qt::CaseInsensitive) == 0;
}

// Why the ticked lines cannot be paid under the debtor text, or nothing.
QString partyMismatch(const Request &r) {
  // Collects the distinct parties of the ticked rows in first-seen order. Two or more parties
  // refuse with their count. Exactly one party must match the debtor text. None passes, because
  // check refuses an empty tick earlier and pay then simply finds nothing to spread.
  const Words &w = words(r.kind);
  QStringList parties;
  for (const Row &row : r.rows)
    if (row.ticked && !parties.contains(row.party))
      parties << row.party;
  if (parties.size() > 1)
    return QStringLiteral("勾选的记录属于%1个不同的%2，一次只能为一个%2还款，请在“欠款%2”中选定一个%2后再还款")
        .arg(parties.size())
        .arg(w.partyWord);
  if (parties.isEmpty() || samePartyName(r.party, parties.first()))
    return QString();
  return QStringLiteral("勾选的记录属于%1“%2”，与输入的“%3”不符，请在“欠款%1”中选定该%1后再还款")
      .arg(w.partyWord, parties.first(), r.party.trimmed());
}

} // namespace

// Both Words are built once, on the first call, from the side's columns. partyWord reuses the
// party column name. Any kind other than Supplier gets the customer set.
const Words &words(Kind kind) {
  auto of = [](Side side, const QString &hdlx) {
    const SideColumns &c = sideColumns(side);
    return Words{c.table, c.partnerCol, c.dateCol, hdlx, c.partnerCol};
  };
  static const Words customer = of(Side::Sales, QStringLiteral("客户还款"));
  static const Words supplier = of(Side::Purchase, QStringLiteral("还供货商款"));
  return kind == Kind::Supplier ? supplier : customer;
}

QStringList debtors(Kind kind) {
  const Words &w = words(kind);
  // Uses the same HAVING test as debtorCondition, so this list and linesLike agree on who is a
  // debtor.
  QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING %3 > 0.0000001 OR %3 < 0 "
                                        "ORDER BY %1 COLLATE pinyin")
                             .arg(w.partyCol, w.table, debtSum()));
  QStringList names;
  while (db::next(q))
    names << q.value(0).toString();
  return names;
}

Statement linesOf(Kind kind, const QString &party) {
  const Words &w = words(kind);
  // Matches the exact bound name. Unlike linesLike it does not ask whether the party's total is
  // nonzero. Lines owing exactly 0 are left out. Ordering by ID after the date fixes the order of
  // same-day lines, and spread pays in that order.
  return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND 欠款金额 <> 0 ORDER BY %4, ID")
              .arg(gridColumns(w), w.table, w.partyCol, w.dateCol),
          {party}};
}

Statement linesLike(Kind kind, const QString &text, const std::optional<QString> &note) {
  const Words &w = words(kind);
  // The typed text goes through db::containsPattern with a backslash escape. A note adds a second
  // LIKE on 备注, and binds are appended in the order their ? appear. debtorCondition then drops the
  // lines of parties whose total is zero.
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIKE ? ESCAPE '\\'").arg(gridColumns(w), w.table, w.partyCol);
  QVariantList binds{db::containsPattern(text)};
  if (note) {
    sql += QStringLiteral(" AND 备注 LIKE ? ESCAPE '\\'");
    binds << db::containsPattern(*note);
  }
  sql += QStringLiteral(" AND 欠款金额 <> 0 AND %1 ORDER BY %2, ID").arg(debtorCondition(w), w.dateCol);
  return {sql, binds};
}

std::optional<double> partyDebt(Kind kind, const QString &party) {
  const Words &w = words(kind);
  // Grouping on the exact name yields one row or none. None becomes nullopt, which tells a party
  // without lines apart from one whose lines net to 0.
  QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? GROUP BY %3").arg(debtSum(), w.table, w.partyCol),
                         {party});
  if (!db::next(q))
    return std::nullopt;
  return q.value(0).toDouble();
}

QList<QPair<QString, double>> debtsLike(Kind kind, const QString &text) {
  const Words &w = words(kind);
  // There is no HAVING here, so parties that owe nothing or are in credit are listed too, each
  // with its rounded sum.
  QSqlQuery q = db::exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 LIKE ? ESCAPE '\\' GROUP BY %1 "
                                        "ORDER BY %1 COLLATE pinyin")
                             .arg(w.partyCol, debtSum(), w.table),
                         {db::containsPattern(text)});
  QList<QPair<QString, double>> out;
  while (db::next(q))
    out.append({q.value(0).toString(), q.value(1).toDouble()});
  return out;
}

bool hasReturns(Kind kind, const QString &text, bool pattern) {
  const Words &w = words(kind);
  const QString cond = pattern ? QStringLiteral("LIKE ? ESCAPE '\\'") : QStringLiteral("= ?");
  // A negative 欠款金额 marks a returned line. LIMIT 1 stops at the first one, and the scalar is
  // invalid when no row matched.
  return db::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 %3 AND 欠款金额 < 0 LIMIT 1").arg(w.table, w.partyCol, cond),
                    {pattern ? db::containsPattern(text) : text})
      .isValid();
}

void setTicks(Kind kind, const QVariantList &ids, bool ticked) {
  if (ids.isEmpty())
    return;
  // Writes 1 or 0, one UPDATE per id, inside a single transaction. An empty id list returns before
  // any transaction is opened.
  const QString sql = QStringLiteral("UPDATE %1 SET 是否还款 = ? WHERE ID = ?").arg(words(kind).table);
  db::Transaction tx;
  for (const QVariant &id : ids)
    db::exec(sql, {ticked ? 1 : 0, id});
  tx.commit();
}

void clearTicks(Kind kind) {
  // Touches only lines that still owe and carry a tick. Lines settled by pay already had their
  // tick cleared there.
  db::exec(QStringLiteral("UPDATE %1 SET 是否还款 = 0 WHERE 是否还款 <> 0 AND 欠款金额 <> 0").arg(words(kind).table));
}

// --- the payment -------------------------------------------------------------------------

QList<Share> spread(const QList<Row> &rows, double amount) {
  QList<Share> out;
  // Example: an amount of 150 over ticked rows owing 100, -20 and 80. rest = 1500000. Row 0 takes
  // 1000000 and is settled, leaving 500000. Row 1 is a return and is skipped. Row 2 owes 800000 >
  // rest, so it takes 500000 unsettled and rest becomes 0. Unticked rows still advance i, so
  // Share.row indexes the list as given.
  qint64 rest = numtext::toTenThousandths(amount);
  for (int i = 0; i < rows.size(); ++i) {
    const Row &row = rows[i];
    if (rest <= 0 || !row.ticked)
      continue;
    const qint64 owed = numtext::toTenThousandths(row.owed);
    if (owed < 0)
      continue; // a return lowers the debt but is never paid
    // In whole ten-thousandths "within 0.000001" means equal.
    if (rest >= owed) {
      out.append({i, owed, true});
      rest -= owed;
    } else {
      out.append({i, rest, false});
      rest = 0;
    }
  }
  return out;
}

double tickedSum(const QList<Row> &rows) {
  // Returned rows count with their negative amounts: ticking a sale of 100 and its return of -30
  // gives 70. The sum is taken in integers, then rounded to six decimals.
  qint64 sum = 0;
  for (const Row &row : rows)
    if (row.ticked)
      sum += numtext::toTenThousandths(row.owed);
  return numtext::round6(fromTenThousandths(sum));
}

// The checks run in a fixed order and the first failing one gives the message. A refusal always
// carries amount 0.
Verdict check(const Request &r) {
  const Words &w = words(r.kind);
  auto refuse = [](const QString &text) { return Verdict{text, 0}; };
  if (!r.hasDebtors)
    return refuse(QStringLiteral("没有需要还款的") + w.partyWord);
  if (r.rows.isEmpty())
    return refuse(QStringLiteral("表格记录为空，不能还款"));
  const QString text = r.amountText.trimmed();
  if (r.amountText.isEmpty())
    return refuse(QStringLiteral("请输入还款金额"));
  // tryStrToFloat gives nothing for text that is not a number, so such input never reaches the
  // range test.
  const std::optional<double> typed = numtext::tryStrToFloat(text);
  if (!typed)
    return refuse(QStringLiteral("还款金额输入有误,应为数字！"));
  if (!numtext::withinEntryRange(*typed))
    return refuse(numtext::outOfRangeText(QStringLiteral("还款金额")));
  // A ticked line beyond the range the payment computes in cannot be paid
  // in part or in full; it is named rather than paid wrongly.
  for (const Row &row : r.rows)
    if (row.ticked && !numtext::tryTenThousandths(row.owed))
      return refuse(QStringLiteral("勾取的记录中有超出范围的欠款金额%1，不能还款").arg(numtext::floatToStr(row.owed)));
  // Also 0 when the ticked returns exactly cancel the ticked sales, which refuses as if nothing
  // were ticked.
  const double ticked = tickedSum(r.rows);
  if (ticked == 0)
    return refuse(QStringLiteral("请勾取需要还款的记录"));
  if (const QString wrong = partyMismatch(r); !wrong.isEmpty())
    return refuse(wrong);
  const double amount = numtext::round6(*typed);
  // A pasted minus sign, or 全部还清 of a party in credit: nothing to pay.
  if (amount < 0)
    return refuse(QStringLiteral("还款金额不能小于0,请重新输入还款金额"));
  const double listed = numtext::round6(r.listedDebt);
  // Comparing the six-decimal texts first lets an amount equal to the footer debt pass even when
  // the two doubles differ in their last bits. Only an amount that is both different as text and
  // larger is refused.
  if (numtext::floatToStr(amount) != numtext::floatToStr(listed) && amount > listed)
    return refuse(QStringLiteral("您输入的还款金额大于该客户的累计欠款金额") + numtext::floatToStr(listed) +
                  QStringLiteral(",请重新输入还款金额"));
  if (numtext::floatToStr(amount) != numtext::floatToStr(ticked) && amount > ticked)
    return refuse(QStringLiteral("您输入的还款金额大于已勾取记录的累计欠款金额") + numtext::floatToStr(ticked) +
                  QStringLiteral("，请重新输入还款金额"));
  // The file takes text of any length; the declared sizes of hkjl are kept here.
  const std::pair<QString, QString> texts[] = {{QStringLiteral("PeoHYcode"), w.partyWord},
                                               {QStringLiteral("JSR"), QStringLiteral("经手人员")},
                                               {QStringLiteral("bz"), QStringLiteral("还款备注")}};
  const QString values[] = {r.party.trimmed(), r.clerk.trimmed(), r.note.trimmed()};
  for (int i = 0; i < 3; ++i) {
    // A size that is not positive means the column declares no size, so no length check is made.
    const int size = schema::textSize(QStringLiteral("hkjl"), texts[i].first);
    if (size > 0 && values[i].size() > size)
      return refuse(schema::tooLongText(texts[i].second, size));
  }
  return Verdict{QString(), amount};
}

// gone is zeroed first so the caller can read it even when nothing was ticked. The transaction
// covers the reads as well as the writes.
QList<Share> pay(const Request &r, double amount, int *gone) {
  if (gone)
    *gone = 0;
  const Words &w = words(r.kind);
  db::Transaction tx;
  // The owed amounts as stored now, for the ticked rows; the grid gives the order.
  QList<Row> rows = r.rows;
  struct Line {
    qint64 paid = 0;
    QVariant name, spec, code, date, number, party;
  };
  QList<Line> lines(rows.size());
  const QString read =
      QStringLiteral("SELECT 欠款金额, 已付金额, 商品名称, 商品规格, 商品编码, %1, 单据号, %2 FROM %3 WHERE ID = ?")
          .arg(w.dateCol, w.partyCol, w.table);
  // Each ticked row is reread by ID. Its owed amount and party are replaced with the stored
  // values, so spread works on what the file holds, not on what the grid showed.
  for (int i = 0; i < rows.size(); ++i) {
    if (!rows[i].ticked)
      continue;
    QSqlQuery q = db::exec(read, {rows[i].id});
    if (!db::next(q)) {
      rows[i].ticked = false; // deleted meanwhile: nothing to pay
      if (gone)
        ++*gone;
      continue;
    }
    rows[i].owed = q.value(0).toDouble();
    lines[i] = {tenThousandths(q.value(1)), q.value(2), q.value(3), q.value(4), q.value(5).toString(), q.value(6),
                q.value(7).toString()};
    rows[i].party = lines[i].party.toString();
  }
  // The file decides whose lines these are, whatever the grid showed.
  Request asStored = r;
  asStored.rows = rows;
  // A line that changed party since it was listed raises Error here, before any row is written.
  if (const QString wrong = partyMismatch(asStored); !wrong.isEmpty())
    throw Error(wrong);

  const QList<Share> shares = spread(rows, amount);
  const QString update =
      QStringLiteral("UPDATE %1 SET 已付金额 = ?, 欠款金额 = ?, 是否还款 = 0 WHERE ID = ?").arg(w.table);
  const QString insert = QStringLiteral("INSERT INTO hkjl (HKDH, PeoHYcode, djh, HKRQ, HKJE, HDLX, JSR, spmc, spgg, "
                                        "spbm, rq, bz) VALUES ('', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const Share &s : shares) {
    const Line &line = lines[s.row];
    const qint64 owed = numtext::toTenThousandths(rows[s.row].owed);
    // A settled line is set to exactly 0, which leaves no rounding crumb. A partial line keeps
    // owed - applied, e.g. 800000 - 500000 = 300000, stored as 30.
    const qint64 left = s.settled ? 0 : owed - s.applied;
    // The new paid amount is the stored paid amount plus this share, both in ten-thousandths.
    db::exec(update, {fromTenThousandths(line.paid + s.applied), fromTenThousandths(left), rows[s.row].id});
    // HKDH is written as an empty literal. The party and document number come from the stored
    // line, so the record names the line's own party. HKJE is the share rounded to six decimals.
    db::exec(insert, {line.party, line.number, numtext::sqlDate(r.date),
                      numtext::round6(fromTenThousandths(s.applied)), w.hdlx, r.clerk.trimmed(), line.name,
                      line.spec, line.code, line.date, r.note.trimmed()});
  }
  // The commit is reached only after every update and insert has run.
  tx.commit();
  return shares;
}

} // namespace repayment
