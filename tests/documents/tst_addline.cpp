// Adding a purchase or sales line: the checks in their order with their
// messages, the stock rule, the restrictions, the debt offset of returns,
// the new partner row, the stored signs and the all-or-nothing store.
#include "documents/addline.h"
#include "documents/amounts.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using addline::Entry;
using addline::Field;
using addline::Result;
using Kind = Result::Kind;
using Box = Result::Box;

// Registers Side with the meta-type system so that it can be a QTest data column.
Q_DECLARE_METATYPE(Side)

namespace {

// The fixed date passed in as today; validEntry dates its lines one day before it.
const QDate today(2024, 3, 5);

// Stock of 电器/电视机/39寸/DSJ is 7 - 2 = 5; 老客户 and 老供货商 each owe 100;
// four partners.
void seedShop() {
  // One purchase of 7 units and one sale of 2 give DSJ a stock of 5; each row leaves 100 unpaid,
  // so the old supplier and the old customer each owe 100.
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                           {"入库单价", 80.0}, {"入库数量", 7.0}, {"合计", 560.0}, {"已付金额", 460.0},
                           {"欠款金额", 100.0}, {"供货商", "老供货商"}, {"入库人", "艾米"}, {"入库日期", "2024-03-01"}});
  seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                           {"出库单价", 100.0}, {"出库数量", 2.0}, {"合计", 200.0}, {"已付金额", 100.0},
                           {"欠款金额", 100.0}, {"客户", "老客户"}, {"出库人", "艾米"}, {"出库日期", "2024-03-02"}});
  // Peotype "1" goes with customers and "2" with suppliers, as partnerRows checks: "只供货" is known
  // only as a supplier and "abc" only as a customer.
  seed::insertRow("KhGHS", {{"Peocode", "老客户"}, {"Peotype", "1"}});
  seed::insertRow("KhGHS", {{"Peocode", "老供货商"}, {"Peotype", "2"}});
  seed::insertRow("KhGHS", {{"Peocode", "只供货"}, {"Peotype", "2"}});
  seed::insertRow("KhGHS", {{"Peocode", "abc"}, {"Peotype", "1"}});
}

// A line every check accepts, for each side and mode. Trade lines name a new
// partner, so a store would also add a KhGHS row; returns name the partner
// who owes 100 and set off all of it.
Entry validEntry(Side side, int mode) {
  const bool p = side == Side::Purchase;
  Entry e;
  e.productClass = "电器";
  e.product = "电视机";
  e.spec = "39寸";
  e.code = "DSJ";
  e.date = "2024-03-04";
  e.clerk = "艾米";
  // Mode 2 is a return: one unit at 100, all of it owed, which equals the partner's debt of 100,
  // so the offset check passes.
  if (mode == 2) {
    e.quantityCaption = "退货数量";
    e.quantity = "1";
    e.price = "100";
    e.total = "100";
    e.paid = "0";
    e.owed = "100";
    e.partner = p ? "老供货商" : "老客户";
  } else {
    // Trade mode: 2 × 100 = 200, with 150 paid and 50 owed; the quantity of 2 stays within the
    // stock of 5.
    e.quantityCaption = p ? "进货数量" : "出货数量";
    e.quantity = "2";
    e.price = "100";
    e.total = "200";
    e.paid = "150";
    e.owed = "50";
    e.partner = p ? "新供货商" : "新客户";
  }
  return e;
}

// fkcflag and ggyhright are on, so the stock and clerk checks run; dqyhm matches the entry's
// clerk, so only a different clerk is refused.
addline::Context context(Side side, int mode) {
  addline::Context c;
  c.side = side;
  c.mode = mode;
  c.fkcflag = true;
  c.ggyhright = true;
  c.dqyhm = "艾米";
  c.today = today;
  return c;
}

// Rows of the three tables a store writes.
QString rowCounts() {
  // Formats the counts as "yprk/ypck/KhGHS", which is "1/1/4" after seedShop; tests compare it
  // before and after a call to prove nothing was stored.
  return QStringLiteral("%1/%2/%3").arg(seed::count("yprk")).arg(seed::count("ypck")).arg(seed::count("KhGHS"));
}

// Returns an empty map when no row has the id, so a lookup in it then yields an invalid QVariant.
QVariantMap row(const QString &table, qint64 id) {
  QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table), {id});
  QVariantMap m;
  if (q.next())
    for (int i = 0; i < q.record().count(); ++i)
      m.insert(q.record().fieldName(i), q.value(i));
  return m;
}

// One check of the fixed order: how to break the entry for it and what the
// user is told.
struct Step {
  const char *name;
  std::function<void(Entry &)> breakIt;
  QString message;
  // The defaults describe the common refusal: an information box, no focus change and kind
  // Refused.
  Box box = Box::Info;
  Field focus = Field::None;
  Kind kind = Kind::Refused;
};

