// Batch documents without their forms: the two spreads, staging with the
// signs of returns, cell edits, the stock rule of adds, modifies and
// checkout, edits of stored documents and the all-or-nothing save.
#include "documents/batchdoc.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using batchdoc::Cell;
using batchdoc::Checkout;
using batchdoc::Document;
using batchdoc::Result;
using batchdoc::SaveStep;

// These registrations let Side, SaveStep and Cell serve as columns of the data-driven tests
// through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Side)
Q_DECLARE_METATYPE(SaveStep)
Q_DECLARE_METATYPE(Cell)

namespace {

// A fixed date goes into every context, so refusals and saves do not depend on the clock.
const QDate today(2024, 3, 5);

// Writes one yprk row. The paid amount is qty*price - owed, so an owed of 0 means paid in full. A
// negative qty stores a purchase return, as editOfFive does.
void insertPurchase(const QString &cls, const QString &name, const QString &spec, const QString &code, double qty,
                    double price, const QString &supplier = "老供货商", const QString &number = "",
                    double owed = 0) {
  seed::insertRow("yprk", {{"商品大类", cls}, {"商品名称", name}, {"商品规格", spec}, {"商品编码", code},
                           {"入库单价", price}, {"入库数量", qty}, {"合计", qty * price},
                           {"已付金额", qty * price - owed}, {"欠款金额", owed}, {"供货商", supplier},
                           {"入库人", "艾米"}, {"入库日期", "2024-03-01"}, {"单据号", number}, {"备注", ""}});
}

// Writes one ypck row, always for 电视机 39寸 with note "旧". It returns the new row's id, which
// editOfLineWithoutNumber hands to Document::edit.
qint64 insertSale(const QString &code, double qty, double price, const QString &customer, const QString &number,
                  double owed = 0) {
  return seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"},
                                  {"商品编码", code}, {"出库单价", price}, {"出库数量", qty}, {"合计", qty * price},
                                  {"已付金额", qty * price - owed}, {"欠款金额", owed}, {"客户", customer},
                                  {"出库人", "艾米"}, {"出库日期", "2024-03-02"}, {"单据号", number}, {"备注", "旧"}});
}

// 电视机 DSJ/39寸: 10 bought, 洗衣机 XYJ/8kg: 4 bought.
void seedShop() {
  // Stock starts at 10 for DSJ and 4 for XYJ. These are the figures that every stock refusal
  // message below is measured against.
  insertPurchase("电器", "电视机", "39寸", "DSJ", 10, 80);
  insertPurchase("电器", "洗衣机", "8kg", "XYJ", 4, 50);
  // The supplier row gets Peotype "2" and the customer row "1". checkoutSavesTheDocument expects a
  // new customer to be stored with '1'.
  seed::insertRow("KhGHS", {{"Peocode", "老供货商"}, {"Peotype", "2"}});
  seed::insertRow("KhGHS", {{"Peocode", "老客户"}, {"Peotype", "1"}});
}

// Quantity and price stay text, as typed, so rows can pass malformed or signed input. The product
// name and spec follow from the code: only XYJ maps to 洗衣机/8kg.
addline::Entry entry(const QString &code, const QString &qty, const QString &price, Side side = Side::Sales) {
  addline::Entry e;
  e.productClass = "电器";
  e.product = code == "XYJ" ? "洗衣机" : "电视机";
  e.spec = code == "XYJ" ? "8kg" : "39寸";
  e.code = code;
  e.date = "2024-03-04";
  e.quantity = qty;
  e.price = price;
  e.clerk = "艾米";
  Q_UNUSED(side);
  return e;
}

// The clerk matches the one entry() sets, and today is the fixed date. fkcflag is true unless a
// test passes false.
batchdoc::Context context(int mode, bool fkc = true) {
  batchdoc::Context c;
  c.mode = mode;
  c.fkcflag = fkc;
  c.dqyhm = "艾米";
  c.today = today;
  return c;
}

// Amounts are text, as the form sends them. The note "整单" reappears as 备注 on saved lines, which is
// how editStockCountsItsOwnLines and checkoutSavesTheDocument tell a saved line.
batchdoc::CheckoutInput pay(const QString &total, const QString &paid, const QString &partner = "新客户",
                            const QString &owed = "0") {
  batchdoc::CheckoutInput in;
  in.total = total;
  in.paid = paid;
  in.owed = owed;
  in.partner = partner;
  in.note = "整单";
  return in;
}


// The edit of a stored document D1 that takes 5 of 电视机 (10 bought) out (a
// sale, or a purchase return), after a sale of `elsewhere` without number.
Document editOfFive(Side side, double elsewhere) {
  // A sale stores +5 in ypck, while a purchase return stores -5 in yprk. Either way D1 takes 5 of
  // the 10 bought.
  if (side == Side::Sales)
    insertSale("DSJ", 5, 100, "老客户", "D1");
  else
    insertPurchase("电器", "电视机", "39寸", "DSJ", -5, 100, "老供货商", "D1");
  // This line has no number, so it belongs to no document. With elsewhere = 6 the stock becomes 10
  // - 5 - 6 = -1.
  insertSale("DSJ", elsewhere, 100, "老客户", "");
  // Mode 1 opens the sale, mode 2 the purchase return, matching the sign stored above.
  return Document::edit(side, side == Side::Sales ? 1 : 2, "D1");
}

// The tables a save writes, as text, to see that nothing changed.
QString snapshot() {
  // The four tables are joined with '#', so a change in any of them alters the string.
  return seed::dump("yprk") + "#" + seed::dump("ypck") + "#" + seed::dump("KhGHS") + "#" + seed::dump("ypcktemp");
}

// Converts each value to the integer units the spread functions work in, so comparisons are exact
// and never float-based.
QList<qint64> units(const QVariantList &values) {
  QList<qint64> out;
  for (const QVariant &v : values)
    out << batchdoc::units(v.toDouble());
  return out;
}

} // namespace

class TestBatchDoc : public QObject {
  Q_OBJECT
  std::unique_ptr<TempProgramFolder> m_folder;
  // Both members are recreated for each test in init() and released in cleanup(), so no test sees
  // another's folder or messages.
  std::unique_ptr<MessageRecorder> m_rec;

private slots:
  // Runs before each test and each data row. Each one starts from a new database holding only
  // seedShop's purchases and partners.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_rec = std::make_unique<MessageRecorder>();
    seed::freshDatabase();
    seedShop();
  }
  // The save hook is cleared first, so a throwing hook set by failingSaveChangesNothing cannot
  // reach the next row.
  void cleanup() {
    batchdoc::setSaveHook({});
    m_rec.reset();
    m_folder.reset();
  }

  void paidSpread_data();
  void paidSpread();
  void discountSpread_data();
  void discountSpread();
  void stagesWithTheModesSign_data();
  void stagesWithTheModesSign();
  void cellEdits_data();
  void cellEdits();
  void stockRule_data();
  void stockRule();
  void editStockCountsItsOwnLines_data();
  void editStockCountsItsOwnLines();
  void checkoutSavesTheDocument();
  void checkoutRefusals_data();
  void checkoutRefusals();
  void returnQuestionLeavesNoDebtLoop_data();
  void returnQuestionLeavesNoDebtLoop();
  void editKeepsOtherSignAndRefusesSeveralPartners();
  void editOfLineWithoutNumber();
  void failingSaveChangesNothing_data();
  void failingSaveChangesNothing();
  void multiAddAtLastPrice();
  void editTakesWhatItReplaces_data();
  void editTakesWhatItReplaces();
  void untouchedEditKeepsEveryLine_data();
  void untouchedEditKeepsEveryLine();
  void editSpreadsInTheStoredOrder_data();
  void editSpreadsInTheStoredOrder();
  void editKeepsWhatWasPaid_data();
  void editKeepsWhatWasPaid();
};

