// Product look-ups of the entry panels over a seeded database: pick lists and
// typing filters, stock on hand, last price, the sales code look-up and the
// purchase code check.
#include "documents/amounts.h"
#include "documents/productlookup.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"

#include <QtTest>

using namespace productlookup;

namespace {

// One product as the look-ups identify it: class, name, specification and code, in the order
// lineRow writes them into the row.
struct Product {
  QString cls, name, spec, code;
};

// Builds one document line for the purchase table or the sales table; the side picks the quantity,
// price, partner and date column names, so one helper seeds both tables with the same shape.
QVariantMap lineRow(Side side, const Product &p, double qty, const QVariant &price, const QVariant &partner,
                    const QString &date, const QString &djh = {}) {
  const bool b = side == Side::Purchase;
  QVariantMap r{{"商品大类", p.cls},
                {"商品名称", p.name},
                {"商品规格", p.spec},
                {"商品编码", p.code},
                {b ? "入库数量" : "出库数量", qty},
                {b ? "入库单价" : "出库单价", price},
                {b ? "供货商" : "客户", partner},
                {b ? "入库日期" : "出库日期", date}};
  // With an empty djh the 单据号 column is left out of the row, so lines that belong to no batch
  // document carry no document number.
  if (!djh.isEmpty())
    r.insert("单据号", djh);
  return r;
}

// Seeds a purchase line at price 1 with an empty supplier; a negative qty stands for a return to
// the supplier and lowers stock.
void buy(const Product &p, double qty, const QString &djh = {}) {
  seed::insertRow("yprk", lineRow(Side::Purchase, p, qty, 1.0, "", "2024-01-01", djh));
}
// Seeds a sales line dated a day after buy; a negative qty is a customer return and raises stock.
void sell(const Product &p, double qty, const QString &djh = {}) {
  seed::insertRow("ypck", lineRow(Side::Sales, p, qty, 1.0, "", "2024-01-02", djh));
}

// tv39 and tv42 share code DSJ but differ in specification, while tv39b shares tv39's
// specification under code DSJ2, so a look-up has to match code and specification together.
const Product tv39{"电器", "电视机", "39寸", "DSJ"};
const Product tv42{"电器", "电视机", "42寸", "DSJ"};
const Product tv39b{"电器", "电视机", "39寸", "DSJ2"};

} // namespace

// QtTest calls init before and cleanup after each data row, so every row runs on its own program
// folder and a freshly seeded database; no row sees another row's lines.
class TestProductLookup : public QObject {
  Q_OBJECT
private slots:
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
  }
  void cleanup() { m_folder.reset(); }

  void stock_data();
  void stock();
  void stockLabels_data();
  void stockLabels();
  void lastPrices_data();
  void lastPrices();
  void pickLists();
  void pinyinOrder_data();
  void pinyinOrder();
  void typing_data();
  void typing();
  void salesCode_data();
  void salesCode();
  void purchaseHandlers();
  void codeCheck_data();
  void codeCheck();

private:
  // Owns the temporary program folder for one row; cleanup releases it.
  std::unique_ptr<TempProgramFolder> m_folder;
};

// --- stock -------------------------------------------------------------------

