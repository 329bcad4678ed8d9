#include "core/schema.h"
#include "core/dbfile.h"
#include "core/keptotals.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/longwork.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <functional>

namespace schema {

namespace {

using T = Type;

// Product, money and partner columns shared by the line tables.
std::vector<Column> lineColumns(bool purchase, bool staging) {
  std::vector<Column> c{{"ID", T::Counter},
                        {"商品大类", T::Text, 30},
                        {"商品名称", T::Text, 30},
                        {"商品规格", T::Text, 30},
                        {"商品编码", T::Text, 30},
                        {purchase ? "入库单价" : "出库单价", T::Real},
                        {purchase ? "入库数量" : "出库数量", T::Real},
                        {"合计", T::Real},
                        {"已付金额", T::Real},
                        {"欠款金额", T::Real},
                        {purchase ? "供货商" : "客户", T::Text, 20}};
  if (purchase && !staging)
    c.push_back({"剩余数量", T::Integer});
  c.push_back({purchase ? "入库人" : "出库人", T::Text, 20});
  c.push_back({purchase ? "入库日期" : "出库日期", T::DateTime});
  c.push_back({"是否还款", T::Bit});
  c.push_back({"备注", T::Text, 50});
  c.push_back({"单据号", T::Text, 20});
  return c;
}

std::vector<Table> build() {
  std::vector<Table> t;
  t.push_back({"dxzc", {{"ID", T::Counter}, {"序列号", T::Text, 200}, {"密码", T::Text, 200}, {"签名", T::Text, 200}}});
  t.push_back({"cydx", {{"ID", T::Counter}, {"短信内容", T::Text, 255}}});
  t.push_back({"DRBG",
               {{"ID", T::Counter}, {"导入日期", T::DateTime}, {"导入报告", T::Text, 200}, {"未知详情", T::Memo},
                {"失败详情", T::Memo}}});
  t.push_back({"hkjl",
               {{"ID", T::Counter},
                {"HKDH", T::Text, 20},
                {"PeoHYcode", T::Text, 20},
                {"djh", T::Text, 100},
                {"HKRQ", T::DateTime},
                {"HKJE", T::Real},
                {"HDLX", T::Text, 20},
                {"JSR", T::Text, 20},
                {"spmc", T::Text, 30},
                {"spgg", T::Text, 30},
                {"spbm", T::Text, 30},
                {"rq", T::DateTime},
                {"bz", T::Text, 50}}});
  t.push_back({"cjyhpwd", {{"pwd", T::Text, 20}, {"fkc", T::Bit}}});
  t.push_back({"KhGHS",
               {{"PeoId", T::Counter},
                {"Peocode", T::Text, 20},
                {"PeoTel", T::Text, 30},
                {"PeoEmail", T::Text, 20},
                {"PeoQQ", T::Text, 20},
                {"PeoContPeoname", T::Text, 10},
                {"PeoCompanyname", T::Text, 40},
                {"PeoAddr", T::Text, 60},
                {"Peomobil", T::Text, 60},
                {"Peofax", T::Text, 60},
                {"Peowww", T::Text, 60},
                {"Peopostcode", T::Text, 60},
                {"Peosex", T::Text, 60},
                {"Peojob", T::Text, 60},
                {"Peoywy", T::Text, 60},
                {"PeoMemo", T::Text, 60},
                {"PeoDXTX", T::Bit},
                {"Peotype", T::Text, 2}}});
  Table user{"userinfo", {{"userId", T::Text, 20}, {"userPass", T::Text, 20}, {"userName", T::Text, 20}}, "userId"};
  for (const char *r : {"rkright", "ckright", "kcright", "splrright", "yhright", "khglright", "statright", "SZright",
                        "Noeditright", "NoHKright", "ggyhright", "ggrqright", "Nockqtyhright", "Sjbfright",
                        "Sjhyright", "DRexcelright", "Dcexcelright", "Zxsjright"})
    user.columns.push_back({r, T::Bit});
  t.push_back(user);
  t.push_back({"ypck", lineColumns(false, false)});
  t.push_back({"hdmc", {{"ID", T::Counter}, {"活动类型", T::Text, 20}, {"活动名称", T::Text, 20}, {"备注", T::Text, 50}}});
  t.push_back({"zjsz",
               {{"ID", T::Counter},
                {"日期", T::DateTime},
                {"活动名称", T::Text, 30},
                {"往来单位", T::Text, 30},
                {"金额", T::Real},
                {"经手人", T::Text, 30},
                {"备注", T::Text, 35}}});
  t.push_back({"ypRk", lineColumns(true, false)});
  t.push_back({"ypcktemp", lineColumns(false, true)});
  t.push_back({"ypRktemp", lineColumns(true, true)});
  return t;
}

} // namespace

const std::vector<Table> &tables() {
  static const std::vector<Table> all = build();
  return all;
}

const Table *table(const QString &name) {
  for (const Table &t : tables())
    if (name.compare(QString::fromUtf8(t.name), Qt::CaseInsensitive) == 0)
      return &t;
  return nullptr;
}

int textSize(const QString &tableName, const QString &column) {
  if (const Table *t = table(tableName))
    for (const Column &c : t->columns)
      if (column.compare(QString::fromUtf8(c.name), Qt::CaseInsensitive) == 0)
        return c.type == Type::Text ? c.size : 0;
  return 0;
}

QString tooLongText(const QString &caption, int size) {
  return QStringLiteral("%1最多只能输入%2个字，请重新输入").arg(caption).arg(size);
}

QString lengthRefusal(const QString &tableName, const QString &column, const QString &caption, const QString &text) {
  const int size = textSize(tableName, column);
  return size > 0 && text.size() > size ? tooLongText(caption, size) : QString();
}

QString columnSql(const Column &c) {
  QString s = QString::fromUtf8(c.name) + QLatin1Char(' ');
  switch (c.type) {
  case Type::Counter: return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
  case Type::Text:
  case Type::Memo: return s + QStringLiteral("TEXT COLLATE NOCASE");
  case Type::Real: return s + QStringLiteral("REAL");
  case Type::Integer: return s + QStringLiteral("INTEGER");
  case Type::Bit: return s + QStringLiteral("INTEGER NOT NULL DEFAULT 0");
  case Type::DateTime: return s + QStringLiteral("TEXT");
  }
  return s;
}

QString createSql(const Table &t) {
  QStringList cols;
  for (const Column &c : t.columns) {
    QString def = columnSql(c);
    if (t.primaryKey && qstrcmp(t.primaryKey, c.name) == 0)
      def += QStringLiteral(" PRIMARY KEY");
    cols << def;
  }
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromUtf8(t.name), cols.join(QStringLiteral(", ")));
}

} // namespace schema