// --- spreads ----------------------------------------------------------------------------

void TestBatchDoc::paidSpread_data() {
  QTest::addColumn<bool>("returning");
  QTest::addColumn<QVariantList>("totals");
  QTest::addColumn<double>("P");
  QTest::addColumn<QVariantList>("paid");
  QTest::addColumn<QVariantList>("owed");
  // 120 paid is spread from the first line: the 100 is paid in full, the 50 gets the remaining 20,
  // and the 30 gets nothing. That leaves owed 0/30/30.
  QTest::newRow("100/50/30 paid 120") << false << QVariantList{100, 50, 30} << 120.0 << QVariantList{100, 20, 0}
                                      << QVariantList{0, 30, 30};
  // On a return, amounts carry the sign of the totals. The 100 paid back covers -80 fully and -20
  // of -40, leaving -20 owed.
  QTest::newRow("return -80/-40 paid back 100") << true << QVariantList{-80, -40} << 100.0
                                                << QVariantList{-80, -20} << QVariantList{0, -20};
  // In units 0.1 + 0.2 is exactly 0.3, so the last line owes all of its 0.3 with no leftover from
  // float rounding.
  QTest::newRow("0.1/0.2/0.3 paid 0.3") << false << QVariantList{0.1, 0.2, 0.3} << 0.3 << QVariantList{0.1, 0.2, 0}
                                        << QVariantList{0, 0, 0.3};
  QTest::newRow("paid nothing") << false << QVariantList{1.5, 2.25} << 0.0 << QVariantList{0, 0}
                                << QVariantList{1.5, 2.25};
  // With no lines the sum is 0, so 5 is not less than it. The row is not part paid and the result
  // is empty.
  QTest::newRow("zero lines") << false << QVariantList{} << 5.0 << QVariantList{} << QVariantList{};
  // A line discounted to 0 takes none of the paid 50, so all 50 goes to the 90, which still owes
  // 40.
  QTest::newRow("a discounted line of 0") << false << QVariantList{0, 90} << 50.0 << QVariantList{0, 50}
                                          << QVariantList{0, 40};
}

void TestBatchDoc::paidSpread() {
  QFETCH(bool, returning);
  QFETCH(QVariantList, totals);
  QFETCH(double, P);
  QFETCH(QVariantList, paid);
  QFETCH(QVariantList, owed);
  std::vector<qint64> t;
  qint64 sum = 0;
  for (qint64 u : units(totals)) {
    t.push_back(u);
    sum += u;
  }
  const qint64 p = batchdoc::units(P);
  // The document counts as part paid only when p is below the magnitude of the sum. For example,
  // 120 against 180 is part paid, but 5 against an empty document is not.
  const bool partpaid = p < (sum < 0 ? -sum : sum);
  const std::vector<batchdoc::Paid> r = batchdoc::paidSpread(t, p, partpaid, returning);
  QList<qint64> gotPaid, gotOwed;
  qint64 paidSum = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    // Each result line keeps its input total and position, so the loop can index t alongside r.
    QCOMPARE(r[i].total, t[i]);
    QCOMPARE(r[i].paid + r[i].owed, r[i].total); // exactly, in ten-thousandths
    gotPaid << r[i].paid;
    gotOwed << r[i].owed;
    paidSum += r[i].paid;
  }
  QCOMPARE(gotPaid, units(paid));
  QCOMPARE(gotOwed, units(owed));
  // Part paid lines sum to exactly what was paid, negated on a return: -80 + -20 = -100.
  if (partpaid)
    QCOMPARE(paidSum, returning ? -p : p);
  // Without partpaid every line is paid in full.
  const std::vector<batchdoc::Paid> full = batchdoc::paidSpread(t, p, false, returning);
  // Without part payment each line is paid its own total with nothing owed, whatever p was passed.
  for (size_t i = 0; i < full.size(); ++i)
    QCOMPARE(full[i], (batchdoc::Paid{t[i], t[i], 0}));
}

void TestBatchDoc::discountSpread_data() {
  QTest::addColumn<bool>("returning");
  QTest::addColumn<QVariantList>("totals");
  QTest::addColumn<double>("target");
  QTest::addColumn<bool>("refused");
  QTest::addColumn<QVariantList>("after");
  // The 10 taken off comes from the first line onward: 4 drops to 0, then the remaining 6 comes
  // off 96, giving 90.
  QTest::newRow("4/96 to 90") << false << QVariantList{4, 96} << 90.0 << false << QVariantList{0, 90};
  // A target above the lines' sum is refused, and the totals come back unchanged.
  QTest::newRow("110 above 100") << false << QVariantList{4, 96} << 110.0 << true << QVariantList{4, 96};
  QTest::newRow("equal") << false << QVariantList{4, 96} << 100.0 << false << QVariantList{4, 96};
  // The first line alone can absorb the 0.01 discount, so only it changes, to 49.99.
  QTest::newRow("first line large enough") << false << QVariantList{50, 50} << 99.99 << false
                                           << QVariantList{49.99, 50};
  // A return works on magnitudes: -4 goes to 0 and -96 to -90, and the signs are kept.
  QTest::newRow("return -4/-96 to 90") << true << QVariantList{-4, -96} << 90.0 << false << QVariantList{0, -90};
  QTest::newRow("return above") << true << QVariantList{-4, -96} << 100.01 << true << QVariantList{-4, -96};
  QTest::newRow("zero lines, 0") << false << QVariantList{} << 0.0 << false << QVariantList{};
}

void TestBatchDoc::discountSpread() {
  QFETCH(bool, returning);
  QFETCH(QVariantList, totals);
  QFETCH(double, target);
  QFETCH(bool, refused);
  QFETCH(QVariantList, after);
  std::vector<qint64> t;
  for (qint64 u : units(totals))
    t.push_back(u);
  // The target is passed as a positive magnitude even for a return, and the sign of the totals
  // decides the direction.
  const batchdoc::Discount d = batchdoc::discountSpread(t, batchdoc::units(target), returning);
  QCOMPARE(d.refused, refused);
  QCOMPARE(QList<qint64>(d.totals.begin(), d.totals.end()), units(after));
  if (!refused) {
    qint64 sum = 0;
    for (qint64 u : d.totals)
      sum += u;
    // On success the new totals' magnitude must equal the target exactly, in units.
    QCOMPARE(sum < 0 ? -sum : sum, batchdoc::units(target));
  }
}

// --- staging ------------------------------------------------------------------------------

void TestBatchDoc::stagesWithTheModesSign_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::newRow("purchase") << Side::Purchase << 1;
  QTest::newRow("purchase return") << Side::Purchase << 2;
  QTest::newRow("sale") << Side::Sales << 1;
  QTest::newRow("customer return") << Side::Sales << 2;
}