void TestProductLookup::stock_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("spec");
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("expected");
  // 10 + 5 − 2 purchased is 13, minus 3 − 1 sold is 2, which leaves 11.
  QTest::newRow("purchases and returns minus sales and returns") << "DSJ" << "39寸" << "panel" << "11";
  QTest::newRow("same code, other spec") << "DSJ" << "42寸" << "panel" << "0";
  // Only tv39b's single purchase counts; tv39's lines share the specification but not the code.
  QTest::newRow("same spec, other code") << "DSJ2" << "39寸" << "panel" << "1";
  QTest::newRow("blanks around the texts") << " DSJ " << " 39寸" << "panel" << "11";
  // bx 2 + BX 3 purchased minus Bx 1 sold gives 4, so codes that differ only in letter case add up
  // as one product.
  QTest::newRow("code in other letter case is the same product") << "bx" << "大" << "panel" << "4";
  QTest::newRow("code in upper case") << "BX" << "大" << "panel" << "4";
  // A product that was only sold gives a negative stock rather than no result.
  QTest::newRow("sold only") << "BG" << "盒" << "panel" << "-2";
  // With no line at all the text is empty, not "0".
  QTest::newRow("no such product") << "DSJ" << "50寸" << "panel" << "";
  // 2.5 + 0.1236 − 1 = 1.6236, shown as 1.624.
  QTest::newRow("three decimals") << "DZ" << "5cm" << "panel" << "1.624";
  // The same 1.00051 purchase shows as "1" under the default options, as "1.001" under panelSpec
  // and as "1.0005" in a batch, so each option set rounds at its own step.
  QTest::newRow("purchased sum to four decimals first") << "LS" << "M3" << "panel" << "1";
  QTest::newRow("purchased sum unrounded") << "LS" << "M3" << "spec" << "1.001";
  // BZ/小 is bought 1 under 杂货 and then 7 under 厨具; the result is 7, not 8 and not the 1 of the
  // line inserted first.
  QTest::newRow("shared code and spec: first class counts") << "BZ" << "小" << "panel" << "7";
  // KONG has 3 bought plus one line with no quantity, and the total is still 3.
  QTest::newRow("quantity missing counts 0") << "KONG" << "空" << "panel" << "3";
  // Default options read only the stored tables: 10 + 3 − 2 − 1 = 10, and the staged rows do not
  // count.
  QTest::newRow("stored lines of every document") << "BI" << "黑" << "panel" << "10";
  // The staged D1 line (4) replaces the stored D1 line (3): 10 + 4 − 2 − 1 = 11; D2's staged 100
  // is left out.
  QTest::newRow("batch purchase counts its staged lines") << "BI" << "黑" << "batchPurchase" << "11";
  // The staged S1 line (5) replaces the stored S1 line (2): 13 − 5 − 1 = 7; S2's staged 50 is left
  // out.
  QTest::newRow("batch sale counts its staged lines") << "BI" << "黑" << "batchSale" << "7";
  QTest::newRow("batch: four decimals") << "LS" << "M3" << "batchSale" << "1.0005";
}

void TestProductLookup::stock() {
  QFETCH(QString, code);
  QFETCH(QString, spec);
  QFETCH(QString, how);
  QFETCH(QString, expected);

  buy(tv39, 10);
  buy(tv39, 5);
  buy(tv39, -2); // return to the supplier
  sell(tv39, 3);
  sell(tv39, -1); // customer return
  buy(tv42, 4);
  sell(tv42, 4);
  buy(tv39b, 1);
  buy({"电器", "冰箱", "大", "bx"}, 2);
  buy({"电器", "冰箱", "大", "BX"}, 3);
  sell({"电器", "冰箱", "大", "Bx"}, 1);
  sell({"食品", "饼干", "盒", "BG"}, 2);
  buy({"五金", "螺丝", "M3", "LS"}, 1.00051);
  buy({"五金", "钉子", "5cm", "DZ"}, 2.5);
  buy({"五金", "钉子", "5cm", "DZ"}, 0.1236);
  sell({"五金", "钉子", "5cm", "DZ"}, 1);
  buy({"杂货", "杯子", "小", "BZ"}, 1);
  buy({"厨具", "杯子", "小", "BZ"}, 7);
  buy({"杂货", "空", "空", "KONG"}, 3);
  // A purchase row with only the product columns, so quantity, price, partner and date are
  // missing.
  seed::insertRow("yprk", {{"商品大类", "杂货"}, {"商品名称", "空"}, {"商品规格", "空"}, {"商品编码", "KONG"}});
  // A batch purchase D1 stored with 3 and staged again with 4; a batch sale S1
  // stored with 2 and staged with 5.
  const Product pen{"文具", "笔", "黑", "BI"};
  buy(pen, 10);
  buy(pen, 3, "D1");
  sell(pen, 2, "S1");
  sell(pen, 1);
  seed::insertRow("ypRktemp", lineRow(Side::Purchase, pen, 4, 1.0, "", "2024-02-01", "D1"));
  // Large staged quantities for the other documents D2 and S2 make any count of them show up
  // plainly in the batch rows.
  seed::insertRow("ypRktemp", lineRow(Side::Purchase, pen, 100, 1.0, "", "2024-02-01", "D2"));
  seed::insertRow("ypcktemp", lineRow(Side::Sales, pen, 5, 1.0, "", "2024-02-01", "S1"));
  seed::insertRow("ypcktemp", lineRow(Side::Sales, pen, 50, 1.0, "", "2024-02-01", "S2"));

  // "panel", or any other text, falls through to the default StockOptions.
  const StockOptions o = how == "spec"            ? StockOptions::panelSpec()
                         : how == "batchPurchase" ? StockOptions::batchPurchase("D1")
                         : how == "batchSale"     ? StockOptions::batchSale("S1")
                                                  : StockOptions{};
  QCOMPARE(stockText(code, spec, o), expected);
}

