// The fifteen default templates over a seeded shop: each holds the memos the
// prints fill by name, binds only fields its rows have (the list statements
// of the tabs, the stock and profit columns, the debt and profit tables),
// lays its texts out inside the paper, and prints sums that are the data's.
#include "documents/recordlists.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/report/reporttemplates.h"
#include "support/fixtures.h"

#include <QtTest>

namespace {

// The templates' own expressions name their dataset RMDBDataSet1, as the memo texts checked in
// documentCorrectionsAreAlreadyMade show. Each link must be added under exactly this name for
// those expressions to resolve against it.
const QString link1 = QStringLiteral("RMDBDataSet1");
const QString link2 = QStringLiteral("RMDBDataSet2");

// Every template must hold these three memos, because templates() writes their text before it
// prepares the report.
const QStringList headerMemos = {QStringLiteral("mcaption"), QStringLiteral("mcaption1"), QStringLiteral("mkdr")};
// These are required only of the list and document templates, through the lists and docs sets
// built in templates_data.
const QStringList debtMemos = {QStringLiteral("mwqqk"), QStringLiteral("Mljqk")};
// These are required only of the four document templates, which take the docs set.
const QStringList documentMemos = {QStringLiteral("kdr"), QStringLiteral("MDJH"), QStringLiteral("MMDJH"),
                                   QStringLiteral("KDRQ")};

// Stock and profit keys: caption, value and total memos.
QStringList family(const QStringList &keys) {
  QStringList out;
  for (const QString &k : keys)
    out << k << QStringLiteral("v") + k << QStringLiteral("hj") + k;
  return out;
}

// A few products bought from two suppliers and sold to three customers,
// with returns on both sides and one customer in KhGHS.
void seedShop() {
  struct P {
    const char *cls, *name, *spec, *code;
  };
  const P products[] = {{"饮料", "商品甲", "500ml", "A001"}, {"饮料", "商品乙", "1L", "A002"}, {"零食", "商品丙", "袋", "B001"}};
  const QStringList customers = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
  const QStringList suppliers = {QStringLiteral("甲供货商"), QStringLiteral("乙供货商")};
  // n runs on across all products, from 0 to 23. It drives prices and the turn of suppliers and
  // customers, so each product's rows spread over several parties.
  int n = 0;
  for (const P &p : products) {
    // Each product gets eight purchase rows and eight sale rows. The last of each eight, where i
    // is 7, is a return.
    for (int i = 0; i < 8; ++i, ++n) {
      // A return row carries a negative quantity. Both the mode-2 list statements and the return
      // documents, which sum rows with a quantity below zero, depend on these rows existing.
      const bool ret = i == 7;
      // Ordinary purchases take quantities 10 to 16; a return takes -1.
      const double qty = ret ? -1 : 10 + i;
      // The purchase price cycles through 2.5, 3.5 and 4.5 as n runs; for example, n = 4 gives 2.5
      // + 1 = 3.5.
      const double price = 2.5 + n % 3;
      const double total = qty * price;
      // A return is fully paid. Other rows fall short by (i % 3) * 1.5: i = 1 leaves 1.5 owed and
      // i = 3 leaves none. The owed rows are what the debt links select.
      const double paid = ret ? total : total - (i % 3) * 1.5;
      seed::insertRow(QStringLiteral("yprk"), {{"商品大类", p.cls}, {"商品名称", p.name}, {"商品规格", p.spec},
                                               {"商品编码", p.code}, {"入库数量", qty}, {"入库单价", price},
                                               {"合计", total}, {"已付金额", paid}, {"欠款金额", total - paid},
                                               {"供货商", suppliers[n % 2]}, {"入库人", "超级用户"},
                                               {"入库日期", QStringLiteral("2026-12-%1").arg(1 + i, 2, 10, QChar('0'))},
                                               {"单据号", QStringLiteral("202612%1").arg(n, 6, 10, QChar('0'))}, {"备注", ""}});
      // Sales take quantities 3 to 9, and a return takes -2. The sale price cycles from 6 to 9
      // through n % 4.
      const double sqty = ret ? -2 : 3 + i;
      const double sprice = 6 + n % 4;
      const double stotal = sqty * sprice;
      // Odd i leaves 4 owed on a sale. The seller alternates with the parity of n, so the staff
      // grouping in YGLR has two groups. The document number is left empty.
      const double spaid = ret ? stotal : stotal - (i % 2) * 4;
      seed::insertRow(QStringLiteral("ypck"), {{"商品大类", p.cls}, {"商品名称", p.name}, {"商品规格", p.spec},
                                               {"商品编码", p.code}, {"出库数量", sqty}, {"出库单价", sprice},
                                               {"合计", stotal}, {"已付金额", spaid}, {"欠款金额", stotal - spaid},
                                               {"客户", customers[n % 3]}, {"出库人", n % 2 ? "小王" : "超级用户"},
                                               {"出库日期", QStringLiteral("2026-12-%1").arg(1 + i, 2, 10, QChar('0'))},
                                               {"单据号", QString()}, {"备注", "备注" + QString::number(n)}});
    }
  }
  // Only 张三 (type "1") and 甲供货商 (type "2") have contact rows. The customer profit join therefore
  // leaves the other customers' contacts null, and the list rows' second link filters these rows
  // by type.
  seed::insertRow(QStringLiteral("KhGHS"), {{"Peocode", "张三"}, {"Peotype", "1"}, {"PeoTel", "010-12345678"},
                                            {"PeoAddr", "北京路1号"}});
  seed::insertRow(QStringLiteral("KhGHS"), {{"Peocode", "甲供货商"}, {"Peotype", "2"}, {"PeoTel", "020-1234"}});
}

// The tab's own list statement is reused here, so each template is printed from the columns that
// the tab actually produces.
QString listSql(Side side, int mode) {
  ListOptions o;
  o.side = side;
  o.mode = mode;
  return listStatement(o).sql;
}

// The stock and profit columns of the stock tab, over all time.
const char *stockSql = R"(
select p.商品大类, p.商品名称, p.商品规格, p.商品编码,
  round(coalesce(r.q, 0), 4) as 累计进货数量, round(coalesce(r.q, 0), 4) as 进货数量,
  round(coalesce(r.a, 0), 3) as 累计进货金额, round(coalesce(r.a, 0), 3) as 进货金额,
  round(coalesce(c.q, 0), 4) as 累计出货数量, round(coalesce(c.q, 0), 4) as 出货数量,
  round(coalesce(c.a, 0), 3) as 累计出货金额, round(coalesce(c.a, 0), 3) as 出货金额,
  round(coalesce(r.q, 0) - coalesce(c.q, 0), 3) as 当前库存数, round(coalesce(r.q, 0) - coalesce(c.q, 0), 4) as 库存数,
  round((coalesce(r.q, 0) - coalesce(c.q, 0)) * r.a / r.q, 2) as 当前库存金额,
  round((coalesce(r.q, 0) - coalesce(c.q, 0)) * r.a / r.q, 2) as 库存金额,
  ' ' || (round((coalesce(c.a, 0) - coalesce(c.q, 0) * r.a / r.q) / abs(c.a), 3) * 100) || '%' as 利润率,
  round(r.a / r.q, 2) as 单件成本, coalesce(c.q, 0) * r.a / r.q as 销售成本, coalesce(c.q, 0) * r.a / r.q as 累计销售成本,
  coalesce(c.a, 0) - coalesce(c.q, 0) * r.a / r.q as 累计利润, coalesce(c.a, 0) - coalesce(c.q, 0) * r.a / r.q as 利润
from (select 商品大类, 商品名称, 商品规格, 商品编码 from yprk group by 1, 2, 3, 4) p
left join (select 商品编码, 商品规格, sum(入库数量) q, sum(合计) a from yprk group by 1, 2) r
  on r.商品编码 = p.商品编码 and r.商品规格 = p.商品规格
left join (select 商品编码, 商品规格, sum(出库数量) q, sum(合计) a from ypck group by 1, 2) c
  on c.商品编码 = p.商品编码 and c.商品规格 = p.商品规格
order by p.商品大类)";

