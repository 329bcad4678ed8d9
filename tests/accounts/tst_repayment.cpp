// Repayment rules: the spread of an amount over the ticked lines in shown
// order, the checks before paying (the ticked lines must be the named
// party's), the lines and hkjl rows a payment writes in one transaction,
// who counts as a debtor and the clearing of the ticks.
#include "accounts/repayment.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QtTest>

using repayment::Kind;
using repayment::Row;

namespace {

// "150" owed and ticked, "-30" a ticked return, "100-" owed but not ticked.
QList<Row> rowsOf(const QStringList &spec) {
  QList<Row> rows;
  for (QString s : spec) {
    const bool ticked = !s.endsWith('-');
    if (!ticked)
      s.chop(1);
    rows.append({QVariant(rows.size() + 1), s.toDouble(), ticked, QString()});
  }
  return rows;
}

// "row:applied" per touched row, "=" when it owes nothing afterwards.
QStringList describe(const QList<repayment::Share> &shares) {
  QStringList out;
  for (const auto &s : shares)
    out << QString("%1:%2%3").arg(s.row).arg(s.applied).arg(s.settled ? "=" : "");
  return out;
}

qint64 line(Kind kind, const QString &party, double owed, const QString &date, const QString &name = "电视机",
            double paid = 10, int ticked = 0) {
  const bool supplier = kind == Kind::Supplier;
  return seed::insertRow(supplier ? "yprk" : "ypck", {{"商品大类", "电器"},
                                                      {"商品名称", name},
                                                      {"商品规格", "39寸"},
                                                      {"商品编码", "DSJ"},
                                                      {"合计", paid + owed},
                                                      {"已付金额", paid},
                                                      {"欠款金额", owed},
                                                      {supplier ? "供货商" : "客户", party},
                                                      {supplier ? "入库日期" : "出库日期", date},
                                                      {"是否还款", ticked},
                                                      {"单据号", "D" + name}});
}

struct Stored {
  double paid, owed;
  int ticked;
};
Stored stored(Kind kind, qint64 id) {
  QSqlQuery q = db::exec(QString("SELECT 已付金额, 欠款金额, 是否还款 FROM %1 WHERE ID = ?").arg(repayment::words(kind).table),
                         {id});
  q.next();
  return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toInt()};
}

} // namespace

class TestRepayment : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void spread_data();
  void spread();
  void checks_data();
  void checks();
  void payWritesLinesAndHistory_data();
  void payWritesLinesAndHistory();
  void failedPaymentLeavesNothing();
  void partyOfTickedLines_data();
  void partyOfTickedLines();
  void payRecordsUnderTheLinesParty();
  void debtors();
  void closingClearsTicks();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestRepayment::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
}

void TestRepayment::cleanup() { m_folder.reset(); }

void TestRepayment::spread_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<double>("amount");
  QTest::addColumn<QStringList>("shares");
  QTest::newRow("exactly covering") << QStringList{"150", "100"} << 250.0 << QStringList{"0:1500000=", "1:1000000="};
  QTest::newRow("partial, oldest first") << QStringList{"150", "100"} << 200.0 << QStringList{"0:1500000=", "1:500000"};
  QTest::newRow("more than owed") << QStringList{"150"} << 300.0 << QStringList{"0:1500000="};
  QTest::newRow("returns skipped") << QStringList{"100", "-30"} << 70.0 << QStringList{"0:700000"};
  QTest::newRow("return listed first") << QStringList{"-30", "100"} << 70.0 << QStringList{"1:700000"};
  QTest::newRow("unticked skipped") << QStringList{"100-", "50"} << 60.0 << QStringList{"1:500000="};
  QTest::newRow("shown order decides") << QStringList{"100", "150"} << 200.0 << QStringList{"0:1000000=", "1:1000000"};
  QTest::newRow("zero amount") << QStringList{"100"} << 0.0 << QStringList{};
  QTest::newRow("binary tails") << QStringList{"0.1", "0.2"} << 0.3 << QStringList{"0:1000=", "1:2000="};
  QTest::newRow("ten-thousandths") << QStringList{"1.23456"} << 1.2345 << QStringList{"0:12345"};
  QTest::newRow("amount used up") << QStringList{"50", "50", "50"} << 100.0
                                  << QStringList{"0:500000=", "1:500000="};
}

void TestRepayment::spread() {
  QFETCH(QStringList, rows);
  QFETCH(double, amount);
  QFETCH(QStringList, shares);
  QCOMPARE(describe(repayment::spread(rowsOf(rows), amount)), shares);
}