// The label text puts the stock after "库存数:" and three blanks; above zero it is black, zero or
// below is red, and an empty stock keeps the colour and gives empty text on the purchase side and
// a prompt on the sales side.
void TestProductLookup::stockLabels_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<QString>("stock");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("colour");
  // The enums go into the columns as ints so the data columns use only types QtTest already knows.
  const int P = int(Side::Purchase), S = int(Side::Sales);
  const int black = int(LabelColour::Black), red = int(LabelColour::Red), keep = int(LabelColour::Unchanged);
  QTest::newRow("above 0 black") << P << "11" << "库存数:   11" << black;
  QTest::newRow("small above 0 black") << S << "0.001" << "库存数:   0.001" << black;
  QTest::newRow("0 red") << S << "0" << "库存数:   0" << red;
  QTest::newRow("below 0 red") << P << "-2.5" << "库存数:   -2.5" << red;
  QTest::newRow("no product, purchase: empty") << P << "" << "" << keep;
  QTest::newRow("no product, sales: prompt") << S << "" << "输入商品编码自动显示库存数" << keep;
}

void TestProductLookup::stockLabels() {
  QFETCH(int, side);
  QFETCH(QString, stock);
  QFETCH(QString, text);
  QFETCH(int, colour);
  // The stock is passed as text, the same form stockText returns, so "" stands for a product that
  // has no line.
  const StockLabel l = stockLabel(Side(side), stock);
  QCOMPARE(l.text, text);
  QCOMPARE(int(l.colour), colour);
}

// --- last price --------------------------------------------------------------

void TestProductLookup::lastPrices_data() {
  // Lines of tv39 in id order: "partner;date;price;quantity" (price "null" for
  // none); the same lines go into both tables.
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("expected");
  // 甲 has two priced lines, one line has no partner, and 乙 has the newest date of all.
  const QStringList mixed{"甲;2024-01-01;10;1", "甲;2024-02-01;11;1", ";2024-03-01;9;1", "乙;2024-04-01;8;1"};
  QTest::newRow("newest of the partner") << mixed << "甲" << "11";
  QTest::newRow("partner trimmed") << mixed << " 甲 " << "11";
  // The look-up steps from the partner's newest line, to the newest line without a partner, to the
  // newest line of anyone.
  QTest::newRow("other partner: newest without partner") << mixed << "丙" << "9";
  QTest::newRow("no partner given: newest without partner") << mixed << "" << "9";
  // There is no line without a partner, so the newest line of any partner (乙, 12) gives the price.
  QTest::newRow("no line without partner: newest of any")
      << QStringList{"甲;2024-01-01;10;1", "乙;2024-02-01;12;1"} << "丙" << "12";
  QTest::newRow("partner's letter case ignored") << QStringList{"abc;2024-01-01;5;1", ";2024-02-01;6;1"} << "ABC"
                                                 << "5";
  // The negative quantities (returns) are newer but skipped, for the partner and the no-partner
  // step alike.
  QTest::newRow("returns never give a price")
      << QStringList{"甲;2024-01-01;10;1", "甲;2024-05-01;99;-1", ";2024-06-01;98;-2"} << "甲" << "10";
  QTest::newRow("only returns: no price") << QStringList{"甲;2024-01-01;10;-1"} << "甲" << "";
  // Only negative quantities are skipped; a zero quantity line still gives a price.
  QTest::newRow("quantity 0 counts") << QStringList{"甲;2024-01-01;10;1", "甲;2024-06-01;7;0"} << "甲" << "7";
  QTest::newRow("same day: newest id") << QStringList{"甲;2024-03-01;5;1", "甲;2024-03-01;6;1", "甲;2024-02-01;4;1"}
                                       << "甲" << "6";
  // The moment of day does not outrank id: the later-inserted line at midnight wins over 18:00 of
  // the same day.
  QTest::newRow("same day, date and moment: newest id")
      << QStringList{"甲;2024-03-01 18:00:00;5;1", "甲;2024-03-01;6;1"} << "甲" << "6";
  // Date is compared before id: the first-inserted line is dated later and wins.
  QTest::newRow("later day wins over higher id") << QStringList{"甲;2024-05-01;3;1", "甲;2024-04-01;4;1"} << "甲"
                                                 << "3";
  // The NULL-partner line is newer and priced 20 but does not count as a line without a partner;
  // the empty-partner line gives 9.
  QTest::newRow("NULL partner is not without partner")
      << QStringList{"null;2024-05-01;20;1", ";2024-01-01;9;1"} << "丙" << "9";
  // 甲's only line has no price, so the look-up moves on to the line without a partner.
  QTest::newRow("newest line of a step without price: next step")
      << QStringList{";2024-01-01;9;1", "甲;2024-02-01;null;1"} << "甲" << "9";
  QTest::newRow("no line at all") << QStringList{} << "甲" << "";
}