// Debt totals and owed lines, as the debt statistics read them.
void linkDebts(Report &r, bool purchase) {
  // The party column is 供货商 on purchases (yprk) and 客户 on sales (ypck).
  const QString party = purchase ? QStringLiteral("供货商") : QStringLiteral("客户");
  const QString table = purchase ? QStringLiteral("yprk") : QStringLiteral("ypck");
  // io is the prefix of the source columns and w is the prefix they are renamed to. For a
  // purchase, 入库日期 becomes 进货日期.
  const QString w = purchase ? QStringLiteral("进货") : QStringLiteral("出货");
  const QString io = purchase ? QStringLiteral("入库") : QStringLiteral("出库");
  // The master holds per-party totals. The inner where keeps only owed lines, and the outer where
  // drops any party whose owed sum rounds to zero.
  ReportDataLink *m = r.addDataLink(link1);
  m->setQuery(QStringLiteral("select * from (select %1, round(sum(合计), 4) as 合计, round(sum(已付金额), 4) as 已付金额, "
                             "round(sum(欠款金额), 4) as 欠款金额 from %2 where 欠款金额 <> 0 group by %1) where 欠款金额 <> 0")
                  .arg(party, table));
  // The detail holds the owed lines themselves, newest id first, and is tied to the master on the
  // party column of both.
  ReportDataLink *d = r.addDataLink(link2);
  d->setQuery(QStringLiteral("select %1, %4日期 as %3日期, 商品大类, 商品名称, 商品规格, 商品编码, %4数量 as %3数量, "
                             "%4单价 as %3单价, 合计, 已付金额, 欠款金额, %4人 as %3人, 单据号, 备注 from %2 "
                             "where 欠款金额 <> 0 order by id desc")
                  .arg(party, table, w, io));
  d->setMaster(m, party, party);
}