// Builds the checks in the order addline::add must run them for one side and mode; a step appears
// only where that side and mode run the check, so the four lists differ in length.
QList<Step> steps(Side side, int mode) {
  const bool p = side == Side::Purchase, ret = mode == 2;
  // The word that begins most messages: return, purchase or sale.
  const QString w = ret ? "退货" : (p ? "进货" : "出货");
  QList<Step> s;
  // Only trade modes have this first step: a return caption in a trade panel is not refused but
  // asks whether to switch to the return screen.
  if (!ret)
    s << Step{"return captions", [](Entry &e) { e.quantityCaption = "退货数量"; },
              p ? "增加采购退货记录需在\"采购退货\"界面操作,是否进入\"采购退货\"界面？！"
                : "增加销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！",
              Box::Info, Field::None, Kind::AskReturnMode};
  // Purchases check class, name and code; sales check only the code, and an emptied class stands
  // for a code that was not found.
  if (p) {
    s << Step{"class empty", [](Entry &e) { e.productClass = " "; }, "商品大类不能为空！"};
    s << Step{"name empty", [](Entry &e) { e.product = ""; }, "商品名称不能为空！"};
    s << Step{"code empty", [](Entry &e) { e.code = "  "; }, "商品编码不能为空！"};
    s << Step{"code is the code list's hint", [](Entry &e) { e.code = addline::codeHint(); }, "商品编码不能为空！"};
  } else {
    s << Step{"code empty", [](Entry &e) { e.code = "  "; }, "商品编码不能为空！"};
    s << Step{"code is the code list's hint", [](Entry &e) { e.code = addline::codeHint(); }, "商品编码不能为空！"};
    s << Step{"unknown code", [](Entry &e) { e.productClass = ""; }, "您输入的商品编码不存在，请重新输入"};
  }
  s << Step{"date empty", [](Entry &e) { e.date = " "; }, w + "日期不能为空！"};
  s << Step{"quantity empty", [](Entry &e) { e.quantity = ""; }, w + "数量不能为空！"};
  s << Step{"price empty", [](Entry &e) { e.price = " "; }, w + "单价不能为空！"};
  // "1.2.3" and "." are not numbers but are not empty either, so they pass the empty checks and
  // reach the number checks.
  s << Step{"price no number", [](Entry &e) { e.price = "1.2.3"; }, w + "单价输入有误,应为数字！"};
  s << Step{"quantity no number", [](Entry &e) { e.quantity = "."; }, w + "数量输入有误,应为数字！"};
  // Beyond the range the lists add up exactly: a barcode in the quantity.
  const QString range = "超出了可以准确计算的范围(绝对值须小于10000000000)，请重新输入";
  // 10000000000 is the first value refused, because the absolute value must be below 1e10; "-1E10"
  // below is therefore refused by the range check, which comes before the sign check.
  s << Step{"quantity beyond range", [](Entry &e) { e.quantity = "10000000000"; }, w + "数量" + range, Box::Info,
            Field::Quantity};
  s << Step{"price beyond range", [](Entry &e) { e.price = "-1E10"; }, w + "单价" + range, Box::Info, Field::Price};
  // 9999999999 and 99999 each pass alone, but their product, about 1e15, is beyond the range, and
  // the quantity takes the focus.
  s << Step{"price x quantity beyond range",
            [](Entry &e) {
              e.quantity = "9999999999";
              e.price = "99999";
            },
            "合计(" + w + "单价×" + w + "数量)" + range, Box::Info, Field::Quantity};
  // A pasted minus sign names its field (returns are typed positive too).
  s << Step{"quantity below 0", [](Entry &e) { e.quantity = "-2"; }, w + "数量不能小于0，请重新输入", Box::Info,
            Field::Quantity};
  s << Step{"price below 0", [](Entry &e) { e.price = "-1"; }, w + "单价不能小于0，请重新输入", Box::Info,
            Field::Price};
  // Only returns check the offset: 100.01 owed is above the partner's debt of 100.
  if (ret)
    s << Step{"offset above debt",
              [](Entry &e) {
                e.owed = "100.01";
                e.total = "100.01";
              },
              QString("此记录的欠款金额(抵扣欠款)100.01大于该") + (p ? "供货商" : "客户") +
                  "的累计欠款金额100，系统将自动产生正确的欠款金额"};
  // The stock check runs for sales and for purchase returns: 5.5 is above the stock of 5.
  if (p == ret)
    s << Step{"above stock", [](Entry &e) { e.quantity = "5.5"; },
              p ? "您录入的采购退货数量5.5大于该商品现有库存数5，不能采购退货"
                : "您录入的出货数量5.5大于该商品现有库存数5，不能销售出货"};
  // Any clerk other than dqyhm is refused while ggyhright is on.
  s << Step{"other clerk", [](Entry &e) { e.clerk = "鲍勃"; },
            p ? "您已设置了\"不允许更改进货人的名称\"的权限，仅允许增加进货人为:艾米的记录"
              : "您已设置了\"不允许更改出货人的名称\"的权限，仅允许增加出货人为:艾米的记录"};
  if (!ret)
    s << Step{"paid empty", [](Entry &e) {
                e.paid = "";
                e.owed = "50";
              },
              "已付金额不能为空！"};
  // "2OO" uses the letter O, so it is not a number.
  s << Step{"total no number", [](Entry &e) { e.total = "2OO"; }, "合计输入有误,应为数字！"};
  s << Step{"total beyond range", [](Entry &e) { e.total = "10000000000"; }, "合计" + range, Box::Info, Field::Total};
  s << Step{"total below 0", [](Entry &e) { e.total = "-1"; }, "合计不能小于0，请重新输入", Box::Info, Field::Total};
  // In returns the paid field is named after what is paid back, with different wording for
  // supplier and customer.
  const QString paid = !ret ? "已付金额" : (p ? "供货商退还金额" : "退还客户金额");
  if (!ret)
    s << Step{"paid no number", [](Entry &e) { e.paid = "15O"; }, "已付金额输入有误,应为数字！"};
  else // the amount paid back is named too, and takes the focus
    s << Step{"paid back no number", [](Entry &e) { e.paid = "15O"; }, paid + "输入有误,应为数字！", Box::Info,
              Field::Paid};
  s << Step{"paid beyond range", [](Entry &e) { e.paid = "10000000000"; }, paid + range, Box::Info, Field::Paid};
  s << Step{"paid below 0", [](Entry &e) { e.paid = "-0.01"; }, paid + "不能小于0，请重新输入", Box::Info,
            Field::Paid};
  if (!ret) // a return's offset above the debt is refused before
    s << Step{"owed beyond range", [](Entry &e) { e.owed = "1E10"; }, "欠款金额" + range, Box::Info, Field::Paid};
  // 200.0001 is above the trade total of 200 by one ten-thousandth; in returns the total is 100,
  // so the value is above it too.
  s << Step{"paid above total", [](Entry &e) { e.paid = "200.0001"; }, "已付金额大于合计，请重新输入", Box::Info,
            Field::Paid};
  // Only purchases compare the code with the stored product: the class 家电 differs from DSJ's
  // stored class, and this refusal uses a plain box.
  if (p)
    s << Step{"code of another product", [](Entry &e) { e.productClass = "家电"; },
              "检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可", Box::Plain};
  // 51 characters is one more than the note allows.
  s << Step{"note too long", [](Entry &e) { e.note = QString(51, QChar(u'注')); }, "备注最多只能输入50个字，请重新输入",
            Box::Info, Field::Note};
  return s;
}

} // namespace