namespace {

const char *const hdmcSeeds[][2] = {
    {"经营收入", "经营鼓励资金"}, {"经营支出", "员工工资"}, {"经营支出", "房租"},     {"经营支出", "水电费"},
    {"经营支出", "税费"},         {"经营支出", "杂费"},     {"日常支出", "车辆交通"}, {"日常支出", "维修保养"},
    {"日常支出", "日常用品"},     {"日常支出", "医疗保健"}, {"日常收入", "奖金分红收入"},
    {"银行存入", "银行存款"},     {"银行支出", "银行取款"}};

const char *const cydxSeeds[] = {"恭祝新老用户新春愉快，财源广进，万事如意!",
                                 "欢度春节，全场商品享受8折优惠，部分商品买一送一，来店消费均有赠品相送！"};

bool isEmptyTable(const QString &name) {
  return !db::scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(name)).isValid();
}

void seedHdmc() {
  if (!isEmptyTable(QStringLiteral("hdmc")))
    return;
  for (const auto &row : hdmcSeeds)
    db::exec(QStringLiteral("INSERT INTO hdmc (活动类型, 活动名称) VALUES (?, ?)"),
             {QString::fromUtf8(row[0]), QString::fromUtf8(row[1])});
}

void seedCydx() {
  if (!isEmptyTable(QStringLiteral("cydx")))
    return;
  for (const char *text : cydxSeeds)
    db::exec(QStringLiteral("INSERT INTO cydx (短信内容) VALUES (?)"), {QString::fromUtf8(text)});
}

