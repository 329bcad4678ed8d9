// The debt statistics statements over a seeded file: party totals and owed
// lines by period and party for both kinds, the repayment history by
// period, party, number and note, and the history delete that leaves the
// lines alone.
#include "accounts/debtstats.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QtTest>

using debtstats::Filter;
using debtstats::Kind;
using debtstats::PeriodKind;

namespace {

// Inserts one owed line for kind k: suppliers go to yprk with 供货商 and 入库日期, customers to ypck with
// 客户 and 出库日期. 合计 is owed + 10 and 已付金额 is always 10, so 合计 minus 已付金额 equals owed; owed -30 gives
// 合计 -20. Returns the id from seed::insertRow.
qint64 line(Kind k, const QString &party, double owed, const QString &date, const QString &name = "货") {
  const bool s = k == Kind::Supplier;
  return seed::insertRow(s ? "yprk" : "ypck", {{"商品名称", name},
                                               {"合计", owed + 10},
                                               {"已付金额", 10.0},
                                               {"欠款金额", owed},
                                               {s ? "供货商" : "客户", party},
                                               {s ? "入库日期" : "出库日期", date}});
}

// Inserts one hkjl repayment row. HDLX comes from repayment::words(k), and that is the only column
// that tells the two kinds apart. djh and note default to empty text.
qint64 repaid(Kind k, const QString &party, double amount, const QString &date, const QString &djh = {},
              const QString &note = {}) {
  return seed::insertRow("hkjl", {{"PeoHYcode", party},
                                  {"HKRQ", date},
                                  {"HKJE", amount},
                                  {"HDLX", repayment::words(k).hdlx},
                                  {"djh", djh},
                                  {"bz", note}});
}

// "party owed" per row, or the named columns joined by "/".
QStringList rows(const debtstats::Statement &s, const QStringList &cols) {
  // Runs the statement with its binds and turns each result row into its cols values, as text,
  // joined in the order given. An empty value leaves a trailing "/", as in "厂家/2026-02-01/".
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList out;
  while (q.next()) {
    QStringList v;
    for (const QString &c : cols)
      v << q.value(c).toString();
    out << v.join('/');
  }
  return out;
}

// What a and b mean depends on the kind. Day and Range parse ISO dates, and text that does not
// parse gives an invalid QDate. Month stores a as the month and b as the year, unparsed, so "x"
// reaches the statement as it is. All ignores both.
Filter period(PeriodKind k, const QString &a = {}, const QString &b = {}) {
  Filter f;
  f.period = k;
  switch (k) {
  case PeriodKind::Day: f.day = QDate::fromString(a, Qt::ISODate); break;
  case PeriodKind::Month: f.month = a; f.year = b; break;
  case PeriodKind::Year: f.year = a; break;
  case PeriodKind::Range: f.from = QDate::fromString(a, Qt::ISODate); f.to = QDate::fromString(b, Qt::ISODate); break;
  case PeriodKind::All: break;
  }
  return f;
}

} // namespace

class TestDebtStats : public QObject {
  Q_OBJECT
private slots:
  // QtTest calls init before each test function and each data row, so every row starts from a new
  // folder and an empty database and sees only the lines it seeds itself.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
  }
  void cleanup() { m_folder.reset(); }

  void totals_data();
  void totals();
  void totalsRoundHalvesToEven_data();
  void totalsRoundHalvesToEven();
  void linesOfParty();
  void history_data();
  void history();
  void deleteLeavesLines();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// Every row is added once per kind, with the tag prefixed. Against the lines seeded by totals():
// 张三 gives 100 + -30 = 70. 平账 nets 100 - 100 = 0, and 李四 owes 0, so neither is listed. A bare day
// matches 王五's 15:20 timestamp. 2025 holds only 平账's zero. The range ends on 2026-02-10, so it
// keeps the -30 line and drops 王五. " 三 " matches once trimmed, and "%" finds nobody.
void TestDebtStats::totals_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<Filter>("filter");
  QTest::addColumn<QStringList>("expected");
  for (const Kind k : {Kind::Customer, Kind::Supplier}) {
    const QString tag = k == Kind::Customer ? "customer " : "supplier ";
    // Names the row after the kind and puts the kind first, as an int. The returned QTestData
    // takes the filter and expected columns that follow.
    auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(tag + name)) << int(k); };
    row("all periods: offset party gone, return nets") << Filter{} << QStringList{"张三/70", "王五/50"};
    row("day") << period(PeriodKind::Day, "2026-02-10") << QStringList{"张三/-30"};
    row("day holding a moment") << period(PeriodKind::Day, "2026-03-01") << QStringList{"王五/50"};
    row("month") << period(PeriodKind::Month, "01", "2026") << QStringList{"张三/100"};
    row("month not a number") << period(PeriodKind::Month, "x", "2026") << QStringList{};
    row("year") << period(PeriodKind::Year, "2026") << QStringList{"张三/70", "王五/50"};
    row("year offset within it") << period(PeriodKind::Year, "2025") << QStringList{};
    row("range, both ends included") << period(PeriodKind::Range, "2026-01-05", "2026-02-10")
                                     << QStringList{"张三/70"};
    Filter party;
    party.party = " 三 ";
    row("party contains") << party << QStringList{"张三/70"};
    Filter wildcard;
    wildcard.party = "%";
    row("wildcard is text") << wildcard << QStringList{};
  }
}

