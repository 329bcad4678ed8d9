// Modifying and deleting stored purchase and sales lines: the checks with
// the differences of a line that already counts (its own stock and offset
// given back, the purchase code identity, no clerk check), the values
// written over the line with a new partner in one transaction, and the
// delete of several lines.
#include "documents/modifyline.h"
#include "platform/dbconn.h"
#include "platform/rowchanges.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using addline::Entry;
using addline::Result;
using Kind = Result::Kind;
using Box = Result::Box;

namespace {

// Passed as the context's current date; a sale saved with ggrqright set expects this date, not the
// one typed, while a purchase keeps the typed date.
const QDate today(2024, 3, 5);

// Maps each document key (P1 to P4, S1, S2) to the ID its row got, so the tests can name lines by
// key; seedShop clears it, so it always holds the current database's IDs.
QHash<QString, qint64> g_ids;

// Inserts one purchase (yprk) or sales (ypck) line for the television DSJ, numbered with the key,
// and records its ID under that key.
qint64 line(const QString &key, bool purchase, const QVariantMap &v) {
  QVariantMap m{
      {"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"}, {"单据号", key}};
  // QVariantMap::insert replaces an existing key, so the given values override the defaults; P3
  // uses this to become the pen GB.
  for (auto it = v.begin(); it != v.end(); ++it)
    m.insert(it.key(), it.value());
  const qint64 id = seed::insertRow(purchase ? "yprk" : "ypck", m);
  g_ids.insert(key, id);
  return id;
}

// Stock of DSJ: 7 + 1 - 2 bought, 5 - 1 sold = 2. 老客户 owes 100 - 30 = 70,
// 老供货商 100 - 20 = 80. GB is the only purchase line of its code.
void seedShop() {
  g_ids.clear();
  // P1 carries the supplier's 100 of debt; it and P2 and P4 share the code DSJ, so no single one
  // of them may change that code's class.
  line("P1", true,
       {{"入库单价", 80.0},
        {"入库数量", 7.0},
        {"合计", 560.0},
        {"已付金额", 460.0},
        {"欠款金额", 100.0},
        {"供货商", "老供货商"},
        {"入库人", "艾米"},
        {"入库日期", "2024-03-01"}});
  line("P2", true,
       {{"入库单价", 80.0},
        {"入库数量", 1.0},
        {"合计", 80.0},
        {"已付金额", 80.0},
        {"欠款金额", 0.0},
        {"供货商", "老供货商"},
        {"入库人", "艾米"},
        {"入库日期", "2024-03-01"}});
  line("P3", true,
       {{"商品大类", "文具"},
        {"商品名称", "钢笔"},
        {"商品规格", ""},
        {"商品编码", "GB"},
        {"入库单价", 5.0},
        {"入库数量", 5.0},
        {"合计", 25.0},
        {"已付金额", 25.0},
        {"欠款金额", 0.0},
        {"供货商", "小供货商"},
        {"入库人", "艾米"},
        {"入库日期", "2024-03-01"}});
  // A purchase return: every amount is stored negative, and its -20 owed lowers the supplier's
  // debt.
  line("P4", true,
       {{"入库单价", 80.0},
        {"入库数量", -2.0},
        {"合计", -160.0},
        {"已付金额", -140.0},
        {"欠款金额", -20.0},
        {"供货商", "老供货商"},
        {"入库人", "艾米"},
        {"入库日期", "2024-03-02"}});
  line("S1", false,
       {{"出库单价", 100.0},
        {"出库数量", 5.0},
        {"合计", 500.0},
        {"已付金额", 400.0},
        {"欠款金额", 100.0},
        {"客户", "老客户"},
        {"出库人", "艾米"},
        {"出库日期", "2024-03-02"}});
  // A customer return stored negated; its -30 owed is the offset against the customer's debt.
  line("S2", false,
       {{"出库单价", 100.0},
        {"出库数量", -1.0},
        {"合计", -100.0},
        {"已付金额", -70.0},
        {"欠款金额", -30.0},
        {"客户", "老客户"},
        {"出库人", "艾米"},
        {"出库日期", "2024-03-03"}});
  // One partner row for each side, so the existing partners are already known; a modify naming a
  // new partner adds a row, with Peotype 1 for a customer and 2 for a supplier in storedValues.
  seed::insertRow("KhGHS", {{"Peocode", "老客户"}, {"Peotype", "1"}});
  seed::insertRow("KhGHS", {{"Peocode", "老供货商"}, {"Peotype", "2"}});
}

// The key's first letter picks both the table and the side everywhere: P for purchases (yprk),
// anything else for sales (ypck).
bool isPurchase(const QString &key) { return key.startsWith('P'); }

// Reads the whole stored line by its recorded ID; a deleted line yields an empty map, which
// deleteLines uses to prove the delete.
QVariantMap row(const QString &key) {
  QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(isPurchase(key) ? "yprk" : "ypck"),
                         {g_ids.value(key)});
  QVariantMap m;
  if (q.next())
    for (int i = 0; i < q.record().count(); ++i)
      m.insert(q.record().fieldName(i), q.value(i));
  return m;
}

