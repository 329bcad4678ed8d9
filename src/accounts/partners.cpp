/*
 * Implements the partner rules over the KhGHS table: the kind word and layout file for each
 * Peotype, the list statement with its optional search and own-partner filters, and the add,
 * modify and delete writers. Add and modify first trim the typed fields. They then check for an
 * empty name, for the name's uniqueness within the kind and for column lengths, and only then
 * build their statement from the shared columns() table, so column names, values and captions stay
 * paired. Failures come back as Outcome texts rather than messages.
 */
#include "accounts/partners.h"
#include "platform/dberror.h"
#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/rowchanges.h"

#include <QSqlQuery>

#include <utility>
#include <vector>

namespace partners {

namespace {

const QString kTable = QStringLiteral("KhGHS");

// The searched columns, in the order of the search clause.
const char *const kSearched[] = {"Peocode",        "PeoTel",         "Peomobil", "PeoEmail",    "Peosex",
                                 "Peojob",         "Peofax",         "PeoQQ",    "PeoContPeoname",
                                 "PeoCompanyname", "PeoAddr",        "Peopostcode", "Peowww",   "Peoywy",
                                 "PeoMemo"};

// Column, value and field caption of every stored field but the kind.
struct Field {
  QString column, value, caption;
};
// This order sets both the order of the length checks and the column order of the INSERT and
// UPDATE. The first three captions take the kind word, so dwlxmc 供货商 gives 供货商名称.
std::vector<Field> columns(const Partner &p, const QString &dwlxmc) {
  return {{"Peocode", p.code, dwlxmc + QStringLiteral("名称")},
          {"PeoContPeoname", p.contact, dwlxmc + QStringLiteral("姓名")},
          {"PeoCompanyname", p.company, dwlxmc + QStringLiteral("公司名")},
          {"Peomobil", p.mobile, QStringLiteral("手机")},
          {"Peofax", p.fax, QStringLiteral("传真")},
          {"Peowww", p.www, QStringLiteral("网址")},
          {"Peopostcode", p.postcode, QStringLiteral("邮编")},
          {"Peosex", p.sex, QStringLiteral("性别")},
          {"Peojob", p.job, QStringLiteral("职务")},
          {"Peoywy", p.ywy, QStringLiteral("业务员")},
          {"PeoTel", p.tel, QStringLiteral("联系电话")},
          {"PeoEmail", p.email, QStringLiteral("电子邮箱")},
          {"PeoQQ", p.qq, QStringLiteral("QQ/MSN")},
          {"PeoAddr", p.addr, QStringLiteral("地址")},
          {"PeoMemo", p.memo, QStringLiteral("备注")}};
}

// The first field longer than its column takes, named; empty when all fit.
QString lengthRefusal(const Partner &p, const QString &dwlxmc) {
  // Checks run in columns() order, so when both Peocode and PeoMemo are too long, only the Peocode
  // refusal is returned.
  for (const Field &f : columns(p, dwlxmc))
    if (const QString r = schema::lengthRefusal(kTable, f.column, f.caption, f.value); !r.isEmpty())
      return r;
  return {};
}

// A quoted identifier for a caption alias.
QString alias(const QString &name) { return QLatin1Char('"') + QString(name).replace('"', "\"\"") + QLatin1Char('"'); }

} // namespace

QString kindWord(int peotype) {
  switch (peotype) {
  case 2:
    return QStringLiteral("供货商");
  case 3:
    return QStringLiteral("往来单位");
  // Any number other than 2 or 3, including 0 and 1, reads as customer.
  default:
    return QStringLiteral("客户");
  }
}

int kindOf(const QString &dwlxmc, int current) {
  if (dwlxmc.isEmpty() || dwlxmc == QStringLiteral("客户"))
    return 1;
  if (dwlxmc == QStringLiteral("供货商"))
    return 2;
  if (dwlxmc == QStringLiteral("往来单位"))
    return 3;
  // An unknown word leaves the kind unchanged, so kindOf("x", 2) stays 2.
  return current;
}

QString layoutFile(int peotype) {
  switch (peotype) {
  case 2:
    return QStringLiteral("ghscolumn.ini");
  case 3:
    return QStringLiteral("wldwcolumn.ini");
  default:
    return QStringLiteral("khcolumn.ini");
  }
}

const QList<int> &defaultWidths() {
  // Fifteen widths, one for each column after peoid in listStatement's select order, from the name
  // column through 备注.
  static const QList<int> widths{80, 60, 90, 68, 68, 60, 62, 60, 60, 60, 62, 60, 64, 60, 90};
  return widths;
}

ListStatement listStatement(const ListFilter &f) {
  ListStatement s;
  // The name column's alias is built from the kind word and passed through alias(), which doubles
  // any double quote in it. Every filter value is bound rather than spliced into the text.
  s.sql = QStringLiteral("SELECT PeoId AS peoid, Peocode AS %1, PeoContPeoname AS 主联系人, PeoCompanyname AS 公司名, "
                         "PeoTel AS 联系电话, Peomobil AS 手机, PeoEmail AS 电子邮箱, Peofax AS 传真, "
                         "PeoAddr AS 通讯地址, Peopostcode AS 邮编, Peosex AS 性别, Peojob AS 职务, PeoQQ AS QQMSN, "
                         "Peowww AS 网址, Peoywy AS 业务员, PeoMemo AS 备注, Peotype AS peotype FROM KhGHS WHERE Peotype = ?")
              .arg(alias(f.dwlxmc + QStringLiteral("简称")));
  // Binds follow placeholder order: the kind first, then one pattern for each searched column,
  // then the user name. A search with ownOnly therefore gives 1 + 15 + 1 = 17 binds.
  s.binds << QString::number(f.peotype);
  // Surrounding blanks are dropped, so a search made only of spaces lists every partner of the
  // kind.
  const QString text = f.search.trimmed();
  if (!text.isEmpty()) {
    QStringList terms;
    const QString pattern = db::containsPattern(text);
    for (const char *c : kSearched) {
      terms << QString::fromLatin1(c) + QStringLiteral(" LIKE ? ESCAPE '\\'");
      s.binds << pattern;
    }
    s.sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  }
  if (f.ownOnly) {
    s.sql += QStringLiteral(" AND Peoywy = ?");
    s.binds << f.dqyhm;
  }
  // Sorts on the peoid alias, highest id first.
  s.sql += QStringLiteral(" ORDER BY peoid DESC");
  return s;
}

Partner Partner::trimmed() const {
  Partner t;
  t.code = code.trimmed();
  t.contact = contact.trimmed();
  t.company = company.trimmed();
  t.tel = tel.trimmed();
  t.mobile = mobile.trimmed();
  t.email = email.trimmed();
  t.fax = fax.trimmed();
  t.addr = addr.trimmed();
  t.postcode = postcode.trimmed();
  t.sex = sex.trimmed();
  t.job = job.trimmed();
  t.qq = qq.trimmed();
  t.www = www.trimmed();
  t.ywy = ywy.trimmed();
  t.memo = memo.trimmed();
  return t;
}

QString failedText() { return QStringLiteral("数据处理失败！"); }

QString inUseText(const QString &dwlxmc) {
  return QStringLiteral("该") + dwlxmc + QStringLiteral("简称已被使用,请重新输入另外一个") + dwlxmc +
         QStringLiteral("简称");
}

// LIMIT 1 stops at the first clash, and a valid scalar means such a row exists. With the default
// exceptId of 0, only a row whose PeoId is 0 would be excluded.
bool nameUsed(const QString &name, int peotype, qint64 exceptId) {
  return db::scalar(QStringLiteral("SELECT PeoId FROM KhGHS WHERE Peocode = ? AND Peotype = ? AND PeoId <> ? LIMIT 1"),
                    {name, QString::number(peotype), exceptId})
      .isValid();
}

Outcome add(const Partner &typed, int peotype, const QString &dwlxmc) {
  const Partner p = typed.trimmed();
  // Checks run on the trimmed copy in this order: empty name, name in use, lengths. Of these
  // refusals only the in-use one sets plain.
  if (p.code.isEmpty())
    return {false, dwlxmc + QStringLiteral("名称不能为空！")};
  if (nameUsed(p.code, peotype))
    return {false, inUseText(dwlxmc), true};
  if (const QString tooLong = lengthRefusal(p, dwlxmc); !tooLong.isEmpty())
    return {false, tooLong};
  try {
    QStringList names, marks;
    QVariantList binds;
    for (const Field &f : columns(p, dwlxmc)) {
      names << f.column;
      marks << QStringLiteral("?");
      binds << f.value;
    }
    // The kind is appended after the fifteen fields, which keeps names, marks and binds aligned
    // index by index.
    names << QStringLiteral("Peotype");
    marks << QStringLiteral("?");
    binds << QString::number(peotype);
    const QSqlQuery q = db::exec(QStringLiteral("INSERT INTO KhGHS (%1) VALUES (%2)")
                                     .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                 binds);
    Outcome o{true, dwlxmc + QStringLiteral("增加成功")};
    // The caller gets the new row's id from the query's last insert id.
    o.id = q.lastInsertId().toLongLong();
    return o;
  } catch (const Error &err) {
    return {false, dberror::failure(failedText(), err)};
  }
}

Outcome modify(qint64 peoid, const Partner &typed, int peotype, const QString &dwlxmc) {
  const Partner p = typed.trimmed();
  // Here the empty-name text says 简称, where add says 名称.
  if (p.code.isEmpty())
    return {false, dwlxmc + QStringLiteral("简称不能为空！")};
  try {
    // Names compare with case as typed; the row itself never clashes, so
    // changing only the case of a name is allowed.
    const QVariant stored = db::scalar(QStringLiteral("SELECT Peocode FROM KhGHS WHERE PeoId = ?"), {peoid});
    // No stored name means the row is no longer there; gone tells the caller that nothing changed.
    if (!stored.isValid()) {
      Outcome gone{false, rowchanges::goneText()};
      gone.gone = true;
      return gone;
    }
    // An unchanged name skips the lookup. Any other name, including one differing only in case, is
    // checked with this row excluded.
    if (p.code != stored.toString() && nameUsed(p.code, peotype, peoid))
      return {false, inUseText(dwlxmc), true};
    if (const QString tooLong = lengthRefusal(p, dwlxmc); !tooLong.isEmpty())
      return {false, tooLong};
    QStringList sets;
    QVariantList binds;
    for (const Field &f : columns(p, dwlxmc)) {
      sets << f.column + QStringLiteral(" = ?");
      binds << f.value;
    }
    sets << QStringLiteral("Peotype = ?");
    // peoid is bound last because it fills the WHERE placeholder that follows the sixteen SET
    // values.
    binds << QString::number(peotype) << peoid;
    const QSqlQuery q =
        db::exec(QStringLiteral("UPDATE KhGHS SET %1 WHERE PeoId = ?").arg(sets.join(QLatin1Char(','))), binds);
    // Zero affected rows is also reported as gone, with the same text as the missing-row case.
    if (q.numRowsAffected() < 1) {
      Outcome gone{false, rowchanges::goneText()};
      gone.gone = true;
      return gone;
    }
    return {true, dwlxmc + QStringLiteral("修改成功！")};
  } catch (const Error &err) {
    return {false, dberror::failure(failedText(), err)};
  }
}

int remove(const QVariantList &peoids) {
  // Runs the delete once for each id through db::execEach and returns its count.
  return db::execEach(QStringLiteral("DELETE FROM KhGHS WHERE PeoId = ?"), peoids);
}

QString deleteQuestion(int count) {
  // A count of 1 or less, including 0, gets the single-record question; a count of 3 gives the
  // text with 3 in it.
  if (count > 1)
    return QStringLiteral("您确定要删除选中的这%1条记录吗？！").arg(count);
  return QStringLiteral("您确定要删除这条记录吗？！");
}

} // namespace partners