// Customer profit or staff performance tables, costed at the average
// purchase price.
void linkProfit(Report &r, bool staff) {
  // The average purchase price of a product, matched on code and spec. It correlates to an outer
  // table aliased c, so each query that embeds it names ypck as c. For example, purchases
  // totalling 100 over a quantity of 40 give a cost of 2.5.
  const QString cost = QStringLiteral("(select sum(合计) / sum(入库数量) from yprk r where r.商品编码 = c.商品编码 "
                                      "and r.商品规格 = c.商品规格)");
  ReportDataLink *m = r.addDataLink(link1);
  ReportDataLink *d = r.addDataLink(link2);
  if (staff) {
    // Staff rows group sales by seller, in descending order of seller, and carry an empty 员工名
    // column. The detail is tied to the master on 员工.
    m->setQuery(QStringLiteral("select 出库人 as 员工, round(sum(出库数量), 3) as 销售数量合计, round(sum(合计), 3) as 销售金额合计, "
                               "sum(出库数量 * %1) as 销售成本, sum(合计 - 出库数量 * %1) as 员工利润, '' as 员工名 "
                               "from ypck c group by 出库人 order by 出库人 desc").arg(cost));
    d->setQuery(QStringLiteral("select 出库人 as 员工, 商品大类, 商品名称, 商品规格, 商品编码, 出库日期 as 出货日期, 出库数量 as 出货数量, "
                               "出库单价 as 出货单价, 合计 as 出货合计, %1 as 单件成本, %1 * 出库数量 as 销售成本, "
                               "合计 - %1 * 出库数量 as 利润, 已付金额, 欠款金额, 客户, 备注 from ypck c order by 出库日期 desc").arg(cost));
    d->setMaster(m, QStringLiteral("员工"), QStringLiteral("员工"));
  } else {
    // The left join keeps customers that have no type-1 contact row, leaving their contact columns
    // null. Customers are ordered by profit, highest first.
    m->setQuery(QStringLiteral("select k.客户, k.销售数量合计, k.销售金额合计, k.销售成本, k.客户利润, g.PeoTel as 联系电话, "
                               "g.Peomobil as 手机, g.PeoCompanyname as 公司名, g.PeoAddr as 地址 from (select 客户, "
                               "round(sum(出库数量), 3) as 销售数量合计, round(sum(合计), 3) as 销售金额合计, "
                               "sum(出库数量 * %1) as 销售成本, sum(合计 - 出库数量 * %1) as 客户利润 from ypck c group by 客户) k "
                               "left join (select * from khghs where peotype = '1') g on k.客户 = g.peocode "
                               "order by 客户利润 desc").arg(cost));
    d->setQuery(QStringLiteral("select 客户, 商品大类, 商品名称, 商品规格, 商品编码, 出库日期 as 出货日期, 出库数量 as 出货数量, "
                               "出库单价 as 出货单价, 合计 as 出货合计, %1 as 单件成本, %1 * 出库数量 as 销售成本, "
                               "合计 - %1 * 出库数量 as 利润, 已付金额, 欠款金额, 出库人 as 出货人, 备注 from ypck c "
                               "order by 出库日期 desc").arg(cost));
    d->setMaster(m, QStringLiteral("客户"), QStringLiteral("客户"));
  }
}