void TestRepayment::checks_data() {
  QTest::addColumn<bool>("hasDebtors");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<double>("listed");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("note");
  QTest::addColumn<QString>("message");
  QTest::addColumn<double>("accepted");
  const QStringList two{"150", "100"};
  QTest::newRow("no debtors") << false << QStringList{} << 0.0 << "" << "" << "没有需要还款的客户" << 0.0;
  QTest::newRow("empty grid") << true << QStringList{} << 0.0 << "5" << "" << "表格记录为空，不能还款" << 0.0;
  QTest::newRow("no amount") << true << two << 250.0 << "" << "" << "请输入还款金额" << 0.0;
  QTest::newRow("not a number") << true << two << 250.0 << " 1,5" << "" << "还款金额输入有误,应为数字！" << 0.0;
  QTest::newRow("nothing ticked") << true << QStringList{"150-"} << 150.0 << "5" << "" << "请勾取需要还款的记录" << 0.0;
  QTest::newRow("ticks cancel out") << true << QStringList{"50", "-50"} << 0.0 << "5" << "" << "请勾取需要还款的记录"
                                    << 0.0;
  QTest::newRow("above the debt") << true << QStringList{"150", "100-"} << 250.0 << "250.5" << ""
                                  << "您输入的还款金额大于该客户的累计欠款金额250,请重新输入还款金额" << 0.0;
  QTest::newRow("above the ticks") << true << QStringList{"150", "100-"} << 250.0 << "200" << ""
                                   << "您输入的还款金额大于已勾取记录的累计欠款金额150，请重新输入还款金额" << 0.0;
  QTest::newRow("negative") << true << two << -20.0 << "-5" << "" << "还款金额不能小于0,请重新输入还款金额" << 0.0;
  QTest::newRow("note too long") << true << two << 250.0 << "5" << QString(51, 'x')
                                 << "还款备注最多只能输入50个字，请重新输入" << 0.0;
  QTest::newRow("equal after six decimals") << true << QStringList{"0.1", "0.2"} << 0.3 << "0.3000000001" << "" << ""
                                            << 0.3;
  QTest::newRow("zero passes") << true << two << 250.0 << "0" << "" << "" << 0.0;
  QTest::newRow("with a return") << true << QStringList{"100", "-30"} << 70.0 << "70" << "" << "" << 70.0;
  // Amounts beyond the range the program adds up exactly: typed, and
  // already stored on a ticked line.
  const QStringList huge{"9999999999.9999", "9999999999.9999"};
  const QString range = "还款金额超出了可以准确计算的范围(绝对值须小于10000000000)，请重新输入";
  QTest::newRow("amount at the limit") << true << huge << 19999999999.9998 << "9999999999.9999" << "" << ""
                                       << 9999999999.9999;
  QTest::newRow("amount beyond the limit") << true << huge << 19999999999.9998 << "10000000000" << "" << range << 0.0;
  QTest::newRow("amount far beyond") << true << two << 250.0 << "1E300" << "" << range << 0.0;
  QTest::newRow("stored line beyond the sums") << true << QStringList{"1E15", "100-"} << 1e15 << "5" << ""
                                               << "勾取的记录中有超出范围的欠款金额1E15，不能还款" << 0.0;
}

void TestRepayment::checks() {
  QFETCH(bool, hasDebtors);
  QFETCH(QStringList, rows);
  QFETCH(double, listed);
  QFETCH(QString, amount);
  QFETCH(QString, note);
  QFETCH(QString, message);
  QFETCH(double, accepted);
  repayment::Request r;
  r.hasDebtors = hasDebtors;
  r.rows = rowsOf(rows);
  r.listedDebt = listed;
  r.amountText = amount;
  r.note = note;
  const repayment::Verdict v = repayment::check(r);
  QCOMPARE(v.message, message);
  if (v.ok())
    QCOMPARE(v.amount, accepted);
}

void TestRepayment::payWritesLinesAndHistory_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("reversed");
  QTest::newRow("customer, oldest first") << int(Kind::Customer) << false;
  QTest::newRow("supplier, oldest first") << int(Kind::Supplier) << false;
  QTest::newRow("customer, sorted newest first") << int(Kind::Customer) << true;
}