void TestDebtStats::totals() {
  QFETCH(int, kind);
  QFETCH(Filter, filter);
  QFETCH(QStringList, expected);
  // Both tables get the same six lines whatever the row's kind. A match could therefore come from
  // either table, and only the kind decides which one is read.
  for (const Kind k : {Kind::Customer, Kind::Supplier}) {
    line(k, "张三", 100, "2026-01-05");
    line(k, "张三", -30, "2026-02-10");
    line(k, "平账", 100, "2025-06-01");
    line(k, "平账", -100, "2025-07-01");
    line(k, "李四", 0, "2026-01-05"); // paid: no debt
    line(k, "王五", 50, "2026-03-01 15:20:00");
  }
  // The other kind's lines must not leak in: give it an extra debtor.
  line(Kind(kind) == Kind::Customer ? Kind::Supplier : Kind::Customer, "外人", 9, "2026-01-05");
  const Kind k = Kind(kind);
  // Reads the kind's own party column and 欠款金额, so each expected entry is "party/owed".
  QCOMPARE(rows(debtstats::totals(k, filter), {repayment::words(k).partyCol, "欠款金额"}), expected);
}

// Sums are rounded to four places, with halves going to the even digit. 14.09725 + 100.1 =
// 114.19725 ends in an even 2, so it stays 114.1972. 合计 110.1 + 24.09725 = 134.19725 becomes
// 134.1972, and 已付金额 adds 10 + 10 = 20.
void TestDebtStats::totalsRoundHalvesToEven_data() {
  QTest::addColumn<QList<double>>("owed");
  QTest::addColumn<QStringList>("expected"); // party/合计/已付金额/欠款金额
  QTest::newRow("half after an even digit stays") << QList<double>{114.19725} << QStringList{"张三/124.1972/10/114.1972"};
  QTest::newRow("half after an odd digit goes up") << QList<double>{114.19735} << QStringList{"张三/124.1974/10/114.1974"};
  QTest::newRow("negative half") << QList<double>{-114.19725} << QStringList{"张三/-104.1972/10/-114.1972"};
  QTest::newRow("sum of lines") << QList<double>{100.1, 14.09725} << QStringList{"张三/134.1972/20/114.1972"};
  // Rounded to nothing, the party owes nothing and is not listed.
  QTest::newRow("half of the last place") << QList<double>{0.00005} << QStringList{};
}

// Both kinds run inside one data row without a new database. The supplier pass therefore also
// shows that the customer lines just seeded do not add to supplier totals.
void TestDebtStats::totalsRoundHalvesToEven() {
  QFETCH(QList<double>, owed);
  QFETCH(QStringList, expected);
  for (const Kind k : {Kind::Customer, Kind::Supplier}) {
    for (const double o : owed)
      line(k, "张三", o, "2026-01-05");
    QCOMPARE(rows(debtstats::totals(k, {}), {repayment::words(k).partyCol, "合计", "已付金额", "欠款金额"}), expected);
  }
}