// Each side seeds only its own table and then runs the look-up on that side, so both purchase and
// sales prices follow the same rules.
void TestProductLookup::lastPrices() {
  QFETCH(QStringList, lines);
  QFETCH(QString, partner);
  QFETCH(QString, expected);
  for (Side side : {Side::Purchase, Side::Sales}) {
    const QString table = side == Side::Purchase ? "yprk" : "ypck";
    // Other products' newer lines must not count.
    seed::insertRow(table, lineRow(side, tv42, 1, 50.0, partner.trimmed(), "2025-01-01"));
    seed::insertRow(table, lineRow(side, tv39b, 1, 51.0, partner.trimmed(), "2025-01-01"));
    for (const QString &l : lines) {
      const QStringList f = l.split(';');
      // "null" in the price field becomes a database NULL rather than 0.
      const QVariant price = f[2] == "null" ? QVariant() : QVariant(f[2].toDouble());
      // "null" in the partner field becomes a NULL partner, which differs from an empty one.
      const QVariant who = f[0] == "null" ? QVariant() : QVariant(f[0]);
      seed::insertRow(table, lineRow(side, tv39, f[3].toDouble(), price, who, f[1]));
    }
    QCOMPARE(priceText(lastPrice(side, "DSJ", "39寸", partner)), expected);
    QCOMPARE(priceText(lastPrice(side, "dsj", "39寸", partner)), expected); // codes compare without case
  }
}

// --- pick lists and typing filters -----------------------------------------------

namespace {

// The classes 100%纯棉, a_b, axb and C:\x hold the LIKE wildcard and escape characters; a_b beside
// axb shows whether "_" is read as a wildcard.
void seedCatalogue() {
  for (const Product &p : {tv39, tv42, tv39b, Product{"电器", "洗衣机", "滚筒", "XYJ"},
                           Product{"电器", "洗衣机", "波轮", "XYJ"}, Product{"电子", "耳机", "白", "EJ"},
                           Product{"食品", "面包机", "小", "MBJ"}, Product{"100%纯棉", "T恤", "L", "TX"},
                           Product{"a_b", "甲", "", "AB"}, Product{"axb", "乙", "", "AXB"},
                           Product{"C:\\x", "丙", "", "CX"}, Product{"TV", "电视机", "139寸", "TVA"},
                           Product{"TV", "电视机", "39寸", "TVB"}})
    buy(p, 1);
  // tv39 gets a second line here, and the lists must still show it once.
  buy(tv39, 1); // a product of several lines is listed once
  // A product that was only sold; the pick lists are built from purchases, so it must not appear.
  sell({"只卖", "从未进货", "", "NONE"}, 1);
}

} // namespace