void TestBatchDoc::stagesWithTheModesSign() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  // Every line staged here carries this number. The same number with the other mode is treated as
  // a separate document, as the last check shows.
  Document doc(side, mode, "202403050001A");
  const Result r = doc.add(entry("DSJ", "3", "2"), context(mode, false));
  QVERIFY2(r.stored(), qPrintable(r.message));
  const QList<batchdoc::Line> lines = doc.lines();
  QCOMPARE(lines.size(), 1);
  // Mode 2 is a return, so quantity, total and paid are stored negative. 3 at 2 stages 6 for a
  // sale and -6 for a return. The price stays positive.
  const double s = mode == 2 ? -1 : 1;
  QCOMPARE(lines[0].quantity, 3 * s);
  QCOMPARE(lines[0].price, 2.0);
  QCOMPARE(lines[0].total, 6 * s);
  QCOMPARE(lines[0].paid, 6 * s);
  QCOMPARE(lines[0].owed, 0.0);
  QCOMPARE(lines[0].number, QString("202403050001A"));
  QCOMPARE(doc.total(), 6.0); // shown positive
  // A document of the other sign under the same number lists nothing.
  QVERIFY(Document(side, mode == 2 ? 1 : 2, "202403050001A").lines().isEmpty());
}

void TestBatchDoc::cellEdits_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<Cell>("cell");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("kind");
  QTest::addColumn<double>("quantity");
  QTest::addColumn<double>("total");
  QTest::addColumn<QString>("message"); // of a refusal
  // The kinds are carried as ints because the data column is an int. They are compared back
  // against int(r.kind).
  const int stored = int(Result::Kind::Stored), nothing = int(Result::Kind::Nothing),
            refused = int(Result::Kind::Refused);
  // The line: quantity 1 at 2.5.
  QTest::newRow("quantity 4") << 1 << Cell::Quantity << "4" << stored << 4.0 << 10.0 << "";
  QTest::newRow("price 3") << 1 << Cell::Price << "3" << stored << 1.0 << 3.0 << "";
  // Typing a total keeps the quantity at 1 and the price at whatever the total implies.
  QTest::newRow("total 2") << 1 << Cell::Total << "2" << stored << 1.0 << 2.0 << "";
  // On a sale 1 × 0.125 rounds to two decimals, 0.13.
  QTest::newRow("price 0.125: two decimals, half away from zero")
      << 1 << Cell::Price << "0.125" << stored << 1.0 << 0.13 << "";
  // 0.05 × 2.5 = 0.125, which rounds to 0.13 the same way.
  QTest::newRow("quantity 0.05: 0.125 to 0.13") << 1 << Cell::Quantity << "0.05" << stored << 0.05 << 0.13 << "";
  // A positive quantity typed on a return line is stored negative: -4 × 2.5 = -10.
  QTest::newRow("return quantity 4 stays negative") << 2 << Cell::Quantity << "4" << stored << -4.0 << -10.0 << "";
  QTest::newRow("return total 7 stays negative") << 2 << Cell::Total << "7" << stored << -1.0 << -7.0 << "";
  // On a return the total is not rounded: 1 × 0.333 stays -0.333.
  QTest::newRow("return price 0.333: every decimal kept") << 2 << Cell::Price << "0.333" << stored << -1.0 << -0.333
                                                          << "";
  // 0.2664 × 2.5 = 0.666, kept unrounded and negative.
  QTest::newRow("return quantity 0.2664: every decimal kept")
      << 2 << Cell::Quantity << "0.2664" << stored << -0.2664 << -0.666 << "";
  // On a sale a minus sign in any cell is refused with that cell's message, and the line stays 1
  // at 2.5.
  QTest::newRow("pasted minus quantity") << 1 << Cell::Quantity << "-5" << refused << 1.0 << 2.5
                                         << "出货数量输入有误,应为数字！";
  QTest::newRow("pasted minus price") << 1 << Cell::Price << "-5" << refused << 1.0 << 2.5
                                      << "出货单价输入有误,应为数字！";
  QTest::newRow("pasted minus total") << 1 << Cell::Total << "-5" << refused << 1.0 << 2.5
                                      << "合计输入有误,应为数字！";
  // A return's quantity and total show negative, as stored: left so, they
  // are that return; its price is never negative.
  QTest::newRow("return quantity -2 as shown") << 2 << Cell::Quantity << "-2" << stored << -2.0 << -5.0 << "";
  // Typing a negative total on a return keeps the quantity at -1.
  QTest::newRow("return total -7 as shown") << 2 << Cell::Total << "-7" << stored << -1.0 << -7.0 << "";
  QTest::newRow("return pasted minus price") << 2 << Cell::Price << "-2" << refused << -1.0 << -2.5
                                             << "退货单价输入有误,应为数字！";
  // "-0" is refused too, so a leading minus counts as a minus even when the value is zero.
  QTest::newRow("pasted minus zero") << 1 << Cell::Quantity << "-0" << refused << 1.0 << 2.5
                                     << "出货数量输入有误,应为数字！";
  // Empty text and a lone point give Nothing: no change and no message.
  QTest::newRow("empty") << 1 << Cell::Quantity << "" << nothing << 1.0 << 2.5 << "";
  QTest::newRow("point") << 1 << Cell::Price << "." << nothing << 1.0 << 2.5 << "";
  QTest::newRow("no number") << 1 << Cell::Quantity << "4x" << refused << 1.0 << 2.5 << "出货数量输入有误,应为数字！";
  // 99999999999 has 11 digits, at or beyond the 10000000000 bound the message names.
  QTest::newRow("beyond range") << 1 << Cell::Quantity << "99999999999" << refused << 1.0 << 2.5
                                << "出货数量超出了可以准确计算的范围(绝对值须小于10000000000)，请重新输入";
  // Month 13 is no date, so the date cell refuses it.
  QTest::newRow("no date") << 1 << Cell::Date << "2024-13-01" << refused << 1.0 << 2.5
                           << "出货日期输入有误,应为日期，如2024-03-05";
}

void TestBatchDoc::cellEdits() {
  QFETCH(int, mode);
  QFETCH(Cell, cell);
  QFETCH(QString, text);
  QFETCH(int, kind);
  QFETCH(double, quantity);
  QFETCH(double, total);
  Document doc(Side::Sales, mode, "202403050001A");
  // add reports the staged row's id in lineId. A zero id would mean nothing was staged.
  const qint64 id = doc.add(entry("DSJ", "1", "2.5"), context(mode, false)).lineId;
  QVERIFY(id);
  const batchdoc::Line before = doc.lines().first();
  // previewTotal returns an optional. For an edit that will be stored, its value must equal the
  // total the edit stores. For any other edit it either gives no value or the kind is Nothing.
  if (cell != Cell::Date && kind == int(Result::Kind::Stored))
    QCOMPARE(*doc.previewTotal(before, cell, text), total);
  else if (cell != Cell::Date)
    QVERIFY(!doc.previewTotal(before, cell, text) || kind == int(Result::Kind::Nothing));

  // Unlike the add above, this edit uses the default fkcflag of true.
  const Result r = doc.setCell(id, cell, text, context(mode));
  QCOMPARE(int(r.kind), kind);
  QTEST(r.message, "message");
  const batchdoc::Line after = doc.lines().first();
  QCOMPARE(after.quantity, quantity);
  QCOMPARE(after.total, total);
  // Paid follows the total after every edit, so the line is still paid in full.
  QCOMPARE(after.paid, total);
  QCOMPARE(doc.total(), std::abs(total));
}

// --- stock rule -----------------------------------------------------------------------------