class TestAddLine : public QObject {
  Q_OBJECT
private slots:
  // Each test gets a fresh program folder and a fresh database seeded by seedShop, so counts and
  // debts start the same.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    seedShop();
  }
  void cleanup() {
    // Removes any store hook, so the throwing hook from failureStoresNothing cannot reach the next
    // test.
    addline::setStoreHook({});
    m_folder.reset();
  }

  void validLineStores_data();
  void validLineStores();
  void checkOrder_data();
  void checkOrder();
  void stockRule_data();
  void stockRule();
  void stockCountsLinesJustStored();
  void returnOffset_data();
  void returnOffset();
  void dateRestriction_data();
  void dateRestriction();
  void partnerRows_data();
  void partnerRows();
  void purchaseIdentity_data();
  void purchaseIdentity();
  void returnSigns_data();
  void returnSigns();
  void emptyTotalAndPaid();
  void emptyTotalInReturnUsesTheFormsChain();
  void lengthLimits_data();
  void lengthLimits();
  void amountsAtTheLimit_data();
  void amountsAtTheLimit();
  void failureStoresNothing_data();
  void failureStoresNothing();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
};

// The largest amounts that may be typed are stored as typed (the steps of
// checkOrder show one ten-thousandth more refused); 0 paid is no negative.
void TestAddLine::amountsAtTheLimit_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("typed");  // quantity, price, total, paid, owed
  QTest::addColumn<QStringList>("stored"); // quantity, price, 合计, 已付金额, 欠款金额
  // The empty total is filled with 9999999999 × 1 = 9999999999, just below 1e10, and with nothing
  // paid all of it is owed.
  QTest::newRow("purchase of a ten-digit quantity")
      << Side::Purchase << 1 << QStringList{"9999999999", "1", "", "0", "9999999999"}
      << QStringList{"9999999999", "1", "9999999999", "0", "9999999999"};
  QTest::newRow("sale at the largest price and total")
      << Side::Sales << 1 << QStringList{"1", "9999999999.9999", "9999999999.9999", "9999999999.9999", "0"}
      << QStringList{"1", "9999999999.9999", "9999999999.9999", "9999999999.9999", "0"};
  QTest::newRow("sale paid nothing") << Side::Sales << 1 << QStringList{"2", "100", "200", "0", "200"}
                                     << QStringList{"2", "100", "200", "0", "200"};
  // A customer return is typed positive and stored with a negative quantity, total and paid, while
  // the price stays positive.
  QTest::newRow("customer return of the largest amount")
      << Side::Sales << 2 << QStringList{"1", "9999999999.9999", "9999999999.9999", "9999999999.9999", "0"}
      << QStringList{"-1", "9999999999.9999", "-9999999999.9999", "-9999999999.9999", "0"};
}