// The line as the panel shows it once loaded: amounts as absolute values.
Entry loaded(const QString &key, int mode) {
  const bool p = isPurchase(key);
  const QVariantMap r = row(key);
  // Each amount shows as its absolute value, so return lines load like ordinary ones: P4's -2
  // shows as "2" and its -140 paid as "140".
  auto num = [&r](const char *c) { return QString::number(std::abs(r.value(QString::fromUtf8(c)).toDouble())); };
  Entry e;
  // Mode 2 gives the return caption on either side; the checks set this caption in mode 1 to reach
  // the question about the return screen.
  e.quantityCaption = mode == 2 ? "退货数量" : (p ? "进货数量" : "出货数量");
  e.productClass = r.value("商品大类").toString();
  e.product = r.value("商品名称").toString();
  e.spec = r.value("商品规格").toString();
  e.code = r.value("商品编码").toString();
  e.date = r.value(p ? "入库日期" : "出库日期").toString();
  e.quantity = num(p ? "入库数量" : "出库数量");
  e.price = num(p ? "入库单价" : "出库单价");
  e.total = num("合计");
  e.paid = num("已付金额");
  e.owed = num("欠款金额");
  e.partner = r.value(p ? "供货商" : "客户").toString();
  e.clerk = r.value(p ? "入库人" : "出库人").toString();
  return e;
}

// "field=value;field=value" over an entry.
void edit(Entry &e, const QString &edits) {
  // Each edit key points into the entry, so one string can rewrite any text field; an empty value
  // such as "total=" leaves that field blank.
  const QHash<QString, QString *> fields{{"caption", &e.quantityCaption},
                                         {"class", &e.productClass},
                                         {"name", &e.product},
                                         {"spec", &e.spec},
                                         {"code", &e.code},
                                         {"date", &e.date},
                                         {"quantity", &e.quantity},
                                         {"price", &e.price},
                                         {"total", &e.total},
                                         {"paid", &e.paid},
                                         {"owed", &e.owed},
                                         {"partner", &e.partner},
                                         {"clerk", &e.clerk}};
  // Empty pieces are skipped, and everything after the first '=' is the value.
  for (const QString &pair : edits.split(';', Qt::SkipEmptyParts))
    *fields.value(pair.section('=', 0, 0)) = pair.section('=', 1);
  // A paid amount given is the user's.
  e.paidChosen = edits.contains("paid=");
}

// Builds the context the panel would pass: side from the key, the given mode and stock flag, clerk
// check on, user 艾米 and the fixed date; ggrqright is left for storedValues to set.
addline::Context context(const QString &key, int mode, bool fkc) {
  addline::Context c;
  c.side = isPurchase(key) ? Side::Purchase : Side::Sales;
  c.mode = mode;
  c.fkcflag = fkc;
  c.ggyhright = true; // a modify makes no clerk check
  c.dqyhm = "艾米";
  c.today = today;
  return c;
}

} // namespace

class TestModifyLine : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls init before every data row, so each row starts from a fresh database and the
  // same seed, and no modify leaks into the next.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    seedShop();
  }
  void cleanup() { m_folder.reset(); }

  void checks_data();
  void checks();
  void storedValues_data();
  void storedValues();
  void keepsWhatWasPaid_data();
  void keepsWhatWasPaid();
  void lineGoneChangesNothing();
  void deleteLines_data();
  void deleteLines();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