void TestBatchDoc::stockRule_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QString>("road");
  QTest::addColumn<QString>("message"); // of the refusal; empty when saved
  // The first line's 6 leave 4 (10 - 6), so a second 6 is refused at add.
  QTest::newRow("sale: a second line over stock")
      << Side::Sales << "second line" << "您录入的出货数量6大于该商品现有库存数4，不能销售出货";
  QTest::newRow("purchase return: a second line over stock")
      << Side::Purchase << "second line" << "您录入的采购退货数量6大于该商品现有库存数4，不能采购退货";
  // setCell does not check stock. Checkout does, and finds 11 against the 10 in stock, prefixing
  // the refusal with the product it names.
  QTest::newRow("sale: grid edit caught at checkout")
      << Side::Sales << "grid edit"
      << "商品“电视机”(编码DSJ，规格39寸)：您录入的出货数量11大于该商品现有库存数10，不能销售出货";
  QTest::newRow("purchase return: grid edit caught at checkout")
      << Side::Purchase << "grid edit"
      << "商品“电视机”(编码DSJ，规格39寸)：您录入的采购退货数量11大于该商品现有库存数10，不能采购退货";
  // XYJ was bought 4 times, and the 5 typed into its cell is only caught at checkout.
  QTest::newRow("sale: multi-add caught at checkout")
      << Side::Sales << "multi-add" << "商品“洗衣机”(编码XYJ，规格8kg)：您录入的出货数量5大于该商品现有库存数4，不能销售出货";
  // Modifying the line counts its own 6 as available, so 10 against 10 passes.
  QTest::newRow("sale: modify within own quantity") << Side::Sales << "modify same" << "";
  // Moving the line to XYJ gives none of the DSJ 6 to XYJ, so 5 against 4 is refused.
  QTest::newRow("sale: modify to another product gives nothing back")
      << Side::Sales << "modify other" << "修改后该商品的库存数将为负数,此次修改不成功";
  QTest::newRow("sale: within stock saves") << Side::Sales << "within" << "";
}

void TestBatchDoc::stockRule() {
  QFETCH(Side, side);
  QFETCH(QString, road);
  QFETCH(QString, message);
  const int mode = side == Side::Sales ? 1 : 2;
  Document doc(side, mode, "202403050001A");
  const batchdoc::Context ctx = context(mode);
  // The staged 6 leaves 10 - 6 = 4 for every road below.
  const Result first = doc.add(entry("DSJ", "6", "100"), ctx);
  QVERIFY2(first.stored(), qPrintable(first.message));
  QCOMPARE(doc.stockText("DSJ", "39寸"), QString("4")); // the staged line counts

  QString got;
  if (road == "second line") {
    got = doc.add(entry("DSJ", "6", "100"), ctx).message;
  } else if (road == "modify same") {
    const Result r = doc.modify(first.lineId, entry("DSJ", "10", "100"), ctx);
    got = r.message;
  } else if (road == "modify other") {
    got = doc.modify(first.lineId, entry("XYJ", "5", "100"), ctx).message;
  } else {
    if (road == "grid edit")
      QVERIFY(doc.setCell(first.lineId, Cell::Quantity, "11", ctx).stored()); // no check here
    if (road == "multi-add") {
      // The multi-add gives an empty partner and stages one XYJ line, whose id is the last in the
      // list.
      doc.addProducts({{"电器", "洗衣机", "8kg", "XYJ"}}, "", "艾米", "2024-03-04");
      const qint64 id = doc.lines().last().id;
      QVERIFY(doc.setCell(id, Cell::Quantity, "5", ctx).stored());
    }
    // The displayed total is sent as both total and paid, so only the stock check can refuse.
    const QString total = doc.totalText();
    const Checkout c = doc.checkout(pay(total, total), ctx);
    got = c.message;
    // A checkout is saved exactly when no refusal message is expected.
    QCOMPARE(c.kind == Checkout::Kind::Saved, message.isEmpty());
  }
  QCOMPARE(got, message);
}

// A stored document that takes 5 of 电视机 (10 bought) out, and a sale of
// `elsewhere` since, without number. Its own 5 are available to the edit:
// keeping or lowering them is never refused, even with the stock below zero
// now; raising them is refused where the stock would go below zero, and the
// refusal names what may be taken (the 5, or the stock when more).
void TestBatchDoc::editStockCountsItsOwnLines_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<double>("elsewhere");
  QTest::addColumn<QString>("quantity"); // typed over the line; empty: only the note changes
  QTest::addColumn<bool>("modify");      // the quantity through 修改 instead of the grid
  QTest::addColumn<QString>("message");  // of the refusal; empty when saved
  const QString raised = "修改后该商品的库存数将为负数,此次修改不成功";
  // Keeping the 5 is allowed even though the stock is 10 - 5 - 6 = -1.
  QTest::newRow("sale: note only, stock short since") << Side::Sales << 6.0 << "" << false << "";
  QTest::newRow("sale: lowered, stock still short") << Side::Sales << 6.0 << "4.5" << false << "";
  // With 4 left outside D1, the refusal names 5, D1's own quantity, because it is the larger.
  QTest::newRow("sale: raised while short")
      << Side::Sales << 6.0 << "6" << false
      << "商品“电视机”(编码DSJ，规格39寸)：您录入的出货数量6大于该商品现有库存数5，不能销售出货";
  // With only 1 sold elsewhere, 10 - 1 = 9 may be taken, so 9 passes.
  QTest::newRow("sale: raised to the last piece") << Side::Sales << 1.0 << "9" << false << "";
  QTest::newRow("sale: raised one beyond")
      << Side::Sales << 1.0 << "9.5" << false
      << "商品“电视机”(编码DSJ，规格39寸)：您录入的出货数量9.5大于该商品现有库存数9，不能销售出货";
  // Through 修改 the same rule holds: keeping 5 passes, while raising it is refused at once with the
  // modify message rather than at checkout.
  QTest::newRow("sale: modified, quantity kept while short") << Side::Sales << 6.0 << "5" << true << "";
  QTest::newRow("sale: modified, raised while short") << Side::Sales << 6.0 << "5.5" << true << raised;
  QTest::newRow("purchase return: note only, stock short since") << Side::Purchase << 6.0 << "" << false << "";
  QTest::newRow("purchase return: modified, quantity kept while short")
      << Side::Purchase << 6.0 << "5" << true << "";
  QTest::newRow("purchase return: raised while short")
      << Side::Purchase << 6.0 << "6" << false
      << "商品“电视机”(编码DSJ，规格39寸)：您录入的采购退货数量6大于该商品现有库存数5，不能采购退货";
  QTest::newRow("purchase return: modified, raised while short") << Side::Purchase << 6.0 << "5.5" << true << raised;
  // The form shows a return line's quantity as stored, negative.
  QTest::newRow("purchase return: modified, its quantity as shown")
      << Side::Purchase << 6.0 << "-5" << true << "";
  // -5.5 as shown is a raise to 5.5, refused like the positive form.
  QTest::newRow("purchase return: modified, raised as shown") << Side::Purchase << 6.0 << "-5.5" << true << raised;
}