void TestProductLookup::pickLists() {
  // A fresh database has no product and an empty class list.
  QVERIFY(!anyProduct());
  QVERIFY(classList().isEmpty());
  seedCatalogue();
  QVERIFY(anyProduct());
  // In Chinese order (Chinese names first, in pinyin: dianshiji before
  // xiyiji; then Latin ones), one entry each, purchases only.
  QCOMPARE(classList(), (QStringList{"100%纯棉", "电器", "电子", "食品", "a_b", "axb", "C:\\x", "TV"}));
  QCOMPARE(nameList("电器"), (QStringList{"电视机", "洗衣机"}));
  QCOMPARE(nameList("电器 "), QStringList{}); // the cascade takes texts as they stand
  QCOMPARE(specList("电器", "电视机"), (QStringList{"39寸", "42寸"}));
  // One class, name and specification can carry more than one code.
  QCOMPARE(codeList("电器", "电视机", "39寸"), (QStringList{"DSJ", "DSJ2"}));
  QCOMPARE(codeList("电器", "电视机", "50寸"), QStringList{});
}

void TestProductLookup::pinyinOrder_data() {
  QTest::addColumn<QString>("list");
  // In the order of the Chinese (zh_CN) collation: Chinese names by pinyin,
  // then Latin ones without regard to case.
  QTest::addColumn<QStringList>("names");
  // Latin names in mixed case come after the Chinese ones, in order regardless of case.
  const QStringList people{"阿明", "白云", "陈晨", "李四", "刘备", "王五", "张三", "赵六", "Amy", "bob"};
  QTest::newRow("classes") << "class" << QStringList{"茶叶", "电器", "饮料", "纸品", "Box"};
  // Every class here contains 品, so the typed filter keeps them all and only the order is tested.
  QTest::newRow("class typing filter") << "typedClass" << QStringList{"茶品", "电品", "饮品", "纸品"};
  QTest::newRow("names of a class") << "name" << QStringList{"矮凳", "八仙桌", "沙发", "椅子", "桌子"};
  // One product's specifications read the same on both tabs.
  const QStringList specs{"白色", "黑色", "红色", "紫色", "XL"};
  QTest::newRow("purchase specifications") << "spec" << specs;
  QTest::newRow("sales specifications of a code") << "salesSpec" << specs;
  QTest::newRow("customers") << "customer" << people;
  QTest::newRow("suppliers") << "supplier" << people;
}

// Pick lists and partner lists sort by pinyin, not by code point (张 U+5F20
// comes before 李 U+674E).
void TestProductLookup::pinyinOrder() {
  QFETCH(QString, list);
  QFETCH(QStringList, names);
  // Reversing and then swapping the first and third entries stores the names in an order that is
  // neither the expected one nor its reverse; for A B C D E it inserts C D E B A.
  QStringList stored = names;
  std::reverse(stored.begin(), stored.end());
  std::swap(stored[0], stored[2]);
  for (const QString &n : stored) {
    // Partners sit in KhGHS, where Peotype "1" marks a customer and "2" a supplier.
    if (list == "customer" || list == "supplier")
      seed::insertRow("KhGHS", {{"Peocode", n}, {"Peotype", list == "customer" ? "1" : "2"}});
    else if (list == "name")
      buy({"家具", n, "", n}, 1);
    else if (list == "spec" || list == "salesSpec")
      buy({"家具", "椅子", n, "YZ"}, 1);
    else
      buy({n, "货", "", n}, 1);
  }
  QStringList got;
  if (list == "class")
    got = classList();
  else if (list == "typedClass")
    got = typedClass("品").rows;
  else if (list == "name")
    got = nameList("家具");
  else if (list == "spec")
    got = specList("家具", "椅子");
  else if (list == "salesSpec")
    got = salesCodeChanged("YZ", "").specs;
  else
    got = amounts::partnerList(list == "customer" ? Side::Sales : Side::Purchase);
  QCOMPARE(got, names);
}