void TestModifyLine::checks_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("fkc");
  QTest::addColumn<QString>("edits");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("box");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("paid"); // the corrected paid field; "-" when untouched

  // Kinds and boxes travel as ints so the data columns need no enum metatype.
  const int stored = int(Kind::Stored), refused = int(Kind::Refused), ask = int(Kind::AskReturnMode);
  const int info = int(Box::Info), plain = int(Box::Plain);
  const QString ok = "修改成功！", negative = "修改后该商品的库存数将为负数,此次修改不成功";
  const QString taken = "检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可";

  // A sale of 5 with 2 more in stock may become 7, not 8.
  QTest::newRow("sale up to its own and the stock")
      << "S1" << 1 << true << "quantity=7;total=700;paid=700;owed=0" << stored << info << ok << "-";
  QTest::newRow("sale above") << "S1" << 1 << true << "quantity=8;total=800;paid=800;owed=0" << refused << info
                              << negative << "-";
  QTest::newRow("sale above, no stock option")
      << "S1" << 1 << false << "quantity=8;total=800;paid=800;owed=0" << stored << info << ok << "-";
  // Moved to another product (stock 5), its quantity is not given back.
  QTest::newRow("sale moved to another product")
      << "S1" << 1 << true << "class=文具;name=钢笔;spec=;code=GB;quantity=6;total=600;paid=600;owed=0" << refused
      << info << negative << "-";
  // P4 returned 2 and 2 are in stock, so with its own 2 given back a return of up to 4 fits.
  QTest::newRow("purchase return up to its own and the stock")
      << "P4" << 2 << true << "quantity=4;total=320;paid=300;owed=20" << stored << info << ok << "-";
  QTest::newRow("purchase return above") << "P4" << 2 << true << "quantity=4.5;total=360;paid=340;owed=20" << refused
                                         << info << negative << "-";
  // Lowering P1 from 7 to 1 would leave the code at -4, yet it is stored: this purchase mode makes
  // no stock check.
  QTest::newRow("purchase, no stock rule")
      << "P1" << 1 << true << "quantity=1;total=80;paid=80;owed=0" << stored << info << ok << "-";

  // A line stored as a return, loaded with the return caption in mode 1, asks to switch screens
  // instead of saving.
  QTest::newRow("return line on the sales screen")
      << "S2" << 1 << true << "caption=退货数量" << ask << info
      << "修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！"
      << "-";
  QTest::newRow("return line on the purchase screen")
      << "P4" << 1 << true << "caption=退货数量" << ask << info
      << "修改采购退货记录需到\"采购退货\"界面操作,是否要进入采购退货界面？！"
      << "-";
  // A code of one space is refused as empty.
  QTest::newRow("shared check: sales code") << "S1" << 1 << true << "code= " << refused << info << "商品编码不能为空！"
                                            << "-";
  QTest::newRow("shared check: purchase class")
      << "P1" << 1 << true << "class=" << refused << info << "商品大类不能为空！"
      << "-";
  QTest::newRow("shared check: return price")
      << "S2" << 2 << true << "price=x" << refused << info << "退货单价输入有误,应为数字！"
      << "-";
  QTest::newRow("shared check: paid above total")
      << "S1" << 1 << true << "paid=500.01" << refused << info << "已付金额大于合计，请重新输入"
      << "-";

  // The customer owes 70 after the return's own offset of 30: up to 100.
  QTest::newRow("customer return offset up to its own and the debt")
      << "S2" << 2 << true << "total=100;paid=0;owed=100" << stored << info << ok << "-";
  // The customer may offset up to 100, so 100.5 is refused and paid is corrected to the excess,
  // 0.5.
  QTest::newRow("customer return offset above")
      << "S2" << 2 << true << "total=100.5;paid=0;owed=100.5" << refused << info
      << "此记录的欠款金额(抵扣欠款)100.5大于该客户的累计欠款金额100，系统将自动产生正确的欠款金额"
      << "0.5";
  // The supplier owes 80, and P4's own offset of 20 is given back, making 100; so 101 is refused
  // and paid is corrected to the excess, 1.
  QTest::newRow("supplier return offset above")
      << "P4" << 2 << true << "total=101;paid=0;owed=101" << refused << info
      << "此记录的欠款金额(抵扣欠款)101大于该供货商的累计欠款金额100，系统将自动产生正确的欠款金额"
      << "1";

  // P2 and P4 share DSJ, so P1 may not change its class; this refusal uses the plain box and asks
  // to clear the code.
  QTest::newRow("class of a code other lines use")
      << "P1" << 1 << true << "class=家电" << refused << plain << taken << "-";
  // P3 is the only GB line, so its class may change.
  QTest::newRow("class of the only line of its code")
      << "P3" << 1 << true << "class=办公" << stored << info << ok << "-";
  QTest::newRow("code of another product") << "P3" << 1 << true << "code=DSJ" << refused << plain << taken << "-";
  // Stored because the context sets ggyhright.
  QTest::newRow("another clerk") << "S1" << 1 << true << "clerk=鲍勃" << stored << info << ok << "-";

  // Amounts at and beyond the range the lists add up exactly, and paid
  // amounts below 0 (a return's refund too).
  const QString range = "超出了可以准确计算的范围(绝对值须小于10000000000)，请重新输入";
  // Without the stock option the quantity alone trips the range check, and the message begins with
  // the quantity caption.
  QTest::newRow("range: sale quantity beyond") << "S1" << 1 << false << "quantity=10000000000;total=;paid=" << refused
                                               << info << "出货数量" + range << "-";
  // The total is left blank, so the range is checked on price times quantity: 9999999999 × 99999
  // is far beyond the limit.
  QTest::newRow("range: purchase price x quantity beyond")
      << "P1" << 1 << true << "quantity=9999999999;price=99999;total=" << refused << info
      << "合计(进货单价×进货数量)" + range << "-";
  QTest::newRow("range: sale total at the limit")
      << "S1" << 1 << false << "total=9999999999.9999;paid=9999999999.9999;owed=0" << stored << info << ok << "-";
  QTest::newRow("range: sale total beyond") << "S1" << 1 << false << "total=10000000000;paid=0;owed=10000000000"
                                            << refused << info << "合计" + range << "-";
  // In a return mode the paid amount is the refund, named in the message as the money returned to
  // the customer.
  QTest::newRow("range: customer refund beyond") << "S2" << 2 << true << "total=100;paid=10000000000;owed=0"
                                                 << refused << info << "退还客户金额" + range << "-";
  QTest::newRow("paid below 0: sale") << "S1" << 1 << true << "paid=-5;owed=505" << refused << info
                                      << "已付金额不能小于0，请重新输入" << "-";
  QTest::newRow("paid below 0: purchase") << "P1" << 1 << true << "paid=-0.01" << refused << info
                                          << "已付金额不能小于0，请重新输入" << "-";
  QTest::newRow("paid below 0: purchase return refund")
      << "P4" << 2 << true << "paid=-1" << refused << info << "供货商退还金额不能小于0，请重新输入" << "-";
  QTest::newRow("paid 0: sale") << "S1" << 1 << true << "paid=0;owed=500" << stored << info << ok << "-";
}