void TestBatchDoc::editStockCountsItsOwnLines() {
  QFETCH(Side, side);
  QFETCH(double, elsewhere);
  QFETCH(QString, quantity);
  QFETCH(bool, modify);
  QFETCH(QString, message);
  const int mode = side == Side::Sales ? 1 : 2;
  Document doc = editOfFive(side, elsewhere);
  const batchdoc::Context ctx = context(mode);
  // The edit lists one line, D1's 5 in the document's own sign.
  const qint64 id = doc.lines().first().id;
  if (modify) {
    // A new price with it: the price is never what the stock looks at.
    const Result r = doc.modify(id, entry("DSJ", quantity, "120"), ctx);
    QCOMPARE(r.message, message);
    // A refused modify ends the row. Its message was already compared, and the line stays as
    // stored.
    if (!r.stored())
      return;
  } else if (!quantity.isEmpty()) {
    QVERIFY(doc.setCell(id, Cell::Quantity, quantity, ctx).stored());
  }
  const QString total = doc.totalText();
  // Paid in full, as typed: the stock alone decides.
  batchdoc::CheckoutInput in = pay(total, total, side == Side::Sales ? "老客户" : "老供货商");
  // paidChosen marks the paid amount as chosen by the user, so the save uses it as sent.
  in.paidChosen = true;
  const Checkout c = doc.checkout(in, ctx);
  QCOMPARE(c.message, message);
  QCOMPARE(c.kind == Checkout::Kind::Saved, message.isEmpty());
  if (!message.isEmpty())
    return;
  // Reads the saved magnitude and note, for example "4.5/整单" or "5.0/整单" for the untouched line,
  // since abs() of a real gives text with one decimal.
  const QString table = side == Side::Sales ? "ypck" : "yprk", qty = side == Side::Sales ? "出库数量" : "入库数量";
  QCOMPARE(db::scalar(QString("SELECT abs(%1) || '/' || 备注 FROM %2 WHERE 单据号 = 'D1'").arg(qty, table)).toString(),
           (quantity.isEmpty() ? QString("5.0") : QString::number(std::abs(quantity.toDouble()), 'f', 1)) + "/整单");
}

// --- checkout -----------------------------------------------------------------------------

void TestBatchDoc::checkoutSavesTheDocument() {
  Document doc(Side::Sales, 1, "202403050001A");
  const batchdoc::Context ctx = context(1);
  // Three lines of 2 at 50, 25 and 15 make 100 + 50 + 30 = 180.
  for (const QString price : {"50", "25", "15"})
    QVERIFY(doc.add(entry("DSJ", "2", price), ctx).stored());
  QCOMPARE(doc.total(), 180.0);
  const int partners = seed::count("KhGHS");

  // The spaces around the partner are trimmed, so the stored customer is "新客户".
  const Checkout c = doc.checkout(pay("180", "120", " 新客户 "), ctx);
  QCOMPARE(c.kind, Checkout::Kind::Saved);
  QVERIFY(c.partpaid);
  QCOMPARE(c.number, QString("202403050001A"));
  QSqlQuery q = db::exec("SELECT 合计, 已付金额, 欠款金额, 客户, 备注, 单据号, 出库数量 FROM ypck WHERE 单据号 = ? ORDER BY ID",
                         {"202403050001A"});
  QList<QVariantList> rows;
  while (q.next())
    rows << QVariantList{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toString(),
                         q.value(4).toString(), q.value(6).toDouble()};
  // 120 paid from the first line: 100 in full, 20 of 50, nothing of 30, which leaves 60 owed in
  // all.
  QCOMPARE(rows, (QList<QVariantList>{{100.0, 100.0, 0.0, "新客户", "整单", 2.0},
                                      {50.0, 20.0, 30.0, "新客户", "整单", 2.0},
                                      {30.0, 0.0, 30.0, "新客户", "整单", 2.0}}));
  // The save empties the staging table once the lines are written.
  QCOMPARE(seed::count("ypcktemp"), 0);
  // An unknown partner gains exactly one row, with Peotype '1' because this is a sale.
  QCOMPARE(seed::count("KhGHS"), partners + 1);
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM KhGHS WHERE Peocode = '新客户' AND Peotype = '1'").toInt(), 1);

  // A second document of the same partner adds no second partner row.
  Document next(Side::Sales, 1, "202403050002B");
  QVERIFY(next.add(entry("XYJ", "1", "9"), ctx).stored());
  // The 60 the first document left owed is this partner's debt as the next document sees it.
  QCOMPARE(next.partnerDebt("新客户"), 60.0);
  // The default partner is again 新客户, and paying 9 in full adds no partner row.
  QCOMPARE(next.checkout(pay("9", "9"), ctx).kind, Checkout::Kind::Saved);
  QCOMPARE(seed::count("KhGHS"), partners + 1);
}

void TestBatchDoc::checkoutRefusals_data() {
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QString>("message");
  QTest::newRow("paid above total") << "100" << "120" << "您录入的已付金额120大于总金额100,请重新录入";
  // The lines add up to 4 + 96 = 100, so a total of 110 is refused.
  QTest::newRow("total above the lines") << "110" << "110"
                                         << "您录入的总金额110不能大于实际该付合计金额100，请重新输入总金额";
  QTest::newRow("paid no number") << "100" << "" << "已付金额输入有误,应为数字！";
  // 1e11 parses as a number but lies beyond the bound.
  QTest::newRow("total beyond range") << "1e11" << "1" << "总金额超出了可以准确计算的范围(绝对值须小于10000000000)，请重新输入";
}

void TestBatchDoc::checkoutRefusals() {
  QFETCH(QString, total);
  QFETCH(QString, paid);
  QFETCH(QString, message);
  Document doc(Side::Sales, 1, "202403050001A");
  // A document with no lines is refused before any amount is read.
  const Checkout empty = doc.checkout(pay("0", "0"), context(1));
  QCOMPARE(empty.message, QString("您尚未选择商品,请重新录入"));
  QVERIFY(doc.add(entry("DSJ", "1", "4"), context(1)).stored());
  QVERIFY(doc.add(entry("DSJ", "1", "96"), context(1)).stored());
  const QString before = snapshot();
  const Checkout c = doc.checkout(pay(total, paid), context(1));
  QCOMPARE(c.kind, Checkout::Kind::Refused);
  QCOMPARE(c.message, message);
  // A refusal writes nothing to any of the four tables.
  QCOMPARE(snapshot(), before);
}

void TestBatchDoc::returnQuestionLeavesNoDebtLoop_data() {
  QTest::addColumn<double>("debt");
  QTest::addColumn<QString>("refund");
  // The partner owes 30 on a return of 50, so 30 is set off against the debt and 20 is proposed as
  // a refund. With a negative debt nothing can be set off, and the whole 50 is proposed.
  QTest::newRow("debt 30") << 30.0 << "20";
  QTest::newRow("negative debt: the whole total") << -15.0 << "50";
}

void TestBatchDoc::returnQuestionLeavesNoDebtLoop() {
  QFETCH(double, debt);
  QFETCH(QString, refund);
  Document doc(Side::Sales, 2, "202403050001A");
  QVERIFY(doc.add(entry("DSJ", "1", "50"), context(2)).stored());
  // The first call sends 0 paid and 50 owed, which triggers the question instead of a save.
  batchdoc::CheckoutInput in = pay("50", "0", "老客户", "50");
  in.yyqk = debt;
  const Checkout q = doc.checkout(in, context(2));
  QCOMPARE(q.kind, Checkout::Kind::Question);
  QCOMPARE(q.paid, refund);
  // Yes writes the refund; the offset that follows is within the debt.
  in.paid = q.paid;
  // The owed amount is recomputed from the total and the accepted refund: 50 - 20 = 30, which
  // stays within the debt.
  in.owed = *batchdoc::owedText(in.total, in.paid);
  const Checkout c = doc.checkout(in, context(2));
  QCOMPARE(c.kind, Checkout::Kind::Saved);
  // A return stores its refund as a negative paid amount.
  QCOMPARE(db::scalar("SELECT 已付金额 FROM ypck WHERE 单据号 = '202403050001A'").toDouble(),
           -refund.toDouble());
}