// The ids are not used. Party matching here is exact: 张三丰's line is left out, although totals
// matches party text by containment. The 0 line 已付 is also dropped.
void TestDebtStats::linesOfParty() {
  const qint64 a = line(Kind::Customer, "张三", 100, "2026-02-01", "电视");
  line(Kind::Customer, "张三", 0, "2026-02-02", "已付");
  const qint64 b = line(Kind::Customer, "张三", -30, "2026-01-10", "退货");
  line(Kind::Customer, "张三丰", 5, "2026-02-01", "别人");
  const qint64 c = line(Kind::Customer, "张三", 20, "2025-01-01", "旧");
  Q_UNUSED(a);
  Q_UNUSED(b);
  Q_UNUSED(c);
  // Newest entered first, returns included, paid lines and other names out.
  QCOMPARE(rows(debtstats::lines(Kind::Customer, {}, "张三"), {"商品名称", "出货日期"}),
           (QStringList{"旧/2025-01-01", "退货/2026-01-10", "电视/2026-02-01"}));
  // The 2026 year filter drops 旧 (2025-01-01) and keeps the newest-entered-first order.
  QCOMPARE(rows(debtstats::lines(Kind::Customer, period(PeriodKind::Year, "2026"), "张三"), {"商品名称"}),
           (QStringList{"退货", "电视"}));
  // Without a party, every debtor's lines (the supplier words).
  line(Kind::Supplier, "厂家", 7, "2026-02-01", "进货");
  // With no party and default filters every debtor is listed. 进货数量 was never seeded, so it reads
  // as empty.
  QCOMPARE(rows(debtstats::lines(Kind::Supplier), {"供货商", "进货日期", "进货数量"}),
           QStringList{"厂家/2026-02-01/"});
}

// Traced against history()'s four rows. The month is given as "3", without a leading zero, and
// still matches March. A bare 2026-03-31 matches the 18:00 timestamp. The range includes its end
// day 2026-03-01 but not 03-31. "0002" matches inside X0002. Note and party must both match, which
// leaves only the 现金 row of 张三.
void TestDebtStats::history_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<Filter>("filter");
  QTest::addColumn<QStringList>("expected");
  const int c = int(Kind::Customer);
  QTest::newRow("all, newest first") << c << Filter{} << QStringList{"张三/30", "李四/20", "张三/10"};
  QTest::newRow("supplier kind") << int(Kind::Supplier) << Filter{} << QStringList{"厂家/99"};
  QTest::newRow("month") << c << period(PeriodKind::Month, "3", "2026") << QStringList{"张三/30", "李四/20"};
  QTest::newRow("day of a moment") << c << period(PeriodKind::Day, "2026-03-31") << QStringList{"张三/30"};
  QTest::newRow("range") << c << period(PeriodKind::Range, "2026-01-01", "2026-03-01")
                         << QStringList{"李四/20", "张三/10"};
  Filter party;
  party.party = "张";
  QTest::newRow("party") << c << party << QStringList{"张三/30", "张三/10"};
  Filter number;
  number.number = "0002";
  QTest::newRow("number") << c << number << QStringList{"李四/20"};
  Filter note;
  note.note = "现金";
  note.party = "张";
  QTest::newRow("note and party") << c << note << QStringList{"张三/10"};
}

void TestDebtStats::history() {
  QFETCH(int, kind);
  QFETCH(Filter, filter);
  QFETCH(QStringList, expected);
  repaid(Kind::Customer, "张三", 10, "2026-01-15", "X0001", "现金");
  repaid(Kind::Customer, "李四", 20, "2026-03-01", "X0002", "转账");
  repaid(Kind::Customer, "张三", 30, "2026-03-31 18:00:00", "X0003", "转账");
  repaid(Kind::Supplier, "厂家", 99, "2026-02-01");
  const Kind k = Kind(kind);
  // 还款金额 is the amount column the statement returns for hkjl rows.
  QCOMPARE(rows(debtstats::history(k, filter), {repayment::words(k).partyCol, "还款金额"}), expected);
}

// Deleting two of three repayments reports 2, and group_concat then yields the single id left
// over. The owed line keeps 40.0/10.0 although a 60 repayment was removed. The parties and years
// lists follow the remaining rows.
void TestDebtStats::deleteLeavesLines() {
  const qint64 l = line(Kind::Customer, "张三", 40, "2026-01-05");
  const qint64 a = repaid(Kind::Customer, "张三", 60, "2026-02-01");
  const qint64 b = repaid(Kind::Customer, "张三", 5, "2026-02-02");
  const qint64 keep = repaid(Kind::Customer, "李四", 5, "2026-02-02");
  QCOMPARE(debtstats::deleteHistory({a, b}), 2);
  QCOMPARE(db::scalar("SELECT group_concat(ID) FROM hkjl").toLongLong(), keep);
  QCOMPARE(db::scalar("SELECT 欠款金额 || '/' || 已付金额 FROM ypck WHERE ID = ?", {l}).toString(), "40.0/10.0");
  QCOMPARE(debtstats::historyParties(Kind::Customer), QStringList{"李四"});
  QCOMPARE(debtstats::historyYears(), QStringList{"2026"});
}

QTEST_GUILESS_MAIN(TestDebtStats)
#include "tst_debtstats.moc"