void TestModifyLine::checks() {
  QFETCH(QString, line);
  QFETCH(int, mode);
  QFETCH(bool, fkc);
  QFETCH(QString, edits);
  QFETCH(int, kind);
  QFETCH(int, box);
  QFETCH(QString, message);
  QFETCH(QString, paid);

  const QVariantMap before = row(line);
  Entry e = loaded(line, mode);
  edit(e, edits);
  // The modify is given the line's stored ID and the edited entry.
  const Result r = modifyline::modify(g_ids.value(line), e, context(line, mode, fkc));
  QCOMPARE(r.message, message);
  QCOMPARE(int(r.kind), kind);
  // On a refusal the box, the corrected paid text (or "-") and the request to clear the code are
  // checked; the code is cleared only with the plain box.
  if (kind == int(Kind::Refused)) {
    QCOMPARE(int(r.box), box);
    QCOMPARE(r.paid.value_or("-"), paid);
    QCOMPARE(r.clearCode, box == int(Box::Plain));
  }
  // A stored modify reports the same line ID; anything else must leave every column of the row as
  // it was.
  if (kind == int(Kind::Stored))
    QCOMPARE(r.lineId, g_ids.value(line));
  else
    QCOMPARE(row(line), before);
}

void TestModifyLine::storedValues_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("ggrqright");
  QTest::addColumn<QString>("edits");
  QTest::addColumn<QVariantList>("values"); // price, quantity, total, paid, owed, date, partner, clerk
  QTest::addColumn<QString>("peotype");     // of the partner row added

  // The partner's spaces are trimmed, a new customer row is added, and the sale takes today's date
  // over the typed one.
  QTest::newRow("sale to a new customer, dated today")
      << "S1" << 1 << true << "quantity=3;price=90;total=270;paid=200;owed=70;partner= 新客户 ;date=2024-02-01"
      << QVariantList{90.0, 3.0, 270.0, 200.0, 70.0, "2024-03-05", "新客户", "艾米"} << "1";
  // Return quantities and amounts are entered positive and stored negated; the price stays
  // positive, and the clerk may change.
  QTest::newRow("customer return stored negated")
      << "S2" << 2 << false << "quantity=2;total=200;paid=150;owed=50;clerk=鲍勃"
      << QVariantList{100.0, -2.0, -200.0, -150.0, -50.0, "2024-03-03", "老客户", "鲍勃"} << "";
  QTest::newRow("purchase keeps its date")
      << "P1" << 1 << true << "quantity=6;total=480;paid=480;owed=0;partner=新供货商;date=2024-02-01"
      << QVariantList{80.0, 6.0, 480.0, 480.0, 0.0, "2024-02-01", "新供货商", "艾米"} << "2";
  QTest::newRow("purchase return stored negated")
      << "P4" << 2 << false << "quantity=1;total=80;paid=80;owed=0"
      << QVariantList{80.0, -1.0, -80.0, -80.0, 0.0, "2024-03-02", "老供货商", "艾米"} << "";
}