// rows is the filtered list, match the index of the row equal to the typed text (-1 for none), and
// next the list of the level below, filled only when a row matches.
void TestProductLookup::typing_data() {
  QTest::addColumn<QString>("level");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("match");
  QTest::addColumn<QStringList>("next");
  QTest::newRow("part of classes") << "class" << "电" << QStringList{"电器", "电子"} << -1 << QStringList{};
  QTest::newRow("whole class: its names") << "class" << "电器" << QStringList{"电器"} << 0
                                          << QStringList{"电视机", "洗衣机"};
  // The filter finds TV without regard to case, but the match needs the text exactly as typed.
  QTest::newRow("class in other case: listed, no match") << "class" << "tv" << QStringList{"TV"} << -1
                                                         << QStringList{};
  // The trailing blank still lists 电器, but the exact match fails.
  QTest::newRow("blank after the class: listed, no match") << "class" << "电器 " << QStringList{"电器"} << -1
                                                           << QStringList{};
  QTest::newRow("% typed is a character") << "class" << "%" << QStringList{"100%纯棉"} << -1 << QStringList{};
  QTest::newRow("_ typed is a character") << "class" << "_" << QStringList{"a_b"} << -1 << QStringList{};
  // The literal a_b matches and brings its name; axb is not listed because "_" is a plain
  // character.
  QTest::newRow("whole class with _") << "class" << "a_b" << QStringList{"a_b"} << 0 << QStringList{"甲"};
  QTest::newRow("backslash typed") << "class" << "\\" << QStringList{"C:\\x"} << -1 << QStringList{};
  QTest::newRow("nothing typed: every class")
      << "class" << "" << QStringList{"100%纯棉", "电器", "电子", "食品", "a_b", "axb", "C:\\x", "TV"} << -1
      << QStringList{};
  QTest::newRow("no class contains it") << "class" << "书" << QStringList{} << -1 << QStringList{};
  // The name filter keeps to class 电器; 耳机 and 面包机 also contain 机 but belong to other classes.
  QTest::newRow("names of the class only") << "name" << "机" << QStringList{"电视机", "洗衣机"} << -1
                                            << QStringList{};
  QTest::newRow("whole name: its specs") << "name" << "洗衣机" << QStringList{"洗衣机"} << 0
                                         << QStringList{"波轮", "滚筒"};
  // 139寸 contains "39" but belongs to class TV, so only 39寸 is listed.
  QTest::newRow("specs of class and name") << "spec" << "39" << QStringList{"39寸"} << -1 << QStringList{};
  QTest::newRow("whole spec: its codes") << "spec" << "39寸" << QStringList{"39寸"} << 0
                                         << QStringList{"DSJ", "DSJ2"};
}

void TestProductLookup::typing() {
  QFETCH(QString, level);
  QFETCH(QString, typed);
  QFETCH(QStringList, rows);
  QFETCH(int, match);
  QFETCH(QStringList, next);
  seedCatalogue();
  const TypedList t = level == "class" ? typedClass(typed)
                      : level == "name" ? typedName("电器", typed)
                                        : typedSpec("电器", "电视机", typed);
  QCOMPARE(t.rows, rows);
  QCOMPARE(t.match, match);
  QCOMPARE(t.next, next);
}

// --- sales code look-up --------------------------------------------------------

void TestProductLookup::salesCode_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("found");
  QTest::addColumn<QString>("cls");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("specs");
  QTest::addColumn<QString>("price");
  QTest::addColumn<bool>("stockRun");
  QTest::addColumn<QString>("stock");
  QTest::addColumn<QString>("label");
  // The first specification 39寸 gives the price 3.5 of its last sale (42寸's later 9.0 is another
  // specification) and a stock of 3 − 1 = 2.
  QTest::newRow("code of two specs") << "DSJ" << true << "电器" << "电视机" << QStringList{"39寸", "42寸"} << "3.5"
                                     << true << "2" << "库存数:   2";
  QTest::newRow("code in other case") << "dsj" << true << "电器" << "电视机" << QStringList{"39寸", "42寸"} << "3.5"
                                      << true << "2" << "库存数:   2";
  QTest::newRow("never sold: no price") << "DSJ2" << true << "电器" << "电视机" << QStringList{"39寸"} << "" << true
                                        << "1" << "库存数:   1";
  // A found code with an empty name returns class and specification but runs no stock look-up.
  QTest::newRow("no name: no stock") << "NN" << true << "杂货" << "" << QStringList{"x"} << "" << false << ""
                                     << "";
  // The trailing blank is kept, so no purchase line matches.
  QTest::newRow("code as typed, not trimmed") << "DSJ " << false << "" << "" << QStringList{} << "" << false << ""
                                              << "";
  // The sales code look-up goes by purchases, so a code that was only sold is not found.
  QTest::newRow("sold, never purchased") << "NONE" << false << "" << "" << QStringList{} << "" << false << "" << "";
}