void TestRepayment::payWritesLinesAndHistory() {
  QFETCH(int, kind);
  QFETCH(bool, reversed);
  const Kind k = Kind(kind);
  const qint64 older = line(k, "张三", 150, "2026-01-05", "电视机", 10, 1);
  const qint64 newer = line(k, "张三", 100, "2026-02-05 10:00:00", "冰箱", 20, 1);
  const qint64 credit = line(k, "张三", -30, "2026-03-01", "退货", -5, 1);
  const qint64 other = line(k, "李四", 80, "2026-01-01", "洗衣机", 0, 1);

  repayment::Request r;
  r.kind = k;
  r.rows = {{older, 150, true, {}}, {newer, 100, true, {}}, {credit, -30, true, {}}};
  if (reversed)
    std::swap(r.rows[0], r.rows[1]);
  r.party = " 张三 ";
  r.clerk = "店员 ";
  r.note = " 现金";
  r.date = QDate(2026, 4, 1);
  repayment::pay(r, 200);

  // The first in shown order is paid in full, the next in part.
  const Stored a = stored(k, older), b = stored(k, newer);
  const QList<double> expected = reversed ? QList<double>{110, 50, 120, 0} : QList<double>{160, 0, 70, 50};
  QCOMPARE((QList<double>{a.paid, a.owed, b.paid, b.owed}), expected);
  QCOMPARE(a.ticked + b.ticked, 0);
  // The return is not touched and keeps its tick until the dialog closes;
  // another party's line is left alone.
  QCOMPARE(stored(k, credit).owed, -30.0);
  QCOMPARE(stored(k, credit).ticked, 1);
  QCOMPARE(stored(k, other).owed, 80.0);

  QSqlQuery q = db::exec("SELECT HKDH, PeoHYcode, djh, HKRQ, HKJE, HDLX, JSR, spmc, spgg, spbm, rq, bz FROM hkjl ORDER BY ID");
  QStringList rows;
  while (q.next()) {
    QStringList cells;
    for (int c = 0; c < 12; ++c)
      cells << q.value(c).toString();
    rows << cells.join('|');
  }
  const QString hdlx = repayment::words(k).hdlx;
  const QString olderRow = "|张三|D电视机|2026-04-01|%1|" + hdlx + "|店员|电视机|39寸|DSJ|2026-01-05|现金";
  const QString newerRow = "|张三|D冰箱|2026-04-01|%1|" + hdlx + "|店员|冰箱|39寸|DSJ|2026-02-05 10:00:00|现金";
  const QStringList written = reversed ? QStringList{newerRow.arg(100), olderRow.arg(100)}
                                       : QStringList{olderRow.arg(150), newerRow.arg(50)};
  QCOMPARE(rows, written);
}

void TestRepayment::failedPaymentLeavesNothing() {
  const qint64 a = line(Kind::Customer, "张三", 150, "2026-01-05", "电视机", 10, 1);
  const qint64 b = line(Kind::Customer, "张三", 100, "2026-02-05", "冰箱", 20, 1);
  // The second history row fails to store.
  db::exec("CREATE TRIGGER hkjl_full BEFORE INSERT ON hkjl WHEN (SELECT count(*) FROM hkjl) >= 1 "
           "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  repayment::Request r;
  r.rows = {{a, 150, true, {}}, {b, 100, true, {}}};
  r.party = "张三";
  r.date = QDate(2026, 4, 1);
  QVERIFY_THROWS_EXCEPTION(Error, repayment::pay(r, 250));
  QCOMPARE(seed::count("hkjl"), 0);
  QCOMPARE(stored(Kind::Customer, a).owed, 150.0);
  QCOMPARE(stored(Kind::Customer, a).paid, 10.0);
  QCOMPARE(stored(Kind::Customer, a).ticked, 1);
  QCOMPARE(stored(Kind::Customer, b).owed, 100.0);
}

void TestRepayment::partyOfTickedLines_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("parties"); // one line owing 100 each; "-" at the end: not ticked
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  const int c = int(Kind::Customer);
  QTest::newRow("the listed party") << c << QStringList{"张三", "张三"} << "张三" << "";
  QTest::newRow("case and spaces as the lists compare") << c << QStringList{"Wang"} << " wang " << "";
  QTest::newRow("other parties' lines not ticked") << c << QStringList{"张三", "张四-"} << "张三" << "";
  QTest::newRow("a name without lines typed over the list")
      << c << QStringList{"张三"} << "李四" << "勾选的记录属于客户“张三”，与输入的“李四”不符，请在“欠款客户”中选定该客户后再还款";
  QTest::newRow("part of a name after the search")
      << c << QStringList{"张三"} << "张" << "勾选的记录属于客户“张三”，与输入的“张”不符，请在“欠款客户”中选定该客户后再还款";
  QTest::newRow("several parties ticked")
      << c << QStringList{"张三", "张四"} << "张三"
      << "勾选的记录属于2个不同的客户，一次只能为一个客户还款，请在“欠款客户”中选定一个客户后再还款";
  QTest::newRow("supplier") << int(Kind::Supplier) << QStringList{"甲厂"} << "乙厂"
                            << "勾选的记录属于供货商“甲厂”，与输入的“乙厂”不符，请在“欠款供货商”中选定该供货商后再还款";
}