void createTable(const schema::Table &t, bool seed) {
  db::Transaction tx;
  db::exec(schema::createSql(t));
  if (seed && qstrcmp(t.name, "hdmc") == 0)
    seedHdmc();
  tx.commit();
}

// Indexes of the heavy views: product look-ups, partners, document numbers
// and dates of the line tables, and repayments by kind and date. The
// statements only: indexStatements() gives them, createIndexes() runs them.
QStringList indexStatements() {
  QStringList out;
  struct Lines {
    const char *table, *partner, *date, *qty;
  };
  const Lines lines[] = {{"ypRk", "供货商", "入库日期", "入库数量"},
                         {"ypck", "客户", "出库日期", "出库数量"},
                         {"ypRktemp", "供货商", "入库日期", "入库数量"},
                         {"ypcktemp", "客户", "出库日期", "出库数量"}};
  for (const Lines &l : lines) {
    const QString t = QString::fromUtf8(l.table);
    if (!dbtableexist(t))
      continue;
    const QString p = t.toLower();
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_product ON %2 (商品大类, 商品名称, 商品规格, 商品编码)")
                 .arg(p, t);
    // A partner's lines in date order (rowid last): the detail lines of
    // customer profit read them newest first without sorting. It serves
    // every look-up by partner alone too, so the older one-column index goes.
    out << QStringLiteral("DROP INDEX IF EXISTS ix_%1_partner").arg(p);
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_partner_date ON %2 (%3, %4)")
                 .arg(p, t, QString::fromUtf8(l.partner), QString::fromUtf8(l.date));
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_djh ON %2 (单据号)").arg(p, t);
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_date ON %2 (%3)").arg(p, t, QString::fromUtf8(l.date));
    // The entry panels' stock sums read this index alone, and their last
    // price takes the newest line of one partner straight from the other.
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_stock ON %2 (商品编码, 商品规格, 商品大类, 商品名称, %3)")
                 .arg(p, t, QString::fromUtf8(l.qty));
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_lastprice ON %2 (商品编码, 商品规格, %3, date(%4))")
                 .arg(p, t, QString::fromUtf8(l.partner), QString::fromUtf8(l.date));
    // The few lines whose date no kept month holds (core/keptotals.h).
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_odddate ON %2 (%3) WHERE %4")
                 .arg(p, t, QString::fromUtf8(l.date), keptotals::oddDate(QString::fromUtf8(l.date)));
  }
  if (dbtableexist(QStringLiteral("hkjl")))
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_hkjl_kind_date ON hkjl (HDLX, HKRQ)");
  // A partner's row by name and kind (the contacts of customer profit).
  if (dbtableexist(QStringLiteral("KhGHS")))
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_khghs_code ON KhGHS (Peocode, Peotype)");
  // The owed lines alone, party first: debt totals and the owing parties
  // read only this small index.
  const std::pair<const char *, const char *> owed[] = {{"ypRk", "供货商, 入库日期"}, {"ypck", "客户, 出库日期"}};
  for (const auto &[table, key] : owed)
    if (dbtableexist(QString::fromUtf8(table)))
      out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_owed ON %2 (%3, 合计, 已付金额, 欠款金额) WHERE 欠款金额 <> 0")
                   .arg(QString::fromUtf8(table).toLower(), QString::fromUtf8(table), QString::fromUtf8(key));
  // Sales per clerk and per customer in party order with their dates and
  // amounts: the sales statistics read them without the table, and the
  // detail lines of customer profit and staff performance find them.
  if (dbtableexist(QStringLiteral("ypck")))
    for (const auto &[name, party] : {std::pair{"clerk", "出库人"}, std::pair{"customer", "客户"}})
      out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ypck_%1_sum ON ypck (%2, 出库日期, 合计)")
                   .arg(QString::fromUtf8(name), QString::fromUtf8(party));
  return out;
}