void TestModifyLine::storedValues() {
  QFETCH(QString, line);
  QFETCH(int, mode);
  QFETCH(bool, ggrqright);
  QFETCH(QString, edits);
  QFETCH(QVariantList, values);
  QFETCH(QString, peotype);

  const bool p = isPurchase(line);
  // Counts taken before, to show that the line is updated in place and that at most one partner is
  // added.
  const int lines = seed::count(p ? "yprk" : "ypck"), partners = seed::count("KhGHS");
  Entry e = loaded(line, mode);
  edit(e, edits);
  addline::Context c = context(line, mode, true);
  c.ggrqright = ggrqright;
  const Result r = modifyline::modify(g_ids.value(line), e, c);
  QCOMPARE(r.message, QString("修改成功！"));

  const QVariantMap s = row(line);
  const QStringList cols =
      p ? QStringList{"入库单价", "入库数量", "合计", "已付金额", "欠款金额", "入库日期", "供货商", "入库人"}
        : QStringList{"出库单价", "出库数量", "合计", "已付金额", "欠款金额", "出库日期", "客户", "出库人"};
  QVariantList got;
  // The first five columns compare as numbers and the rest as text, so the stored type of the date
  // column does not matter.
  for (int i = 0; i < cols.size(); ++i)
    got << (i < 5 ? QVariant(s.value(cols[i]).toDouble()) : QVariant(s.value(cols[i]).toString()));
  QCOMPARE(got, values);
  // The line keeps its place and its document number.
  QCOMPARE(s.value("单据号").toString(), line);
  QCOMPARE(seed::count(p ? "yprk" : "ypck"), lines);
  QCOMPARE(seed::count("KhGHS"), partners + (peotype.isEmpty() ? 0 : 1));
  if (!peotype.isEmpty()) {
    QCOMPARE(db::scalar("SELECT Peotype FROM KhGHS WHERE PeoId = ?", {r.partnerId}).toString(), peotype);
  }
}

// Unless the user chose the paid amount, the line keeps what it was paid
// (a return: paid back), lowered only to the new total, whatever paid and
// owed texts the entry brings: S1 was paid 400 of 500, P1 460 of 560, S2
// paid back 70 of 100, P4 140 of 160.
void TestModifyLine::keepsWhatWasPaid_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("edits");
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<QList<double>>("stored"); // 合计, 已付金额, 欠款金额
  const QString up = "quantity=6;total=600;paid=600;owed=0";
  // S1 was paid 400, so a raise to 600 keeps 400 paid and 200 owed.
  QTest::newRow("sale raised") << "S1" << 1 << up << false << QList<double>{600, 400, 200};
  QTest::newRow("sale raised, paid chosen") << "S1" << 1 << up << true << QList<double>{600, 600, 0};
  // Paid 400 is above the new total of 300, so paid drops to 300 and nothing is owed.
  QTest::newRow("sale lowered below paid")
      << "S1" << 1 << "quantity=3;total=300;paid=0;owed=300" << false << QList<double>{300, 300, 0};
  QTest::newRow("sale moved to another product")
      << "S1" << 1 << "class=文具;name=钢笔;spec=;code=GB;quantity=6;total=600;paid=600;owed=0" << false
      << QList<double>{600, 400, 200};
  QTest::newRow("purchase raised") << "P1" << 1 << "quantity=8;total=640;paid=640;owed=0" << false
                                   << QList<double>{640, 460, 180};
  // The total is left blank; the stored 640 is 8 × the price of 80.
  QTest::newRow("purchase raised, total left for the checks")
      << "P1" << 1 << "quantity=8;total=;paid=;owed=0" << false << QList<double>{640, 460, 180};
  // 1.5 × 100 is stored as -150; the 70 paid back stays and the rest, -80, is owed.
  QTest::newRow("customer return raised")
      << "S2" << 2 << "quantity=1.5;total=150;paid=150;owed=0" << false << QList<double>{-150, -70, -80};
  QTest::newRow("purchase return raised")
      << "P4" << 2 << "quantity=3;total=240;paid=240;owed=0" << false << QList<double>{-240, -140, -100};
  // P4's refund of 140 is above the new total of 80, so it drops to 80.
  QTest::newRow("purchase return lowered below its refund")
      << "P4" << 2 << "quantity=1;total=80;paid=0;owed=80" << false << QList<double>{-80, -80, 0};
}