void TestAddLine::amountsAtTheLimit() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(QStringList, typed);
  QFETCH(QStringList, stored);
  Entry e = validEntry(side, mode);
  e.quantity = typed[0];
  e.price = typed[1];
  e.total = typed[2];
  e.paid = typed[3];
  e.owed = typed[4];
  const Result r = addline::add(e, context(side, mode));
  QCOMPARE(r.message, mode == 2 ? QString("退货登记成功！")
                                : (side == Side::Purchase ? QString("进货登记成功！") : QString("出货登记成功！")));
  const bool p = side == Side::Purchase;
  const QVariantMap m = row(p ? "yprk" : "ypck", r.lineId);
  QStringList got;
  // Reads the five columns in the typed order and formats them with floatToStr, so the stored
  // values compare as text with the expected list.
  for (const char *c : {p ? "入库数量" : "出库数量", p ? "入库单价" : "出库单价", "合计", "已付金额", "欠款金额"})
    got << numtext::floatToStr(m.value(QString::fromUtf8(c)).toDouble());
  QCOMPARE(got, stored);
}

void TestAddLine::validLineStores_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("counts");
  QTest::addColumn<double>("ljqk");
  // Trade: the new partner owed nothing (yyqk 0) and now owes 50; return:
  // the 100 owed is set off completely.
  QTest::newRow("sale") << Side::Sales << 1 << "出货登记成功！" << "1/2/5" << 50.0;
  // The returning customer is already known, so only the ypck row is added: 1/2/4.
  QTest::newRow("customer return") << Side::Sales << 2 << "退货登记成功！" << "1/2/4" << 0.0;
  // A purchase adds a yprk row and a row for the new supplier: 2/1/5.
  QTest::newRow("purchase") << Side::Purchase << 1 << "进货登记成功！" << "2/1/5" << 50.0;
  QTest::newRow("purchase return") << Side::Purchase << 2 << "退货登记成功！" << "2/1/4" << 0.0;
}

void TestAddLine::validLineStores() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(QString, message);
  QFETCH(QString, counts);
  QFETCH(double, ljqk);
  const Result r = addline::add(validEntry(side, mode), context(side, mode));
  QCOMPARE(r.kind, Kind::Stored);
  QCOMPARE(r.message, message);
  QCOMPARE(rowCounts(), counts);
  QVERIFY(r.lineId > 0);
  // In each row ljqk and yyqk are expected to be equal: 50 for a new partner's trade and 0 for a
  // return that sets off the whole debt.
  QCOMPARE(r.ljqk, std::optional<double>(ljqk));
  QCOMPARE(r.yyqk, std::optional<double>(ljqk));
}

// Row k breaks its own field and every field checked after it: only its own
// message may come, so the rows also prove the order.
void TestAddLine::checkOrder_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("step");
  // The four side and mode pairs; each gets one data row per step of its list, named after the
  // kind and the step.
  const struct {
    Side side;
    int mode;
    const char *name;
  } kinds[] = {{Side::Sales, 1, "sale"},
               {Side::Sales, 2, "customer return"},
               {Side::Purchase, 1, "purchase"},
               {Side::Purchase, 2, "purchase return"}};
  for (const auto &k : kinds) {
    const QList<Step> s = steps(k.side, k.mode);
    for (int i = 0; i < s.size(); ++i)
      QTest::addRow("%s: %s", k.name, s[i].name) << k.side << k.mode << i;
  }
}

void TestAddLine::checkOrder() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(int, step);
  const QList<Step> s = steps(side, mode);
  Entry e = validEntry(side, mode);
  // Breaks run from the last step down to step k, so step k's own break comes last and wins where
  // two steps write the same field; for example quantity-empty sets "" after above-stock set
  // "5.5". Every earlier check still passes, so only step k's message may come.
  for (int i = s.size() - 1; i >= step; --i)
    s[i].breakIt(e);
  const QString before = rowCounts();

  const Result r = addline::add(e, context(side, mode));

  QCOMPARE(r.kind, s[step].kind);
  // For an error box only part of the message is fixed, so only containment is checked.
  if (s[step].box == Box::Error)
    QVERIFY2(r.message.contains(s[step].message), qPrintable(r.message));
  else
    QCOMPARE(r.message, s[step].message);
  QCOMPARE(r.box, s[step].box);
  QCOMPARE(r.focus, s[step].focus);
  // A refusal stores no rows and returns no line id.
  QCOMPARE(rowCounts(), before);
  QCOMPARE(r.lineId, 0);
}