// The index a statement makes, or nothing.
QString madeIndex(const QString &sql) {
  static const QRegularExpression made(QStringLiteral("^CREATE INDEX IF NOT EXISTS (\\S+)"));
  return made.match(sql).captured(1).toLower();
}

// The names of the file's indexes, in lower case.
QSet<QString> presentIndexes() {
  QSet<QString> present;
  QSqlQuery q = db::exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index'"));
  while (db::next(q))
    present.insert(q.value(0).toString());
  return present;
}

// Runs the statements in one transaction, telling making the name of each
// index before the statement that makes it.
void createIndexes(const QStringList &statements, const std::function<void(const QString &index)> &making = {}) {
  db::Transaction tx;
  for (const QString &sql : statements) {
    if (const QString i = madeIndex(sql); making && !i.isEmpty())
      making(i);
    db::exec(sql);
  }
  tx.commit();
}

// The lines of the file (by their highest ids: no count over the tables).
qint64 lineCount() {
  qint64 n = 0;
  for (const char *t : {"ypck", "yprk"})
    if (dbtableexist(QString::fromUtf8(t)))
      n += db::scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM ") + QString::fromUtf8(t)).toLongLong();
  return n;
}

// The long steps of bringing a file of an earlier version up to date, its
// new indexes and the kept totals built from every line: the wait box shows
// them from the first one on for a large file, else once they take a while
// (nothing shows when the file has them).
class UpgradeWork {
public:
  explicit UpgradeWork(int indexSteps)
      : m_indexSteps(indexSteps), m_large(lineCount() >= LongWork::longList()) {}
  void indexStep() { show(m_done++, m_indexSteps + kKeptSteps); }
  void keptStep(int done, int total) { show(m_indexSteps + done, m_indexSteps + total); }

private:
  // The kept totals' steps, counted before they tell theirs.
  static constexpr int kKeptSteps = 5;
  void show(int done, int total) {
    if (m_large)
      m_run.begin();
    m_run.progress(done, total);
  }
  int m_indexSteps;
  int m_done = 0;
  bool m_large;
  LongWork::Run m_run{nullptr, false, QStringLiteral("正在升级数据库，建立商品汇总（只需一次）…")};
};

QStringList columnsOf(const QString &table) {
  const QSqlRecord r = db::connection().record(table);
  QStringList names;
  for (int i = 0; i < r.count(); ++i)
    names << r.fieldName(i).toLower();
  return names;
}

struct ConnectionCloser {
  ~ConnectionCloser() {
    if (TFrmdataconn *dc = TFrmdataconn::instance())
      dc->close();
  }
};

// Adds a missing column of `table` and runs its conversion in one step.
// `present` is the field list read before the table's first change.
void addColumn(const QString &table, const QStringList &present, const QString &column, const QString &type,
               const QStringList &conversion = {}) {
  if (present.contains(column.toLower()))
    return;
  db::Transaction tx;
  db::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type));
  for (const QString &sql : conversion)
    db::exec(sql);
  tx.commit();
}

const QString bitType = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
const QString textType = QStringLiteral("TEXT COLLATE NOCASE");
const QString realType = QStringLiteral("REAL");
const QString dateType = QStringLiteral("TEXT");

} // namespace

bool createtables() {
  ConnectionCloser closer;
  db::connection();
  for (const schema::Table &t : schema::tables())
    createTable(t, true);
  createIndexes(indexStatements());
  keptotals::install({}, true);
  return true;
}