void TestRepayment::partyOfTickedLines() {
  QFETCH(int, kind);
  QFETCH(QStringList, parties);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  repayment::Request r;
  r.kind = Kind(kind);
  for (QString p : parties) {
    const bool ticked = !p.endsWith('-');
    if (!ticked)
      p.chop(1);
    r.rows.append({QVariant(r.rows.size() + 1), 100, ticked, p});
  }
  r.listedDebt = 100.0 * parties.size();
  r.amountText = "50";
  r.party = typed;
  QCOMPARE(repayment::check(r).message, message);
}

void TestRepayment::payRecordsUnderTheLinesParty() {
  const qint64 a = line(Kind::Customer, "Wang", 150, "2026-01-05", "电视机", 10, 1);
  repayment::Request r;
  r.rows = {{a, 150, true, "Wang"}};
  r.party = " wang ";
  r.date = QDate(2026, 4, 1);
  repayment::pay(r, 100);
  QCOMPARE(db::scalar("SELECT group_concat(PeoHYcode) FROM hkjl").toString(), "Wang");

  // A grid that no longer tells the truth: the file's party decides, and
  // nothing is written under another name.
  const qint64 b = line(Kind::Customer, "张三", 80, "2026-01-06", "冰箱", 0, 1);
  r.rows = {{b, 80, true, "李四"}};
  r.party = "李四";
  QVERIFY_THROWS_EXCEPTION(Error, repayment::pay(r, 80));
  QCOMPARE(seed::count("hkjl"), 1);
  QCOMPARE(stored(Kind::Customer, b).owed, 80.0);
}

void TestRepayment::debtors() {
  // A sale and its return owe nothing together, also with binary tails.
  line(Kind::Customer, "平账", 100, "2026-01-01");
  line(Kind::Customer, "平账", -100, "2026-01-02");
  line(Kind::Customer, "尾数", 0.1, "2026-01-01");
  line(Kind::Customer, "尾数", 0.2, "2026-01-01");
  line(Kind::Customer, "尾数", -0.3, "2026-01-01");
  line(Kind::Customer, "退多", 20, "2026-01-01");
  line(Kind::Customer, "退多", -50, "2026-01-02");
  line(Kind::Customer, "欠款", 5, "2026-01-01");
  line(Kind::Supplier, "厂家", 7, "2026-01-01");
  QCOMPARE(repayment::debtors(Kind::Customer), (QStringList{"欠款", "退多"}));
  QCOMPARE(repayment::debtors(Kind::Supplier), QStringList{"厂家"});
  QCOMPARE(repayment::partyDebt(Kind::Customer, "平账"), std::optional<double>(0));
  QCOMPARE(repayment::partyDebt(Kind::Customer, "无此人"), std::nullopt);
  QVERIFY(repayment::hasReturns(Kind::Customer, "退", true));
  QVERIFY(!repayment::hasReturns(Kind::Customer, "退", false));

  // The name search lists the owed lines of debtors only, oldest first;
  // "%" is a plain character.
  line(Kind::Customer, "欠款2", 3, "2025-12-31");
  const repayment::Statement s = repayment::linesLike(Kind::Customer, "欠");
  QSqlQuery q = db::exec(s.sql, s.binds);
  QStringList parties;
  while (q.next())
    parties << q.value("客户").toString();
  QCOMPARE(parties, (QStringList{"欠款2", "欠款"}));
  const repayment::Statement none = repayment::linesLike(Kind::Customer, "%");
  QVERIFY(!db::exec(none.sql, none.binds).next());
}

void TestRepayment::closingClearsTicks() {
  const qint64 owed = line(Kind::Customer, "张三", 100, "2026-01-01", "a", 0, 1);
  const qint64 paidOff = line(Kind::Customer, "张三", 0, "2026-01-01", "b", 0, 1);
  const qint64 supplier = line(Kind::Supplier, "厂家", 100, "2026-01-01", "c", 0, 1);
  repayment::clearTicks(Kind::Customer);
  QCOMPARE(stored(Kind::Customer, owed).ticked, 0);
  QCOMPARE(stored(Kind::Customer, paidOff).ticked, 1); // only owed lines
  QCOMPARE(stored(Kind::Supplier, supplier).ticked, 1); // only the dialog's kind
}

QTEST_GUILESS_MAIN(TestRepayment)
#include "tst_repayment.moc"