void TestAddLine::stockRule_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("fkc");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("refusal"); // empty: stored

  QTest::newRow("sale of the whole stock") << Side::Sales << 1 << true << "DSJ" << "5" << "";
  QTest::newRow("sale of one more") << Side::Sales << 1 << true << "DSJ" << "6"
                                    << "您录入的出货数量6大于该商品现有库存数5，不能销售出货";
  QTest::newRow("stock option off") << Side::Sales << 1 << false << "DSJ" << "6" << "";
  // A customer return is never held against the stock, so 60 is stored.
  QTest::newRow("customer return never tested") << Side::Sales << 2 << true << "DSJ" << "60" << "";
  // SOLD has 3 bought and 3 sold, a stock of 0, which has its own refusal even for one unit.
  QTest::newRow("sold out") << Side::Sales << 1 << true << "SOLD" << "1" << "该商品库存数为0,不能销售出货";
  // NEW has no rows at all, and the message shows an empty count where the number would be.
  QTest::newRow("never purchased") << Side::Sales << 1 << true << "NEW" << "1" << "该商品库存数为,不能销售出货";
  QTest::newRow("purchase return of the whole stock") << Side::Purchase << 2 << true << "DSJ" << "5" << "";
  QTest::newRow("purchase return of one more") << Side::Purchase << 2 << true << "DSJ" << "6"
                                               << "您录入的采购退货数量6大于该商品现有库存数5，不能采购退货";
  QTest::newRow("purchase return, option off") << Side::Purchase << 2 << false << "DSJ" << "6" << "";
  // Purchases are never checked against the stock.
  QTest::newRow("purchases never tested") << Side::Purchase << 1 << true << "NEW" << "9" << "";
}

void TestAddLine::stockRule() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(bool, fkc);
  QFETCH(QString, code);
  QFETCH(QString, quantity);
  QFETCH(QString, refusal);
  // SOLD: 3 bought, 3 sold.
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "空调"}, {"商品规格", ""}, {"商品编码", "SOLD"},
                           {"入库数量", 3.0}, {"入库日期", "2024-03-01"}});
  seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "空调"}, {"商品规格", ""}, {"商品编码", "SOLD"},
                           {"出库数量", 3.0}, {"出库日期", "2024-03-01"}});
  Entry e = validEntry(side, mode);
  e.code = code;
  // Codes other than DSJ take the product 空调 with no specification, matching the SOLD rows.
  if (code != "DSJ") {
    e.product = "空调";
    e.spec = "";
  }
  e.quantity = quantity;
  e.total = mode == 2 ? "100" : "10000"; // no total check in the way
  auto c = context(side, mode);
  c.fkcflag = fkc;
  const QString before = rowCounts();

  const Result r = addline::add(e, c);

  if (refusal.isEmpty()) {
    QCOMPARE(r.message, mode == 2 ? QString("退货登记成功！")
                                  : QString(side == Side::Sales ? "出货登记成功！" : "进货登记成功！"));
  } else {
    QCOMPARE(r.message, refusal);
    QCOMPARE(rowCounts(), before);
  }
}

// The stock is counted when the button is pressed, so a second sale sees
// the first one.
void TestAddLine::stockCountsLinesJustStored() {
  // The stock is 5; the first sale of 3 leaves 2, so the identical second sale is refused with 2
  // in the message.
  Entry e = validEntry(Side::Sales, 1);
  e.quantity = "3";
  QCOMPARE(addline::add(e, context(Side::Sales, 1)).kind, Kind::Stored);
  QCOMPARE(addline::add(e, context(Side::Sales, 1)).message,
           QString("您录入的出货数量3大于该商品现有库存数2，不能销售出货"));
}

void TestAddLine::returnOffset_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("owed");
  QTest::addColumn<QString>("refusal"); // empty: stored
  QTest::addColumn<QString>("paid");    // the corrected paid-back field after a refusal

  QTest::newRow("offset equal to the debt") << Side::Sales << "100" << "100" << "" << "";
  // Compared after six decimals, 100.0000004 counts as equal to the debt of 100.
  QTest::newRow("equal after six decimals") << Side::Sales << "100" << "100.0000004" << "" << "";
  // An offset of 130 against a debt of 100 is refused, and the 30 above the debt comes back in
  // r.paid for the paid-back field.
  QTest::newRow("offset above the debt")
      << Side::Sales << "130" << "130" << "此记录的欠款金额(抵扣欠款)130大于该客户的累计欠款金额100，系统将自动产生正确的欠款金额"
      << "30";
  QTest::newRow("supplier offset above the debt")
      << Side::Purchase << "130.5" << "130.5"
      << "此记录的欠款金额(抵扣欠款)130.5大于该供货商的累计欠款金额100，系统将自动产生正确的欠款金额" << "30.5";
  // An offset of 0 is never above the debt.
  QTest::newRow("no offset") << Side::Sales << "130" << "0" << "" << "";
}

void TestAddLine::returnOffset() {
  QFETCH(Side, side);
  QFETCH(QString, total);
  QFETCH(QString, owed);
  QFETCH(QString, refusal);
  QFETCH(QString, paid);
  Entry e = validEntry(side, 2);
  e.total = total;
  e.owed = owed;
  e.paid = "0";
  const QString before = rowCounts();

  const Result r = addline::add(e, context(side, 2));

  if (refusal.isEmpty()) {
    QCOMPARE(r.kind, Kind::Stored);
    // An accepted return leaves the paid-back field alone, so r.paid stays empty.
    QVERIFY(!r.paid);
  } else {
    QCOMPARE(r.kind, Kind::Refused);
    QCOMPARE(r.message, refusal);
    QCOMPARE(r.paid, std::optional<QString>(paid));
    QCOMPARE(rowCounts(), before);
  }
  // The partner's debt is read afresh in return mode, also when refused.
  QVERIFY(r.yyqk);
}