bool updatetables() {
  ConnectionCloser closer;
  db::connection();
  // Every missing table is built, also those an interrupted first start left out.
  for (const schema::Table &t : schema::tables())
    if (!dbtableexist(QString::fromUtf8(t.name)))
      createTable(t, false);

  const QString hkjl = QStringLiteral("hkjl");
  QStringList cols = columnsOf(hkjl);
  addColumn(hkjl, cols, QStringLiteral("djh"), textType);
  addColumn(hkjl, cols, QStringLiteral("rq"), dateType);
  addColumn(hkjl, cols, QStringLiteral("spmc"), textType);
  addColumn(hkjl, cols, QStringLiteral("spgg"), textType);
  addColumn(hkjl, cols, QStringLiteral("spbm"), textType);

  {
    db::Transaction tx;
    seedCydx();
    tx.commit();
  }
  {
    db::Transaction tx;
    seedHdmc();
    tx.commit();
  }

  const QString khghs = QStringLiteral("KhGHS");
  cols = columnsOf(khghs);
  addColumn(khghs, cols, QStringLiteral("PeoDXTX"), bitType);
  for (const char *c : {"Peomobil", "Peofax", "Peowww", "Peopostcode", "Peosex", "Peojob", "Peoywy"})
    addColumn(khghs, cols, QString::fromUtf8(c), textType);

  cols = columnsOf(QStringLiteral("cjyhpwd"));
  addColumn(QStringLiteral("cjyhpwd"), cols, QStringLiteral("fkc"), bitType);

  const QString userinfo = QStringLiteral("userinfo");
  cols = columnsOf(userinfo);
  for (const char *c : {"statright", "ggyhright", "ggrqright", "Nockqtyhright", "Noeditright", "NoHKright",
                        "DRexcelright", "DCexcelright", "Sjbfright", "Sjhyright", "Zxsjright", "khglright",
                        "SZright", "splrright"})
    addColumn(userinfo, cols, QString::fromUtf8(c), bitType);

  const QString yprk = QStringLiteral("yprk");
  cols = columnsOf(yprk);
  addColumn(yprk, cols, QStringLiteral("是否还款"), bitType);
  addColumn(yprk, cols, QStringLiteral("欠款金额"), realType, {QStringLiteral("UPDATE yprk SET 欠款金额 = 0")});
  addColumn(yprk, cols, QStringLiteral("已付金额"), realType, {QStringLiteral("UPDATE yprk SET 已付金额 = 合计")});
  addColumn(yprk, cols, QStringLiteral("单据号"), textType);
  addColumn(yprk, cols, QStringLiteral("供货商"), textType);

  const QString ypck = QStringLiteral("ypck");
  cols = columnsOf(ypck);
  addColumn(ypck, cols, QStringLiteral("是否还款"), bitType);
  addColumn(ypck, cols, QStringLiteral("欠款金额"), realType);
  addColumn(ypck, cols, QStringLiteral("已付金额"), realType,
            {QStringLiteral("UPDATE ypck SET 已付金额 = 合计"),
             QStringLiteral("UPDATE ypck SET 已付金额 = round_half_even(出库单价 * 出库数量 - 欠款金额, 3) "
                            "WHERE (已付金额 + 欠款金额) > (出库单价 * 出库数量) AND 出库数量 >= 0 AND 已付金额 >= 0"),
             QStringLiteral("UPDATE ypck SET 合计 = 已付金额 + iif(欠款金额 IS NULL, 0, 欠款金额)")});
  addColumn(ypck, cols, QStringLiteral("单据号"), textType);
  addColumn(ypck, cols, QStringLiteral("客户"), textType);

  const QStringList indexes = indexStatements();
  const QSet<QString> present = presentIndexes();
  const auto missing = std::count_if(indexes.begin(), indexes.end(), [&](const QString &sql) {
    const QString i = madeIndex(sql);
    return !i.isEmpty() && !present.contains(i);
  });
  UpgradeWork work{int(missing)};
  createIndexes(indexes, [&](const QString &index) {
    if (!present.contains(index))
      work.indexStep();
  });
  keptotals::install([&](int done, int total) { work.keptStep(done, total); });
  return true;
}