// --- edits --------------------------------------------------------------------------------

void TestBatchDoc::editKeepsOtherSignAndRefusesSeveralPartners() {
  // D1 holds a sale of 2 and a return of -1. D2 mixes two customers.
  insertSale("DSJ", 2, 10, "老客户", "D1");
  insertSale("DSJ", -1, 10, "老客户", "D1");
  insertSale("DSJ", 1, 10, "张三", "D2");
  insertSale("DSJ", 1, 10, "李四", "D2");

  // An edit of a document with several partners throws, and nothing is staged.
  QVERIFY_THROWS_EXCEPTION(Error, Document::edit(Side::Sales, 1, "D2"));
  QCOMPARE(seed::count("ypcktemp"), 0);

  Document doc = Document::edit(Side::Sales, 1, "D1");
  QCOMPARE(doc.lines().size(), 1);
  QCOMPARE(seed::count("ypcktemp"), 2); // both signs staged
  QCOMPARE(doc.total(), 20.0);
  QVERIFY(doc.setCell(doc.lines().first().id, Cell::Quantity, "3", context(1)).stored());
  // Only the positive line was edited to 3 (30). The saved D1 keeps the -1/-10 return line beside
  // it.
  QCOMPARE(doc.checkout(pay("30", "30", "老客户"), context(1)).kind, Checkout::Kind::Saved);
  QSqlQuery q = db::exec("SELECT 出库数量, 合计 FROM ypck WHERE 单据号 = 'D1' ORDER BY 出库数量");
  QList<double> got;
  while (q.next())
    got << q.value(0).toDouble() << q.value(1).toDouble();
  QCOMPARE(got, (QList<double>{-1, -10, 3, 30}));
  QCOMPARE(seed::count("ypcktemp"), 0);
}

void TestBatchDoc::editOfLineWithoutNumber() {
  // 2 at 10 with 5 owed stores 15 paid. This is the line without a number that the edit opens by
  // id.
  const qint64 id = insertSale("DSJ", 2, 10, "老客户", "", 5);
  const QString stored = seed::dump("ypck");
  {
    // Opened and left without checkout: the line keeps no number.
    Document doc = Document::edit(Side::Sales, 1, "202403050001A", id);
    QCOMPARE(doc.lines().size(), 1);
    QCOMPARE(doc.partnerDebt("老客户"), 0.0); // the line itself is no other document
    QCOMPARE(doc.stockText("DSJ", "39寸"), QString("8")); // counted once
  }
  // Leaving the edit without checkout leaves ypck exactly as dumped.
  QCOMPARE(seed::dump("ypck"), stored);

  Document doc = Document::edit(Side::Sales, 1, "202403050001A", id);
  QCOMPARE(doc.checkout(pay("20", "20", "老客户"), context(1)).kind, Checkout::Kind::Saved);
  // Still one row: the line is renumbered in place, not copied alongside.
  QCOMPARE(seed::count("ypck"), 1);
  QCOMPARE(db::scalar("SELECT 单据号 FROM ypck").toString(), QString("202403050001A"));
  // The 15 it was paid is kept: the 20 sent along was no amount the user chose.
  QCOMPARE(db::scalar("SELECT 欠款金额 FROM ypck").toDouble(), 5.0);
}

// --- atomic save ----------------------------------------------------------------------------

void TestBatchDoc::failingSaveChangesNothing_data() {
  QTest::addColumn<SaveStep>("failAt");
  // Each save step gets its own row, so a failure is injected at every point from the discount
  // through the commit.
  for (auto [name, s] : {std::pair{"discount", SaveStep::Discount}, std::pair{"paid spread", SaveStep::PaidSpread},
                         std::pair{"delete stored", SaveStep::DeleteStored}, std::pair{"insert", SaveStep::Insert},
                         std::pair{"partner", SaveStep::Partner}, std::pair{"staging delete", SaveStep::StagingDelete},
                         std::pair{"commit", SaveStep::Commit}})
    QTest::newRow(name) << s;
}

void TestBatchDoc::failingSaveChangesNothing() {
  QFETCH(SaveStep, failAt);
  // D1 holds 20 and 30. The XYJ 20 added below brings the edit to 70.
  insertSale("DSJ", 2, 10, "老客户", "D1");
  insertSale("DSJ", 1, 30, "老客户", "D1");
  Document doc = Document::edit(Side::Sales, 1, "D1");
  QVERIFY(doc.add(entry("XYJ", "1", "20"), context(1)).stored());
  const QString before = snapshot();
  QList<SaveStep> reached;
  // The hook records each step it reaches and throws at failAt, so the steps up to failAt run and
  // none after.
  batchdoc::setSaveHook([&](SaveStep s) {
    reached << s;
    if (s == failAt)
      throw Error("磁盘已满");
  });
  // A discount (70 of 70... to 60), part paid, a new partner: every step writes.
  batchdoc::CheckoutInput in = pay("60", "40", "新客户");
  in.paidChosen = true;
  const Checkout c = doc.checkout(in, context(1));
  QCOMPARE(c.kind, Checkout::Kind::Refused);
  QCOMPARE(c.message, QString("数据处理失败！磁盘已满"));
  // The last step recorded is the failing one, so the throw really happened at the chosen step.
  QCOMPARE(reached.last(), failAt);
  QCOMPARE(snapshot(), before);
  QCOMPARE(doc.lines().size(), 3); // the form keeps its lines

  batchdoc::setSaveHook({});
  // Once the hook is cleared, the same input saves: 70 discounted to 60 and 40 paid leave 20 owed.
  QCOMPARE(doc.checkout(in, context(1)).kind, Checkout::Kind::Saved);
  QCOMPARE(db::scalar("SELECT round(sum(合计), 4) || '/' || round(sum(已付金额), 4) || '/' || round(sum(欠款金额), 4) "
                      "FROM ypck WHERE 单据号 = 'D1'")
               .toString(),
           QString("60.0/40.0/20.0"));
}

void TestBatchDoc::multiAddAtLastPrice() {
  // An earlier sale at 120 gives DSJ a last price. XYJ was never sold and gets 0.
  insertSale("DSJ", 1, 120, "老客户", "D0");
  Document doc(Side::Sales, 2, "202403050001A");
  const Result r = doc.addProducts({{"电器", "电视机", "39寸", "DSJ"}, {"电器", "洗衣机", "8kg", "XYJ"}}, "老客户",
                                   "艾米", "2024-03-04");
  QVERIFY(r.stored());
  const QList<batchdoc::Line> lines = doc.lines();
  QCOMPARE(lines.size(), 2);
  // Mode 2 is a return, so the added quantity of 1 is staged as -1.
  QCOMPARE(lines[0].quantity, -1.0);
  QCOMPARE(lines[0].price, 120.0);
  QCOMPARE(lines[0].total, -120.0);
  QCOMPARE(lines[1].price, 0.0); // never sold
  // The total is 120 + 0, shown positive.
  QCOMPARE(doc.total(), 120.0);
}