void TestModifyLine::keepsWhatWasPaid() {
  QFETCH(QString, line);
  QFETCH(int, mode);
  QFETCH(QString, edits);
  QFETCH(bool, chosen);
  QFETCH(QList<double>, stored);
  Entry e = loaded(line, mode);
  edit(e, edits);
  // Every row's edits contain "paid=", so edit would mark paid as chosen; the column value
  // replaces it.
  e.paidChosen = chosen;
  // The stock option is off so that stock checks refuse no row: moving S1's 6 to GB, whose stock
  // is 5, would be refused otherwise, as in checks.
  const Result r = modifyline::modify(g_ids.value(line), e, context(line, mode, false));
  QCOMPARE(r.message, QString("修改成功！"));
  const QVariantMap s = row(line);
  QCOMPARE(QList<double>({s.value("合计").toDouble(), s.value("已付金额").toDouble(), s.value("欠款金额").toDouble()}),
           stored);
}

// A line deleted since it was loaded: told as gone, and the new partner is
// not kept either.
void TestModifyLine::lineGoneChangesNothing() {
  // The entry is loaded while the line still exists, then the line is deleted under it.
  Entry e = loaded("S1", 1);
  e.partner = "新客户";
  db::exec("DELETE FROM ypck WHERE ID = ?", {g_ids.value("S1")});
  const int partners = seed::count("KhGHS");
  const Result r = modifyline::modify(g_ids.value("S1"), e, context("S1", 1, false));
  QCOMPARE(r.kind, Kind::Refused);
  QCOMPARE(r.message, rowchanges::goneText());
  QVERIFY(r.gone);
  // No partner row is added, so the new customer is not kept when the line update fails.
  QCOMPARE(seed::count("KhGHS"), partners);
}

void TestModifyLine::deleteLines_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("question");
  QTest::addColumn<QString>("done");
  QTest::newRow("one sale") << QStringList{"S2"} << "您确定要删除这条记录吗？！"
                            << "删除出库记录成功！";
  QTest::newRow("three purchases") << QStringList{"P4", "P2", "P1"} << "您确定要删除选中的这3条记录吗？！"
                                   << "删除入库记录成功！";
}

void TestModifyLine::deleteLines() {
  QFETCH(QStringList, lines);
  QFETCH(QString, question);
  QFETCH(QString, done);
  const bool p = isPurchase(lines.first());
  const Side side = p ? Side::Purchase : Side::Sales;
  // The question names the count only when more than one line is chosen.
  QCOMPARE(modifyline::deleteQuestion(int(lines.size())), question);
  QCOMPARE(modifyline::deletedText(side), done);
  const int before = seed::count(p ? "yprk" : "ypck");
  QVariantList ids;
  for (const QString &l : lines)
    ids << g_ids.value(l);
  modifyline::deleteLines(side, ids);
  QCOMPARE(seed::count(p ? "yprk" : "ypck"), before - int(lines.size()));
  for (const QString &l : lines)
    QVERIFY(row(l).isEmpty());
  // Nothing else goes: no partner row, no line of the other side.
  QCOMPARE(seed::count("KhGHS"), 2);
  // The other side keeps all its seeded lines: 2 sales (S1, S2) or 4 purchases (P1 to P4).
  QCOMPARE(seed::count(p ? "ypck" : "yprk"), p ? 2 : 4);
}

QTEST_GUILESS_MAIN(TestModifyLine)
#include "tst_modifyline.moc"