void TestAddLine::dateRestriction_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("ggrqright");
  QTest::addColumn<QString>("stored");
  // Entries are dated 2024-03-04, one day before today; with ggrqright on, sales and customer
  // returns store today's date instead.
  QTest::newRow("sale, restricted") << Side::Sales << 1 << true << "2024-03-05";
  QTest::newRow("customer return, restricted") << Side::Sales << 2 << true << "2024-03-05";
  QTest::newRow("sale, free") << Side::Sales << 1 << false << "2024-03-04";
  // Purchases keep the typed date even with ggrqright on.
  QTest::newRow("purchase has no same-day rule") << Side::Purchase << 1 << true << "2024-03-04";
}

void TestAddLine::dateRestriction() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(bool, ggrqright);
  QFETCH(QString, stored);
  auto c = context(side, mode);
  c.ggrqright = ggrqright;
  const Result r = addline::add(validEntry(side, mode), c); // dated yesterday
  QCOMPARE(r.kind, Kind::Stored);
  const bool p = side == Side::Purchase;
  QCOMPARE(row(p ? "yprk" : "ypck", r.lineId).value(p ? "入库日期" : "出库日期").toString(), stored);
}

void TestAddLine::partnerRows_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<int>("added"); // KhGHS rows added with the partner kind
  // The typed name is trimmed before it is looked up and stored.
  QTest::newRow("new customer") << Side::Sales << " 王五 " << "王五" << 1;
  // Only a supplier row exists for this name, so a sale still adds a customer row.
  QTest::newRow("known only as supplier") << Side::Sales << "只供货" << "只供货" << 1;
  QTest::newRow("known customer") << Side::Sales << "老客户" << "老客户" << 0;
  // "ABC" matches the stored "abc", so the lookup ignores letter case and adds no row.
  QTest::newRow("known customer, other letter case") << Side::Sales << "ABC" << "ABC" << 0;
  // A name of blanks stores an empty partner and adds no row.
  QTest::newRow("empty customer") << Side::Sales << "  " << "" << 0;
  QTest::newRow("new supplier") << Side::Purchase << "赵六" << "赵六" << 1;
  QTest::newRow("known supplier") << Side::Purchase << "只供货" << "只供货" << 0;
}

void TestAddLine::partnerRows() {
  QFETCH(Side, side);
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QFETCH(int, added);
  const bool p = side == Side::Purchase;
  const QString kind = p ? "2" : "1";
  Entry e = validEntry(side, 1);
  e.partner = typed;
  const int before = seed::count("KhGHS");

  const Result r = addline::add(e, context(side, 1));

  QCOMPARE(r.kind, Kind::Stored);
  QCOMPARE(row(p ? "yprk" : "ypck", r.lineId).value(p ? "供货商" : "客户").toString(), stored);
  QCOMPARE(seed::count("KhGHS"), before + added);
  // partnerId is non-zero only when a row was added.
  QCOMPARE(r.partnerId != 0, added == 1);
  if (added) {
    // The new KhGHS row must carry the trimmed name and the side's kind; every other column except
    // PeoId and PeoDXTX must be null.
    QSqlQuery q = db::exec("SELECT * FROM KhGHS WHERE PeoId = ?", {r.partnerId});
    QVERIFY(q.next());
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
      const QString col = rec.fieldName(i);
      if (col == "Peocode")
        QCOMPARE(q.value(i).toString(), stored);
      else if (col == "Peotype")
        QCOMPARE(q.value(i).toString(), kind);
      else if (col != "PeoId" && col != "PeoDXTX") // only the name and kind are set
        QVERIFY2(q.value(i).isNull(), qPrintable(col));
    }
  }
}

void TestAddLine::purchaseIdentity_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("cls");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("spec");
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("accepted");
  // DSJ is stored as 电器/电视机; a purchase under that code must name the same class and product,
  // while the specification may differ.
  QTest::newRow("same product") << 1 << "电器" << "电视机" << "39寸" << "DSJ" << true;
  QTest::newRow("same product, new specification") << 1 << "电器" << "电视机" << "42寸" << "DSJ" << true;
  QTest::newRow("another class") << 1 << "家电" << "电视机" << "39寸" << "DSJ" << false;
  QTest::newRow("another name") << 1 << "电器" << "冰箱" << "42寸" << "DSJ" << false;
  QTest::newRow("letter case of the name counts") << 1 << "电器" << "电视机" << "39寸" << "dsj" << true;
  // A code not yet stored accepts any class and name.
  QTest::newRow("new code") << 1 << "家电" << "冰箱" << "" << "BX" << true;
  // The same check runs for purchase returns.
  QTest::newRow("purchase return of another class") << 2 << "家电" << "电视机" << "39寸" << "DSJ" << false;
}