// The stored document takes 5 of 电视机 out; 10 were bought and 6 sold
// since, so 4 are left without it. Every stock check of the edit counts the
// 5 its stored lines took as available: 增加, 修改, the many-product add and
// the grid cell, with checkout's re-check behind the last two.
void TestBatchDoc::editTakesWhatItReplaces_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<QString>("road");
  QTest::addColumn<QString>("message"); // of the refusal; empty when saved
  const QString sale = "您录入的出货数量%1大于该商品现有库存数%2，不能销售出货";
  const QString ret = "您录入的采购退货数量%1大于该商品现有库存数%2，不能采购退货";
  const QString who = "商品“电视机”(编码DSJ，规格39寸)：";
  // Without D1 only 4 are left (10 - 5 - 6). The deleted line's 5 still count as available, so
  // adding 5 again passes.
  QTest::newRow("sale: deleted, the 5 added again") << Side::Sales << "delete, add 5" << "";
  QTest::newRow("sale: lowered to 3, 2 added") << Side::Sales << "lower 3, add 2" << "";
  // 6 is refused, and the message names 5, the larger of D1's 5 and the 4 left.
  QTest::newRow("sale: deleted, 6 added") << Side::Sales << "delete, add 6" << sale.arg(6).arg(5);
  // Lowering to 3 leaves 2 of D1's 5, so an add of 3 is refused against 2.
  QTest::newRow("sale: lowered to 3, 3 added") << Side::Sales << "lower 3, add 3" << sale.arg(3).arg(2);
  QTest::newRow("sale: deleted, picked and typed 5") << Side::Sales << "delete, pick, cell 5" << "";
  // A grid edit is only checked at checkout, which adds the product prefix.
  QTest::newRow("sale: cell 6 at checkout") << Side::Sales << "cell 6" << who + sale.arg(6).arg(5);
  QTest::newRow("sale: modified to 6") << Side::Sales << "modify 6" << "修改后该商品的库存数将为负数,此次修改不成功";
  QTest::newRow("purchase return: deleted, the 5 added again") << Side::Purchase << "delete, add 5" << "";
  QTest::newRow("purchase return: lowered to 3, 2 added") << Side::Purchase << "lower 3, add 2" << "";
  QTest::newRow("purchase return: deleted, 6 added") << Side::Purchase << "delete, add 6" << ret.arg(6).arg(5);
  QTest::newRow("purchase return: deleted, picked and typed 5") << Side::Purchase << "delete, pick, cell 5" << "";
  QTest::newRow("purchase return: cell 6 at checkout") << Side::Purchase << "cell 6" << who + ret.arg(6).arg(5);
}

void TestBatchDoc::editTakesWhatItReplaces() {
  QFETCH(Side, side);
  QFETCH(QString, road);
  QFETCH(QString, message);
  const int mode = side == Side::Sales ? 1 : 2;
  Document doc = editOfFive(side, 6);
  const batchdoc::Context ctx = context(mode);
  const qint64 id = doc.lines().first().id;

  QString got;
  bool stored = true;
  // Keeps only the first refusal. Later steps still run, but they cannot overwrite it, and a
  // refusal skips checkout.
  auto step = [&](const Result &r) {
    if (stored && !r.stored()) {
      stored = false;
      got = r.message;
    }
  };
  if (road.startsWith("delete"))
    step(doc.remove({id}));
  if (road.startsWith("lower"))
    step(doc.modify(id, entry("DSJ", "3", "100"), ctx));
  // The last character of the road is the quantity to add.
  if (road.endsWith("add 5") || road.endsWith("add 6") || road.endsWith("add 2") || road.endsWith("add 3"))
    step(doc.add(entry("DSJ", road.right(1), "100"), ctx));
  if (road.contains("pick")) {
    step(doc.addProducts({{"电器", "电视机", "39寸", "DSJ"}}, "", "艾米", "2024-03-04"));
    // The picked product is staged last, so its id is the last line's.
    step(doc.setCell(doc.lines().last().id, Cell::Quantity, "5", ctx));
  }
  if (road == "cell 6")
    step(doc.setCell(id, Cell::Quantity, "6", ctx));
  if (road == "modify 6")
    step(doc.modify(id, entry("DSJ", "6", "100"), ctx));
  if (stored) {
    const QString total = doc.totalText();
    // Paid in full, as typed: the stock alone decides.
    batchdoc::CheckoutInput in = pay(total, total, side == Side::Sales ? "老客户" : "老供货商");
    in.paidChosen = true;
    const Checkout c = doc.checkout(in, ctx);
    if (c.kind != Checkout::Kind::Saved)
      got = c.message;
  }
  QCOMPARE(got, message);
}

namespace {

// A document of three lines of 1 at 30, 50 and 100, shown by price from the
// highest, 180 with 120 paid: the 100 paid, 20 of the 50, nothing of the 30.
QString storeShownByPrice(Side side, int mode) {
  Document doc(side, mode, "D1");
  const batchdoc::Context ctx = context(mode, false);
  QList<qint64> ids;
  for (const QString price : {"30", "50", "100"})
    ids.prepend(doc.add(entry("DSJ", "1", price), ctx).lineId);
  batchdoc::CheckoutInput in = pay("180", "120", side == Side::Sales ? "老客户" : "老供货商");
  // The order makes the spread pay the 100 first, then 20 of the 50.
  in.order = ids;
  const Checkout c = doc.checkout(in, ctx);
  // Returns the number on a save and the message otherwise, so callers compare the result to "D1".
  return c.kind == Checkout::Kind::Saved ? c.number : c.message;
}

// Every stored column of the document's lines but the id, by id.
QStringList storedLines(Side side, const QString &number) {
  const QString table = side == Side::Sales ? "ypck" : "yprk";
  QSqlQuery q = db::exec(QString("SELECT * FROM %1 WHERE 单据号 = ? ORDER BY ID").arg(table), {number});
  QStringList out;
  while (q.next()) {
    QStringList row;
    // The ID is left out because a save may write new rows. Every other column is compared as
    // name=value text.
    for (int i = 0; i < q.record().count(); ++i)
      if (q.record().fieldName(i).compare("ID", Qt::CaseInsensitive) != 0)
        row << q.record().fieldName(i) + "=" + q.value(i).toString();
    out << row.join('|');
  }
  return out;
}

QStringList amountsOf(Side side, const QString &number) {
  const QString table = side == Side::Sales ? "ypck" : "yprk";
  // Rows come in ID order, which the checks expect to follow the order shown at the save.
  QSqlQuery q = db::exec(QString("SELECT 合计, 已付金额, 欠款金额 FROM %1 WHERE 单据号 = ? ORDER BY ID").arg(table),
                         {number});
  QStringList out;
  while (q.next())
    out << QString("%1/%2/%3").arg(q.value(0).toDouble()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
  return out;
}

} // namespace

// Saved while sorted, part paid; opened again and saved without a change:
// every line keeps every stored value, also where a repayment has since
// paid a line that a spread from the first would not reach.
void TestBatchDoc::untouchedEditKeepsEveryLine_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("repaid");
  QTest::newRow("sale") << Side::Sales << 1 << false;
  QTest::newRow("customer return") << Side::Sales << 2 << false;
  QTest::newRow("purchase") << Side::Purchase << 1 << false;
  QTest::newRow("purchase return") << Side::Purchase << 2 << false;
  QTest::newRow("sale, its last line since repaid 10") << Side::Sales << 1 << true;
}