// Returns the query's scalar result as a double, used to compare printed totals.
double sqlDouble(const QString &sql) { return db::scalar(sql).toDouble(); }

} // namespace

class TstDefaultTemplates : public QObject {
  Q_OBJECT

private slots:
  void templates_data();
  void templates();
  void documentCorrectionsAreAlreadyMade();
};

void TstDefaultTemplates::templates_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("title");      // the template's own mcaption
  QTest::addColumn<QStringList>("memos");  // memos the prints find by name
  QTest::addColumn<QString>("rows");       // how the data links are made
  QTest::addColumn<QString>("totalMemo");  // a memo printing a total ...
  QTest::addColumn<QString>("totalSql");   // ... that equals this sum

  // List templates need the header and debt memos; the document templates also need the four
  // document memos.
  const QStringList lists = headerMemos + debtMemos;
  const QStringList docs = headerMemos + debtMemos + documentMemos;
  // An empty totalMemo skips the total check. xsbb must also hold Memo9, whose text the second
  // test compares.
  QTest::newRow("xsbb") << "xsbb.chm" << "销售出货报表" << lists + QStringList{"Memo9"} << "sales1" << ""
                        << "";
  QTest::newRow("xsthbb") << "xsthbb.chm" << "销售退货报表" << lists << "sales2" << "" << "";
  QTest::newRow("cgbb") << "cgbb.chm" << "采购进货报表" << lists << "purchase1" << "" << "";
  QTest::newRow("cgthbb") << "cgthbb.chm" << "采购退货报表" << lists << "purchase2" << "" << "";
  // For kcck, the total stock count must equal all purchased quantity minus all sold quantity,
  // returns included.
  QTest::newRow("kcck") << "kcck.chm" << "库存查看报表" << headerMemos + family({"jhs", "chs", "kcs"}) << "stock"
                        << "hjkcs" << "select (select sum(入库数量) from yprk) - (select sum(出库数量) from ypck)";
  QTest::newRow("splr") << "splr.chm" << "商品利润报表"
                        << headerMemos + family({"jhs", "jhje", "chs", "chje", "kcs", "kcje", "lr"}) << "stock"
                        << "hjchje" << "select sum(合计) from ypck";
  QTest::newRow("splrcb") << "splrcb.chm" << "商品利润报表"
                          << headerMemos + family({"jhs", "jhje", "chs", "chje", "kcs", "kcje", "lr", "xscb"})
                          << "stock" << "hjjhje" << "select sum(合计) from yprk";
  // XSDJ additionally needs the memos whose contents documentCorrectionsAreAlreadyMade checks. Its
  // hj total counts only non-return sales.
  QTest::newRow("XSDJ") << "XSDJ.chm" << "商品销售单"
                        << docs + QStringList{"Memo19", "hj", "Memo32", "Memo26", "Memo48", "Memo30", "Memo33", "Memo22"}
                        << "sales1" << "hj" << "select sum(合计) from ypck where 出库数量 >= 0";
  // The return documents compare the absolute sum of the negative rows. With the seed this is
  // three returns of -2 units on the sales side.
  QTest::newRow("XSTHDJ") << "XSTHDJ.chm" << "商品销售退货单" << docs << "sales2" << "hj"
                          << "select sum(abs(合计)) from ypck where 出库数量 < 0";
  QTest::newRow("CGDJ") << "CGDJ.chm" << "商品采购单" << docs << "purchase1" << "hj"
                        << "select sum(合计) from yprk where 入库数量 >= 0";
  QTest::newRow("CGTHDJ") << "CGTHDJ.chm" << "商品采购退货单" << docs << "purchase2" << "hj"
                          << "select sum(abs(合计)) from yprk where 入库数量 < 0";
  // The debt and profit templates are checked only for the header memos; they have no total check.
  QTest::newRow("KHQK") << "KHQK.chm" << "销售出货应收（欠款）报表" << headerMemos << "debtsales" << "" << "";
  QTest::newRow("GHSQK") << "GHSQK.chm" << "采购进货应付（欠款）报表" << headerMemos << "debtpurchase" << "" << "";
  QTest::newRow("KHLR") << "KHLR.chm" << "客户利润" << headerMemos << "profitcustomer" << "" << "";
  QTest::newRow("YGLR") << "YGLR.chm" << "员工销售业绩(利润)" << headerMemos << "profitstaff" << "" << "";
}