void TestProductLookup::salesCode() {
  QFETCH(QString, code);
  QFETCH(bool, found);
  QFETCH(QString, cls);
  QFETCH(QString, name);
  QFETCH(QStringList, specs);
  QFETCH(QString, price);
  QFETCH(bool, stockRun);
  QFETCH(QString, stock);
  QFETCH(QString, label);
  buy(tv39, 3);
  buy(tv42, 1);
  buy(tv39b, 1);
  seed::insertRow("ypck", lineRow(Side::Sales, tv39, 1, 3.5, "", "2024-02-01"));
  seed::insertRow("ypck", lineRow(Side::Sales, tv42, 1, 9.0, "", "2024-03-01"));
  buy({"杂货", "", "x", "NN"}, 1);
  sell({"只卖", "从未进货", "", "NONE"}, 1);

  const SalesCode r = salesCodeChanged(code, "");
  QCOMPARE(r.found, found);
  QCOMPARE(r.cls, cls);
  QCOMPARE(r.name, name);
  QCOMPARE(r.specs, specs);
  QCOMPARE(r.first.price, price);
  QCOMPARE(r.first.stockRun, stockRun);
  QCOMPARE(r.first.stock, stock);
  QCOMPARE(r.first.label.text, label);
  // Switching to the first specification must give the same price and stock as the code look-up
  // did.
  if (found) {
    // The specification change gives the same for the first entry.
    const PriceAndStock again = salesSpecChanged(code, specs.first(), name, "");
    QCOMPARE(again.price, r.first.price);
    QCOMPARE(again.stock, r.first.stock);
  }
}

// --- purchase handlers ----------------------------------------------------------

void TestProductLookup::purchaseHandlers() {
  // 39寸 is bought 2 from 甲 at 7.5 and 1 without a supplier at 8.0, then sold 1, so its stock is 2.
  seed::insertRow("yprk", lineRow(Side::Purchase, tv39, 2, 7.5, "甲", "2024-01-01"));
  seed::insertRow("yprk", lineRow(Side::Purchase, tv39, 1, 8.0, "", "2024-02-01"));
  seed::insertRow("yprk", lineRow(Side::Purchase, {"电器", "电视机", "139寸", "DSJ"}, 1, 9.0, "", "2024-02-01"));
  seed::insertRow("yprk", lineRow(Side::Purchase, {"五金", "螺丝", "M3", "LS"}, 1.00051, 1.0, "", "2024-02-01"));
  sell(tv39, 1);

  // Code change: price of the supplier, stock once a name is there.
  PriceAndStock c = purchaseCodeChanged("DSJ", "39寸", "电视机", "甲");
  QCOMPARE(c.price, QString("7.5"));
  QVERIFY(c.stockRun);
  QCOMPARE(c.stock, QString("2"));
  QCOMPARE(c.label, (StockLabel{"库存数:   2", LabelColour::Black}));
  // 乙 never sold this product, so the price falls back to the line without a supplier, 8; with an
  // empty name no stock is looked up.
  c = purchaseCodeChanged("DSJ", "39寸", "", "乙");
  QCOMPARE(c.price, QString("8"));
  QVERIFY(!c.stockRun);
  // No line has 50寸, so price and stock are empty and the label keeps its colour.
  c = purchaseCodeChanged("DSJ", "50寸", "电视机", "");
  QCOMPARE(c.price, QString());
  QCOMPARE(c.stock, QString());
  QCOMPARE(c.label, (StockLabel{"", LabelColour::Unchanged}));

  // Specification change: nothing without name or code.
  SpecChange s = purchaseSpecChanged("电器", "", "39寸", "DSJ", "甲", true);
  QVERIFY(!s.stockRun);
  s = purchaseSpecChanged("电器", "电视机", "39寸", "", "甲", true);
  QVERIFY(!s.stockRun);
  // A typed part of a specification has no stock row: the handler stops.
  s = purchaseSpecChanged("电器", "电视机", "39", "DSJ", "甲", true);
  QVERIFY(s.stockRun);
  QVERIFY(!s.found);
  QCOMPARE(s.label.text, QString());
  QVERIFY(!s.filterRun);
  // A whole one: stock, price, and the filter while typing.
  s = purchaseSpecChanged("电器", "电视机", "39寸", "DSJ", "甲", true);
  QVERIFY(s.found);
  QCOMPARE(s.stock, QString("2"));
  QCOMPARE(s.price, QString("7.5"));
  QVERIFY(s.filterRun);
  QCOMPARE(s.typed.rows, (QStringList{"139寸", "39寸"}));
  QCOMPARE(s.typed.match, 1);
  QCOMPARE(s.typed.next, QStringList{"DSJ"});
  s = purchaseSpecChanged("电器", "电视机", "39寸", "DSJ", "甲", false);
  QVERIFY(s.found);
  QVERIFY(!s.filterRun);
  // Its stock takes the purchased sum unrounded.
  s = purchaseSpecChanged("五金", "螺丝", "M3", "LS", "", false);
  QCOMPARE(s.stock, QString("1.001"));
}