void TestBatchDoc::untouchedEditKeepsEveryLine() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(bool, repaid);
  const QString number = storeShownByPrice(side, mode);
  QCOMPARE(number, QString("D1"));
  // A return stores every amount negative, so the expected strings are scaled by s.
  const double s = mode == 2 ? -1 : 1;
  QCOMPARE(amountsOf(side, number),
           (QStringList{QString("%1/%1/0").arg(100 * s), QString("%1/%2/%3").arg(50 * s).arg(20 * s).arg(30 * s),
                        QString("%1/0/%1").arg(30 * s)}));
  // Moves 10 of the 30 line's debt to paid, which the 120 spread from the first line would never
  // reach. The update only touches ypck.
  if (repaid)
    db::exec("UPDATE ypck SET 已付金额 = 已付金额 + 10, 欠款金额 = 欠款金额 - 10 WHERE 单据号 = 'D1' AND 合计 = 30");
  const QStringList before = storedLines(side, number);

  Document doc = Document::edit(side, mode, number);
  const batchdoc::Context ctx = context(mode, false);
  // The total and paid sent are exactly what is stored, so the document is unchanged.
  batchdoc::CheckoutInput in = pay(doc.totalText(), numtext::floatToStr(doc.paidSum()),
                                   side == Side::Sales ? "老客户" : "老供货商");
  in.yyqk = 1000; // a return's stored offset is within what the partner owes
  // The lines are sent in the order listed, which is the order stored.
  for (const batchdoc::Line &l : doc.lines())
    in.order << l.id;
  QCOMPARE(doc.checkout(in, ctx).kind, Checkout::Kind::Saved);
  // Every column of every line must match, the repaid 10 included.
  QCOMPARE(storedLines(side, number), before);
}

// An edit that changes the document spreads the paid amount typed from the
// first line again, in the order the document was shown when it was saved.
void TestBatchDoc::editSpreadsInTheStoredOrder_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QStringList>("amounts"); // total/paid/owed by line, in stored order
  QTest::newRow("one line changed: the 50 to 100")
      << "change" << "230" << "120" << QStringList{"100/100/0", "100/20/80", "30/0/30"};
  QTest::newRow("one line added") << "add" << "200" << "120"
                                  << QStringList{"100/100/0", "50/20/30", "30/0/30", "20/0/20"};
  // With the 100 gone, 60 paid covers the 50 and 10 of the 30.
  QTest::newRow("one line deleted: the 100") << "delete" << "80" << "60" << QStringList{"50/50/0", "30/10/20"};
  // The discount of 10 comes off the first line (100 to 90), and 120 paid then covers 90 plus 30
  // of the 50.
  QTest::newRow("discount to 170") << "" << "170" << "120" << QStringList{"90/90/0", "50/30/20", "30/0/30"};
  // 150 paid covers 100 and all of the 50, leaving the 30 owed.
  QTest::newRow("paid raised to 150") << "" << "180" << "150" << QStringList{"100/100/0", "50/50/0", "30/0/30"};
}

void TestBatchDoc::editSpreadsInTheStoredOrder() {
  QFETCH(QString, edit);
  QFETCH(QString, total);
  QFETCH(QString, paid);
  QFETCH(QStringList, amounts);
  QCOMPARE(storeShownByPrice(Side::Sales, 1), QString("D1"));
  Document doc = Document::edit(Side::Sales, 1, "D1");
  const batchdoc::Context ctx = context(1, false);
  const QList<batchdoc::Line> lines = doc.lines();
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines.first().total, 100.0); // listed as shown at the save
  if (edit == "change")
    QVERIFY(doc.setCell(lines[1].id, Cell::Quantity, "2", ctx).stored());
  if (edit == "add")
    QVERIFY(doc.add(entry("DSJ", "1", "20"), ctx).stored());
  if (edit == "delete")
    QVERIFY(doc.remove({lines[0].id}).stored());
  batchdoc::CheckoutInput in = pay(total, paid, "老客户");
  in.paidChosen = true;
  for (const batchdoc::Line &l : doc.lines())
    in.order << l.id;
  QCOMPARE(doc.checkout(in, ctx).kind, Checkout::Kind::Saved);
  QCOMPARE(amountsOf(Side::Sales, "D1"), amounts);
}

// The document of storeShownByPrice, 180 with 120 paid (a return: paid
// back), changed. Unless the user chose the paid amount, the save keeps the
// 120, lowered only to the new total, whatever paid amount the form sends,
// and spreads it in the order shown.
void TestBatchDoc::editKeepsWhatWasPaid_data() {
  QTest::addColumn<Side>("side");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("paid"); // sent with the checkout
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<QStringList>("amounts"); // total/paid/owed by line, magnitudes
  for (const auto &[kind, side, mode] : {std::tuple{"sale", Side::Sales, 1}, std::tuple{"customer return", Side::Sales, 2},
                                          std::tuple{"purchase", Side::Purchase, 1},
                                          std::tuple{"purchase return", Side::Purchase, 2}}) {
    auto row = [&](const char *name) -> QTestData & {
      return QTest::newRow(qPrintable(QString("%1: %2").arg(kind, name))) << side << mode;
    };
    // The 200 is not chosen, so the stored 120 is kept: 100, 20 of 50, nothing of 30, and the new
    // 20 fully owed.
    row("a line added, the total sent as paid") << "add" << "200" << false
                                                << QStringList{"100/100/0", "50/20/30", "30/0/30", "20/0/20"};
    // The total drops to 80, below 120, so paid is lowered to 80 and every line is paid.
    row("the 100 deleted, the total sent as paid") << "delete" << "80" << false << QStringList{"50/50/0", "30/30/0"};
    // A chosen 60 is spread as sent: the 50, then 10 of the 30.
    row("the 100 deleted, 60 chosen") << "delete" << "60" << true << QStringList{"50/50/0", "30/10/20"};
    // A chosen 200 pays every line in full.
    row("a line added, 200 chosen") << "add" << "200" << true
                                    << QStringList{"100/100/0", "50/50/0", "30/30/0", "20/20/0"};
  }
}

void TestBatchDoc::editKeepsWhatWasPaid() {
  QFETCH(Side, side);
  QFETCH(int, mode);
  QFETCH(QString, edit);
  QFETCH(QString, paid);
  QFETCH(bool, chosen);
  QFETCH(QStringList, amounts);
  QCOMPARE(storeShownByPrice(side, mode), QString("D1"));
  Document doc = Document::edit(side, mode, "D1");
  const batchdoc::Context ctx = context(mode, false);
  // The stored paid amount comes back as a magnitude, 120, for returns too.
  QCOMPARE(doc.storedPaid().value_or(-1), 120.0);
  if (edit == "add")
    QVERIFY(doc.add(entry("DSJ", "1", "20"), ctx).stored());
  else
    QVERIFY(doc.remove({doc.lines().first().id}).stored());
  batchdoc::CheckoutInput in = pay(doc.totalText(), paid, side == Side::Sales ? "老客户" : "老供货商");
  in.paidChosen = chosen;
  in.yyqk = 1000; // a return may set off all it does not pay back
  for (const batchdoc::Line &l : doc.lines())
    in.order << l.id;
  // What the save will store, as the form's grid shows it beforehand.
  const std::optional<std::vector<batchdoc::Planned>> planned = doc.planned(in);
  QVERIFY(planned);
  QStringList shown;
  for (const batchdoc::Planned &p : *planned)
    shown << QString("%1/%2/%3").arg(std::abs(p.total)).arg(std::abs(p.paid)).arg(std::abs(p.owed));
  QCOMPARE(shown, amounts);
  QCOMPARE(doc.checkout(in, ctx).kind, Checkout::Kind::Saved);
  QStringList stored;
  for (const QString &a : amountsOf(side, "D1"))
    stored << a.split('/').replaceInStrings("-", "").join('/');
  QCOMPARE(stored, amounts);
}

// Runs without a GUI application object, since these tests use no forms.
QTEST_GUILESS_MAIN(TestBatchDoc)
#include "tst_batchdoc.moc"