void TstDefaultTemplates::templates() {
  QFETCH(QString, name);
  QFETCH(QString, title);
  QFETCH(QStringList, memos);
  QFETCH(QString, rows);
  QFETCH(QString, totalMemo);
  QFETCH(QString, totalSql);
  // The folder must be created before loadTemplate, whose file is then expected to exist inside
  // it.
  TempProgramFolder folder;
  // Each data row starts from a fresh database seeded with the same shop.
  seed::freshDatabase();
  seedShop();

  Report r;
  QVERIFY(reporttemplates::loadTemplate(r, name));
  QVERIFY(QFile::exists(folder.file(name))); // installed beside the program
  QCOMPARE(r.memoText(QStringLiteral("mcaption")), title);
  for (const QString &m : memos)
    QVERIFY2(r.findMemo(m), qPrintable(name + ": no memo " + m));
  // If two memos shared a name, findMemo could return only one object for that name, so the other
  // memo would fail this identity check.
  for (const auto &b : r.bands())
    for (const auto &m : b->memos())
      QVERIFY2(r.findMemo(m->name) == m.get(), qPrintable(name + ": memo name used twice: " + m->name));

  // The rows the print links, named as the tabs' statements name them.
  const bool sales = rows.startsWith(QLatin1String("sales"));
  // Rows such as "sales2" take the sales side in mode 2, and any other rows take mode 1. The
  // second link receives the KhGHS rows of type 1 for sales or 2 for purchases, as a bound
  // parameter.
  if (sales || rows.startsWith(QLatin1String("purchase"))) {
    r.addDataLink(link1)->setQuery(listSql(sales ? Side::Sales : Side::Purchase, rows.endsWith('2') ? 2 : 1));
    r.addDataLink(link2)->setQuery(QStringLiteral("select * from khghs where peotype = ?"),
                                   {sales ? QStringLiteral("1") : QStringLiteral("2")});
  } else if (rows == QLatin1String("stock")) {
    r.addDataLink(link1)->setQuery(QString::fromUtf8(stockSql));
  } else if (rows.startsWith(QLatin1String("debt"))) {
    linkDebts(r, rows == QLatin1String("debtpurchase"));
  } else {
    linkProfit(r, rows == QLatin1String("profitstaff"));
  }
  // Every kind of rows must produce data; otherwise the product and total checks below would have
  // nothing to test.
  QVERIFY(r.dataLink(link1)->rowCount() > 0);

  // The header the prints write shows where the template put it.
  r.setMemoText(QStringLiteral("mcaption"), QStringLiteral("本店") + title);
  r.setMemoText(QStringLiteral("mcaption1"), QStringLiteral("电话：010-1   地址：北京"));
  r.setMemoText(QStringLiteral("mkdr"), QStringLiteral("开单人：超级用户"));
  // A failing prepare is reported with the template name and the error message, instead of
  // escaping the test as an exception.
  try {
    r.prepare();
  } catch (const Error &e) {
    QFAIL(qPrintable(name + ": " + e.message()));
  }
  const QList<PreparedPage> &pages = r.preparedPages();
  QVERIFY(!pages.isEmpty());
  QCOMPARE(pages.first().text(QStringLiteral("mcaption")), QStringLiteral("本店") + title);
  QCOMPARE(pages.first().text(QStringLiteral("mkdr")), QStringLiteral("开单人：超级用户"));

  // Every text inside the paper's printable area, and the products listed.
  const QRectF area = r.pageSetup().printableRect().adjusted(-0.01, -0.01, 0.01, 0.01);
  QStringList all;
  for (const PreparedPage &p : pages) {
    for (const PlacedText &t : p.texts)
      QVERIFY2(area.contains(t.rect), qPrintable(QStringLiteral("%1: %2 outside the page").arg(name, t.objectName)));
    all += p.allTexts();
  }
  // The first and last seeded products must both appear on some page.
  for (const QString &product : {QStringLiteral("商品甲"), QStringLiteral("商品丙")})
    QVERIFY2(all.contains(product), qPrintable(name + ": " + product + " not printed"));

  // The total is read from the last page. The 0.006 tolerance allows for rounding to two decimals:
  // an expected 123.456 printed as "123.46" differs by 0.004 and passes.
  if (!totalMemo.isEmpty()) {
    const double expected = sqlDouble(totalSql);
    const QString printed = pages.last().text(totalMemo);
    QVERIFY2(qAbs(printed.toDouble() - expected) < 0.006, qPrintable(printed + " != " + QString::number(expected)));
  }
}