void TestAddLine::purchaseIdentity() {
  QFETCH(int, mode);
  QFETCH(QString, cls);
  QFETCH(QString, name);
  QFETCH(QString, spec);
  QFETCH(QString, code);
  QFETCH(bool, accepted);
  Entry e = validEntry(Side::Purchase, mode);
  e.productClass = cls;
  e.product = name;
  e.spec = spec;
  e.code = code;
  const QString before = rowCounts();

  const Result r = addline::add(e, context(Side::Purchase, mode));

  if (accepted) {
    QCOMPARE(r.kind, Kind::Stored);
    QCOMPARE(row("yprk", r.lineId).value("商品规格").toString(), spec);
  } else {
    QCOMPARE(r.kind, Kind::Refused);
    QCOMPARE(r.box, Box::Plain);
    QCOMPARE(r.message, QString("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可"));
    // clearCode asks the form to empty the code field after this refusal.
    QVERIFY(r.clearCode);
    QCOMPARE(rowCounts(), before);
  }
}

void TestAddLine::returnSigns_data() {
  QTest::addColumn<Side>("side");
  QTest::newRow("customer return") << Side::Sales;
  QTest::newRow("purchase return") << Side::Purchase;
}

void TestAddLine::returnSigns() {
  QFETCH(Side, side);
  const bool p = side == Side::Purchase;
  Entry e = validEntry(side, 2);
  e.quantity = "2";
  e.price = "50";
  e.total = "100";
  // Returns are typed positive: 2 × 50 = 100, with 30 paid back and 70 set off.
  e.paid = "30";
  e.owed = "70";
  e.note = " 破损 ";

  const Result r = addline::add(e, context(side, 2));

  QCOMPARE(r.kind, Kind::Stored);
  const QVariantMap m = row(p ? "yprk" : "ypck", r.lineId);
  // Quantity, total, paid and owed are stored negative; the price stays positive.
  QCOMPARE(m.value(p ? "入库数量" : "出库数量").toDouble(), -2.0);
  QCOMPARE(m.value(p ? "入库单价" : "出库单价").toDouble(), 50.0);
  QCOMPARE(m.value("合计").toDouble(), -100.0);
  QCOMPARE(m.value("已付金额").toDouble(), -30.0);
  QCOMPARE(m.value("欠款金额").toDouble(), -70.0);
  // The note is stored untrimmed, unlike the partner name.
  QCOMPARE(m.value("备注").toString(), QString(" 破损 ")); // the note as typed
  // A line added here carries no document number.
  QVERIFY(m.value("单据号").isNull());
  QCOMPARE(m.value("是否还款").toInt(), 0);
  // The partner owed 100; the return set off 70 of it.
  QCOMPARE(r.ljqk, std::optional<double>(30.0));
  // amounts::partnerDebt must agree with the ljqk that add returned.
  QCOMPARE(amounts::partnerDebt(side, e.partner), 30.0);
}

void TestAddLine::emptyTotalAndPaid() {
  Entry e = validEntry(Side::Sales, 1);
  e.quantity = "3";
  e.price = "2.5";
  // With total and paid empty, the total becomes 3 × 2.5 = 7.5 and paid takes the whole total, so
  // nothing is owed.
  e.total = "";
  e.paid = "";
  e.owed = "0";
  auto c = context(Side::Sales, 1);

  const Result r = addline::add(e, c);

  QCOMPARE(r.kind, Kind::Stored);
  // The filled-in values come back as text for the form.
  QCOMPARE(r.total, std::optional<QString>("7.5"));
  QCOMPARE(r.paid, std::optional<QString>("7.5"));
  const QVariantMap m = row("ypck", r.lineId);
  QCOMPARE(m.value("合计").toDouble(), 7.5);
  QCOMPARE(m.value("已付金额").toDouble(), 7.5);
  QCOMPARE(m.value("欠款金额").toDouble(), 0.0);
  QCOMPARE(r.ljqk, std::optional<double>(0.0)); // nothing owed before or on this line
}

// A total filled in by the rules runs the form's own total change (here: the
// whole return sets off the debt); without it the empty paid-back field is
// no number.
void TestAddLine::emptyTotalInReturnUsesTheFormsChain() {
  Entry e = validEntry(Side::Sales, 2);
  e.quantity = "2";
  e.price = "40";
  e.total = "";
  e.paid = "";
  e.owed = "0";
  auto c = context(Side::Sales, 2);
  const QString before = rowCounts();

  // Without totalWritten the total 2 × 40 = 80 is filled in, but the paid-back field stays empty,
  // so add stops at its number check and stores nothing; the computed total is still returned.
  Result r = addline::add(e, c);
  QCOMPARE(r.kind, Kind::Refused);
  QCOMPARE(r.message, QString("退还客户金额输入有误,应为数字！"));
  QCOMPARE(r.total, std::optional<QString>("80"));
  QCOMPARE(rowCounts(), before);

  QString seenTotal;
  // The callback takes the place of the form's reaction to a total change: it sees the new total,
  // pays nothing back and sets the whole 80 owed.
  c.totalWritten = [&seenTotal](Entry &panel) {
    seenTotal = panel.total;
    panel.paid = "0";
    panel.owed = panel.total;
  };
  r = addline::add(e, c);
  QCOMPARE(seenTotal, QString("80"));
  QCOMPARE(r.kind, Kind::Stored);
  QCOMPARE(r.paid, std::optional<QString>("0"));
  // The offset is stored negative, and the debt of 100 drops to 20.
  QCOMPARE(row("ypck", r.lineId).value("欠款金额").toDouble(), -80.0);
  QCOMPARE(r.ljqk, std::optional<double>(20.0));
}