// --- code check on leaving the purchase code ----------------------------------

void TestProductLookup::codeCheck_data() {
  // Purchase lines in id order as "class/name/code".
  QTest::addColumn<QStringList>("lines");
  // taken says whether the code already belongs to a product of another class or name.
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("cls");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("taken");
  const QStringList two{"电器/电视机/DSJ", "电器/电视机/DSJ"};
  QTest::newRow("two lines of another name") << two << "DSJ" << "电器" << "冰箱" << true;
  QTest::newRow("two lines of another class") << two << "DSJ" << "家电" << "电视机" << true;
  QTest::newRow("two lines of this product") << two << "DSJ" << "电器" << "电视机" << false;
  // Blanks around the stored and the typed class, name and code are ignored.
  QTest::newRow("trimmed on both sides") << QStringList{" 电器 /电视机 /DSJ", "电器/电视机/DSJ"} << " DSJ "
                                         << "电器 " << " 电视机" << false;
  // The class compares with letter case (TV is not tv) while the code is found without case.
  QTest::newRow("letter case counts") << QStringList{"TV/电视机/DSJ", "TV/电视机/DSJ"} << "DSJ" << "tv"
                                      << "电视机" << true;
  QTest::newRow("code found without case") << two << "dsj" << "电器" << "冰箱" << true;
  // A code with a single stored line is never reported as taken by this check.
  QTest::newRow("one line: not checked here") << QStringList{"电器/电视机/DSJ"} << "DSJ" << "电器" << "冰箱"
                                              << false;
  // Only the first stored line of the code is compared, so 冰箱 is not refused although the second
  // line is 电视机.
  QTest::newRow("first line decides") << QStringList{"电器/冰箱/DSJ", "电器/电视机/DSJ"} << "DSJ" << "电器"
                                      << "冰箱" << false;
  QTest::newRow("unknown code") << two << "XYZ" << "电器" << "冰箱" << false;
}

void TestProductLookup::codeCheck() {
  QFETCH(QStringList, lines);
  QFETCH(QString, code);
  QFETCH(QString, cls);
  QFETCH(QString, name);
  QFETCH(bool, taken);
  for (const QString &l : lines) {
    const QStringList f = l.split('/');
    // Each scripted line becomes a purchase of 1 with an empty specification.
    buy({f[0], f[1], "", f[2]}, 1);
  }
  QCOMPARE(codeTakenByOther(code, cls, name), taken);
}

// Runs the tests under a core application without windows.
QTEST_GUILESS_MAIN(TestProductLookup)
#include "tst_productlookup.moc"