void TstDefaultTemplates::documentCorrectionsAreAlreadyMade() {
  // The document print rewrites older contents of these memos; the shipped
  // templates hold the new contents already, so nothing is rewritten.
  Report r;
  // The templates here are read from their default text alone, with no database or data links.
  QVERIFY(r.setTemplateText(reporttemplates::defaultText(QStringLiteral("XSDJ.chm"))));
  auto text = [&](const char *memo) { return r.memoText(QLatin1String(memo)).trimmed(); };
  QCOMPARE(text("Memo19"), QStringLiteral("[RMDBDataSet1.\"合计\"]"));
  QCOMPARE(text("hj"), QStringLiteral("[Sum(RMDBDataSet1.\"合计\")]"));
  QCOMPARE(text("Memo32"), QStringLiteral("[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"));
  // Memo26 must not contain the Sum expression that is scoped to MasterData1.
  QVERIFY(!text("Memo26").contains(QStringLiteral("[Sum(RMDBDataSet1.\"合计\",MasterData1)")));
  // The memo name itself serves as the failure message.
  for (const char *m : {"Memo48", "Memo30", "Memo33"})
    QVERIFY2(!text(m).contains(QStringLiteral("已付")), m);
  QVERIFY(!text("Memo22").contains(QStringLiteral("应付")));

  Report list;
  QVERIFY(list.setTemplateText(reporttemplates::defaultText(QStringLiteral("xsbb.chm"))));
  QCOMPARE(list.memoText(QStringLiteral("Memo9")).trimmed(), QStringLiteral("合计"));

  // The stock family's values and totals are what the report print writes.
  const QList<QPair<QString, QString>> keys = {{"jhs", "进货数量"}, {"jhje", "进货金额"}, {"chs", "出货数量"},
                                               {"chje", "出货金额"}, {"kcs", "库存数"},   {"kcje", "库存金额"},
                                               {"lr", "利润"},       {"xscb", "销售成本"}};
  Report stock;
  QVERIFY(stock.setTemplateText(reporttemplates::defaultText(QStringLiteral("splrcb.chm"))));
  // Each v memo prints its field and each hj memo sums it. For jhs, vjhs must read
  // [RMDBDataSet1."进货数量"] and hjjhs must read [Sum([RMDBDataSet1."进货数量"])].
  for (const auto &[key, field] : keys) {
    QCOMPARE(stock.memoText(QStringLiteral("v") + key), QStringLiteral("[RMDBDataSet1.\"%1\"]").arg(field));
    QCOMPARE(stock.memoText(QStringLiteral("hj") + key), QStringLiteral("[Sum([RMDBDataSet1.\"%1\"])]").arg(field));
  }
}

QTEST_GUILESS_MAIN(TstDefaultTemplates)
#include "tst_defaulttemplates.moc"