void TestAddLine::lengthLimits_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("field");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("refusal"); // empty: stored
  // Field values travel as int through the data table and are turned back into Field in the test.
  const int cls = int(Field::ProductClass), spec = int(Field::Spec), code = int(Field::Code),
            partner = int(Field::Partner), clerk = int(Field::Clerk), note = int(Field::Note);
  // Class, specification and code allow 30 characters, partner and clerk 20, and the note 50; each
  // row checks one limit at or just above it.
  QTest::newRow("class of 30") << Side::Purchase << 1 << cls << 30 << "";
  QTest::newRow("class of 31") << Side::Purchase << 1 << cls << 31 << "商品大类最多只能输入30个字，请重新输入";
  QTest::newRow("specification of 31") << Side::Sales << 1 << spec << 31 << "商品规格最多只能输入30个字，请重新输入";
  QTest::newRow("code of 31") << Side::Purchase << 1 << code << 31 << "商品编码最多只能输入30个字，请重新输入";
  QTest::newRow("customer of 20") << Side::Sales << 1 << partner << 20 << "";
  QTest::newRow("customer of 21") << Side::Sales << 1 << partner << 21 << "客户最多只能输入20个字，请重新输入";
  QTest::newRow("supplier of 21") << Side::Purchase << 1 << partner << 21 << "供货商最多只能输入20个字，请重新输入";
  QTest::newRow("return clerk of 21") << Side::Sales << 2 << clerk << 21 << "退货人最多只能输入20个字，请重新输入";
  QTest::newRow("note of 50") << Side::Sales << 1 << note << 50 << "";
  QTest::newRow("note of 51") << Side::Purchase << 2 << note << 51 << "备注最多只能输入50个字，请重新输入";
}

void TestAddLine::lengthLimits() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(int, field);
  QFETCH(int, length);
  QFETCH(QString, refusal);
  const QString text(length, QChar(u'长'));
  Entry e = validEntry(side, mode);
  auto c = context(side, mode);
  // Both flags are off, so a 21-character clerk reaches the length check instead of the clerk
  // restriction, and the stock does not interfere.
  c.ggyhright = false;
  c.fkcflag = false;
  if (side == Side::Purchase)
    e.code = "LONG"; // a code of its own, so a long class is not another product's
  switch (Field(field)) {
  case Field::ProductClass: e.productClass = text; break;
  case Field::Spec: e.spec = text; break;
  case Field::Code: e.code = text; break;
  case Field::Partner: e.partner = "  " + text + " "; break; // the trimmed text counts
  case Field::Clerk: e.clerk = text; break;
  case Field::Note: e.note = text; break;
  default: QFAIL("no such field");
  }
  const QString before = rowCounts();

  const Result r = addline::add(e, c);

  if (refusal.isEmpty()) {
    QCOMPARE(r.kind, Kind::Stored);
  } else {
    QCOMPARE(r.message, refusal);
    // The refusal focuses the field that was too long.
    QCOMPARE(int(r.focus), field);
    QCOMPARE(rowCounts(), before);
  }
}

// The new partner row and the line are stored together or not at all; the
// same entry stores both once the fault is gone.
void TestAddLine::failureStoresNothing_data() {
  QTest::addColumn<Side>("side");
  QTest::newRow("sale") << Side::Sales;
  QTest::newRow("purchase") << Side::Purchase;
}

void TestAddLine::failureStoresNothing() {
  QFETCH(Side, side);
  const Entry e = validEntry(side, 1); // a new partner
  const QString before = rowCounts();
  bool partnerWritten = false;
  // The hook runs inside the store after the new partner row is inserted; it records that the row
  // exists at that moment and then throws, so the test can show that the row is rolled back
  // together with the line.
  addline::setStoreHook([&] {
    partnerWritten = db::scalar("SELECT COUNT(*) FROM KhGHS WHERE Peocode = ?", {e.partner}).toInt() == 1;
    throw Error("数据库出错：磁盘空间不足");
  });

  Result r = addline::add(e, context(side, 1));

  QVERIFY(partnerWritten); // the fault came between the partner row and the line
  QCOMPARE(r.kind, Kind::Refused);
  // The refusal is a fixed prefix followed by the thrown error's text.
  QCOMPARE(r.message, QString("数据处理失败！数据库出错：磁盘空间不足"));
  // A failed store reports no debt.
  QVERIFY(!r.ljqk);
  QCOMPARE(rowCounts(), before);

  // With the hook cleared, the same entry stores both the partner row and the line.
  addline::setStoreHook({});
  r = addline::add(e, context(side, 1));
  QCOMPARE(r.kind, Kind::Stored);
  QVERIFY(r.partnerId > 0);
  QVERIFY(rowCounts() != before);
}

QTEST_GUILESS_MAIN(TestAddLine)
#include "tst_addline.moc"
