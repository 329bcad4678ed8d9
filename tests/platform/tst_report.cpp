// The report engine over a seeded database: template files, pagination and
// sums, master-detail, data link filters, events, and a PDF read back.
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "support/fixtures.h"
#include "support/hooks.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each data link is registered under one of these names, and bands (setDataLink) and memo
// expressions such as [RMDBDataSet1."合计"] refer to it by that name.
const QString link1 = QStringLiteral("RMDBDataSet1");
const QString link2 = QStringLiteral("RMDBDataSet2");
// Sale i goes to customers[i % 3], so customer and index stay tied: pagesLaidOutWhenAsked turns a
// customer back into its index to predict the phone text 电话<index>.
const QStringList customers = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};

// n sales lines with varied amounts, customers, codes and specifications.
void seedSales(int n) {
  // Worked row, i = 1: qty 2, price 1.25*2 + 0.01*1 = 2.51, 合计 5.02, code BM1, specification 规格1,
  // customer 李四. Quantity is a whole number and price a whole number of hundredths, so every 合计
  // has at most two decimals and the "0.00" display loses nothing.
  for (int i = 1; i <= n; ++i) {
    const double qty = i % 7 + 1;
    const double price = 1.25 * (i % 5 + 1) + 0.01 * (i % 3);
    // 合计 is stored already multiplied out, so SQL sums over ypck and the report's Sum over the 合计
    // field add the same numbers.
    seed::insertRow(QStringLiteral("ypck"), {{QStringLiteral("商品名称"), QStringLiteral("商品%1").arg(i)},
                                             {QStringLiteral("商品编码"), QStringLiteral("BM%1").arg(i % 4)},
                                             {QStringLiteral("商品规格"), QStringLiteral("规格%1").arg(i % 3)},
                                             {QStringLiteral("出库数量"), qty},
                                             {QStringLiteral("出库单价"), price},
                                             {QStringLiteral("合计"), qty * price},
                                             {QStringLiteral("客户"), customers[i % 3]},
                                             {QStringLiteral("出库日期"), QStringLiteral("2026-12-10")},
                                             {QStringLiteral("单据号"), QString()}});
  }
}

// Reads one number from SQL. Tests use it to compute each expected sum independently of the report
// engine.
double sqlDouble(const QString &sql, const QVariantList &binds = {}) { return db::scalar(sql, binds).toDouble(); }

// Formats a number with report::formatFloat and the same "0.00" pattern the sum memos use. This
// lets expected texts be compared as exact strings, for example 5.02 becomes "5.02".
QString money(double v) { return report::formatFloat(QStringLiteral("0.00"), v); }

// A list report: page header, column titles, one line per sale, page footer
// with the page's sum, summary with the totals.
void buildList(Report &r) {
  // The page header is 15 tall. It holds the caption at 0 to 8 and the MDJH line at 8 to 14.
  ReportBand *ph = r.addBand(BandType::PageHeader);
  ph->setHeight(15);
  ReportMemo *caption = ph->addMemo(QStringLiteral("mcaption"), QRectF(0, 0, 190, 8), QStringLiteral("销售出货报表"));
  caption->fontSize = 14;
  caption->bold = true;
  caption->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  // MDJH gets no text here. eventsAndPrinting and pagesLaidOutWhenAsked fill it from the beginPage
  // handler, and templateFile uses it to round-trip properties that are not defaults.
  ph->addMemo(QStringLiteral("MDJH"), QRectF(0, 8, 190, 6));
  ReportBand *ch = r.addBand(BandType::ColumnHeader);
  ch->setHeight(8);
  ch->addMemo(QStringLiteral("tid"), QRectF(0, 0, 20, 8), QStringLiteral("编号"));
  ch->addMemo(QStringLiteral("tname"), QRectF(20, 0, 80, 8), QStringLiteral("商品名称"));
  ch->addMemo(QStringLiteral("thj"), QRectF(100, 0, 40, 8), QStringLiteral("合计"));
  // One 6-tall line per row of link1. pagination relies on that 6 when it checks that a page is
  // left only when the next line would not fit.
  ReportBand *md = r.addBand(BandType::MasterData);
  md->setHeight(6);
  md->setDataLink(link1);
  md->addMemo(QStringLiteral("vid"), QRectF(0, 0, 20, 6), QStringLiteral("[RMDBDataSet1.\"ID\"]"));
  md->addMemo(QStringLiteral("vname"), QRectF(20, 0, 80, 6), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
  ReportMemo *hj = md->addMemo(QStringLiteral("vhj"), QRectF(100, 0, 40, 6), QStringLiteral("[RMDBDataSet1.\"合计\"]"));
  hj->displayFormat = QStringLiteral("0.00");
  hj->alignment = Qt::AlignRight | Qt::AlignVCenter;
  hj->frame = FrameAll;
  ReportBand *pf = r.addBand(BandType::PageFooter);
  pf->setHeight(10);
  // Page# and TotalPages# are both resolved on every page. For 95 rows over three pages, page 2
  // must read 第2页 共3页.
  pf->addMemo(QStringLiteral("pageno"), QRectF(0, 2, 60, 6), QStringLiteral("第[Page#]页 共[TotalPages#]页"));
  // Inside the page footer the Sum covers only the lines of that page. pagination checks it
  // against the vhj texts placed on the same page.
  pf->addMemo(QStringLiteral("pagesum"), QRectF(100, 2, 40, 6), QStringLiteral("[Sum(RMDBDataSet1.\"合计\")]"))
      ->displayFormat = QStringLiteral("0.00");
  ReportBand *sm = r.addBand(BandType::Summary);
  sm->setHeight(12);
  // The Summary band uses the same expression as pagesum but totals every row. It is printed once,
  // on the last page only.
  sm->addMemo(QStringLiteral("total"), QRectF(100, 0, 40, 6), QStringLiteral("[Sum(RMDBDataSet1.\"合计\")]"))
      ->displayFormat = QStringLiteral("0.00");
  // Count(MasterData1) counts the rows the master band printed. With 95 sales it gives 共95行.
  sm->addMemo(QStringLiteral("count"), QRectF(0, 0, 40, 6), QStringLiteral("共[Count(MasterData1)]行"));
  sm->addMemo(QStringLiteral("big"), QRectF(0, 6, 190, 6),
              QStringLiteral("合计金额大写：[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"));
}

// Returns the first text placed under that object name on the page, or nullptr if there is none.
// Callers use it for objects placed once per page, such as the page number.
const PlacedText *placed(const PreparedPage &p, const QString &name) {
  for (const PlacedText &t : p.texts)
    if (t.objectName == name)
      return &t;
  return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test in declaration order. A slot with a _data twin runs
// once per data row.
class TstReport : public QObject {
  Q_OBJECT

private slots:
  void templateFile();
  void pagination_data();
  void pagination();
  void masterDetailSums();
  void linkFilters();
  void linkOverModel();
  void eventsAndPrinting();
  void sumsOnEveryRow();
  void pagesLaidOutWhenAsked();
  void textsNeverCut_data();
  void textsNeverCut();
  void pdfShowsChinese();
};

void TstReport::templateFile() {
  QTemporaryDir dir;
  // The report is saved, loaded again and edited through this one file. The temporary directory
  // removes it at the end.
  const QString path = dir.filePath(QStringLiteral("xsbb.chm"));
  Report r;
  buildList(r);
  PageSetup page;
  // Every property below is set away from its default. Only then can the round trip show that each
  // one is written and read back, not just defaulted.
  page.landscape = true;
  page.margins = QMarginsF(12, 8, 12, 8);
  r.setPageSetup(page);
  ReportMemo *odd = r.findMemo(QStringLiteral("MDJH"));
  odd->text = QStringLiteral("第一行\n第二行");
  odd->visible = false;
  odd->italic = true;
  odd->wordWrap = false;
  odd->frame = FrameLeft | FrameBottom;
  odd->alignment = Qt::AlignRight | Qt::AlignBottom;
  odd->fontFamily = QStringLiteral("Noto Sans");
  // Saving records the path, and later save() with no argument writes back to it.
  QVERIFY(r.saveToFile(path));
  QCOMPARE(r.fileName(), path);

  // Readable text: the Chinese as it is, one band per object.
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(f.readAll());
  // The template is text with the Chinese written as-is, not escaped. The substring checks depend
  // on the exact "key": "value" spacing.
  QVERIFY(content.contains(QStringLiteral("\"text\": \"销售出货报表\"")));
  QVERIFY(content.contains(QStringLiteral("\"type\": \"MasterData\"")));
  // Saving leaves only the one file in the folder, with no backup or temporary file beside it.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("xsbb.chm")});

  Report loaded;
  QVERIFY(loaded.loadFromFile(path));
  QCOMPARE(loaded.fileName(), path);
  // templateText is the whole serialized template, so this one comparison covers every band and
  // memo not checked one by one below.
  QCOMPARE(loaded.templateText(), r.templateText());
  QCOMPARE(loaded.pageSetup(), page);
  // The memo was saved as MDJH and is looked up as mdjh. Names match without regard to case.
  const ReportMemo *m = loaded.findMemo(QStringLiteral("mdjh"));
  QVERIFY(m);
  QCOMPARE(m->text, odd->text);
  QCOMPARE(m->visible, false);
  QCOMPARE(m->italic, true);
  QCOMPARE(m->wordWrap, false);
  QCOMPARE(m->frame, FrameLeft | FrameBottom);
  QCOMPARE(m->alignment, Qt::AlignRight | Qt::AlignBottom);
  QCOMPARE(m->fontFamily, QStringLiteral("Noto Sans"));
  QCOMPARE(loaded.findMemo(QStringLiteral("VHJ"))->displayFormat, QStringLiteral("0.00"));
  // An unnamed band can be found by its type name plus a count, here masterdata1 for the first
  // MasterData band. Its link name survives the round trip.
  QCOMPARE(loaded.findBand(QStringLiteral("masterdata1"))->dataLink(), link1);

  // Objects by name without regard to case; a missing one is normal.
  QCOMPARE(loaded.findMemo(QStringLiteral("MCAPTION")), loaded.findMemo(QStringLiteral("mcaption")));
  // A missing memo is not an error. findMemo gives null, setMemoText reports false and memoText
  // gives an empty string.
  QVERIFY(!loaded.findMemo(QStringLiteral("mkdr")));
  QVERIFY(!loaded.setMemoText(QStringLiteral("mkdr"), QStringLiteral("开单人：甲")));
  QCOMPARE(loaded.memoText(QStringLiteral("mkdr")), QString());
  // This new caption must survive the two failed loads below, which proves a failed load leaves
  // the current template untouched.
  QVERIFY(loaded.setMemoText(QStringLiteral("McAption"), QStringLiteral("甲公司销售出货报表")));

  // A missing file and a file that is no template change nothing.
  QVERIFY(!loaded.loadFromFile(dir.filePath(QStringLiteral("cgbb.chm"))));
  const QString bad = dir.filePath(QStringLiteral("XSDJ.chm"));
  {
    QFile b(bad);
    QVERIFY(b.open(QIODevice::WriteOnly));
    // The file has a header line and stray bytes but is not in the template format, so loading it
    // must fail with a message.
    b.write("ReportMachine Report File 3.0\x01\x02");
  }
  QVERIFY(!loaded.loadFromFile(bad));
  QVERIFY(!loaded.errorString().isEmpty());
  // The failed load keeps the old file name, so a later save() still targets the good file.
  QCOMPARE(loaded.fileName(), path);
  QCOMPARE(loaded.memoText(QStringLiteral("mcaption")), QStringLiteral("甲公司销售出货报表"));

  // save() writes back to the loaded file.
  QVERIFY(loaded.save());
  Report again;
  QVERIFY(again.loadFromFile(path));
  QCOMPARE(again.memoText(QStringLiteral("mcaption")), QStringLiteral("甲公司销售出货报表"));

  // clear() empties the template but keeps the data links.
  again.addDataLink(link1);
  again.clear();
  QVERIFY(again.bands().empty());
  QVERIFY(again.dataLink(QStringLiteral("rmdbdataset1")));
}

// 95 rows span three pages. 300 rows through a QSqlQueryModel cannot be read in the model's first
// fetch. 0 rows must still give one page with headers, footer and summary.
void TstReport::pagination_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<int>("rows");
  QTest::newRow("query, three pages") << "query" << 95;
  QTest::newRow("lazy model, more than one fetch") << "model" << 300;
  QTest::newRow("no rows") << "query" << 0;
}

void TstReport::pagination() {
  QFETCH(QString, source);
  QFETCH(int, rows);
  TempProgramFolder folder;
  seed::freshDatabase();
  seedSales(rows);

  Report r;
  buildList(r);
  const QString sql = QStringLiteral("select * from ypck order by ID");
  QSqlQueryModel model;
  if (source == QLatin1String("model")) {
    model.setQuery(QSqlQuery(sql, db::connection()));
    // The model still has rows it has not read, so the link has to fetch the rest itself. The id
    // comparison below proves all 300 reach the report.
    QVERIFY(model.canFetchMore()); // the model has not read every row yet
    r.addDataLink(link1)->setModel(&model);
  } else {
    r.addDataLink(link1)->setQuery(sql);
  }
  r.prepare();
  const QList<PreparedPage> &pages = r.preparedPages();
  QVERIFY(!pages.isEmpty());
  if (rows > 60)
    QVERIFY(pages.size() >= 2);

  const PageSetup setup = r.pageSetup();
  // This is the lowest point a placed text may reach, in the same units as the band heights and
  // memo rects.
  const double paperBottom = setup.size().height() - setup.margins.bottom();
  QStringList ids;
  double pageSums = 0;
  for (const PreparedPage &p : pages) {
    // Every page carries exactly one page-number text, and its total already counts pages laid out
    // after it.
    QCOMPARE(p.textsOf(QStringLiteral("pageno")),
             QStringList{QStringLiteral("第%1页 共%2页").arg(p.number).arg(pages.size())});
    QCOMPARE(p.text(QStringLiteral("mcaption")), QStringLiteral("销售出货报表"));
    const PlacedText *footer = placed(p, QStringLiteral("pageno"));
    double lastBottom = 0, onPage = 0;
    for (const PlacedText &t : p.texts) {
      QVERIFY(t.rect.bottom() <= paperBottom + 1e-6);
      if (t.objectName == QLatin1String("vid")) {
        ids << t.text;
        // lastBottom restarts at 0 on each page. Every line must start at or below the previous
        // one and end above the footer; 1e-6 absorbs floating rounding.
        QVERIFY(t.rect.top() >= lastBottom - 1e-6); // lines go down the page without overlapping
        QVERIFY(t.rect.bottom() <= footer->rect.top() + 1e-6);
        lastBottom = t.rect.bottom();
      }
      if (t.objectName == QLatin1String("vhj"))
        onPage += t.text.toDouble();
    }
    // The page's sum is the sum of its lines; a page is only left when the
    // next line would run into the footer.
    QCOMPARE(p.text(QStringLiteral("pagesum")), money(onPage));
    pageSums += p.text(QStringLiteral("pagesum")).toDouble();
    // Every page except the last must be full. Say the last line ends at 250 and the footer starts
    // at 254: another 6-tall line would reach 256, so the break was needed.
    if (p.number < pages.size())
      QVERIFY(lastBottom + 6 > footer->rect.top() - 1e-6);
  }

  QStringList expectedIds;
  // Every ID must appear exactly once, in query order, across all pages. With 0 rows both lists
  // are empty.
  QSqlQuery q = db::exec(QStringLiteral("select ID from ypck order by ID"));
  while (q.next())
    expectedIds << q.value(0).toString();
  QCOMPARE(ids, expectedIds);

  // The totals on the last page are the database's sums.
  const double total = sqlDouble(QStringLiteral("select coalesce(sum(合计), 0) from ypck"));
  const PreparedPage &last = pages.last();
  QCOMPARE(last.text(QStringLiteral("total")), money(total));
  QCOMPARE(last.text(QStringLiteral("count")), QStringLiteral("共%1行").arg(rows));
  QCOMPARE(last.text(QStringLiteral("big")), QStringLiteral("合计金额大写：") + report::CurrToBigNum(total));
  // Each page sum is rounded to hundredths, so the page sums may differ from the total by up to
  // half a cent per page. For three pages the allowed gap is 0.015.
  QVERIFY(qAbs(pageSums - total) < 0.005 * pages.size());
  // The total appears only on the last page, because the Summary band is printed once after all
  // rows.
  for (int i = 0; i + 1 < pages.size(); ++i)
    QVERIFY(pages[i].textsOf(QStringLiteral("total")).isEmpty());
}

void TstReport::masterDetailSums() {
  TempProgramFolder folder;
  seed::freshDatabase();
  seedSales(60);

  Report r;
  ReportDataLink *master = r.addDataLink(link1);
  // The master has one row per customer with that customer's total. Rows come in the database's
  // order by 客户; the expected order below comes from std::sort over the same names as QStrings.
  master->setQuery(QStringLiteral("select 客户, sum(合计) as 合计 from ypck group by 客户 order by 客户"));
  ReportDataLink *detail = r.addDataLink(link2);
  detail->setQuery(QStringLiteral("select * from ypck order by ID"));
  // Joined on 客户 on both sides. For each master row, the detail link shows only that customer's
  // sales.
  detail->setMaster(master, QStringLiteral("客户"), QStringLiteral("客户"));

  ReportBand *md = r.addBand(BandType::MasterData);
  md->setHeight(7);
  md->setDataLink(link1);
  md->addMemo(QStringLiteral("mkh"), QRectF(0, 0, 40, 7), QStringLiteral("[RMDBDataSet1.\"客户\"]"));
  // This master-band memo sums the detail lines printed after it, so its value must be worked out
  // before those lines are placed. It is expected to equal that customer's SQL sum.
  md->addMemo(QStringLiteral("mdsum"), QRectF(40, 0, 40, 7), QStringLiteral("[Sum(RMDBDataSet2.\"合计\",DetailData1)]"))
      ->displayFormat = QStringLiteral("0.00");
  ReportBand *dd = r.addBand(BandType::DetailData);
  dd->setHeight(5);
  dd->setDataLink(link2);
  dd->addMemo(QStringLiteral("dkh"), QRectF(0, 0, 40, 5), QStringLiteral("[RMDBDataSet2.\"客户\"]"));
  dd->addMemo(QStringLiteral("did"), QRectF(40, 0, 40, 5), QStringLiteral("[RMDBDataSet2.\"ID\"]"));
  ReportBand *df = r.addBand(BandType::DetailFooter);
  df->setHeight(6);
  // With no band argument, the detail footer's Sum and Count() cover only the current master row's
  // detail lines. They restart for each customer.
  df->addMemo(QStringLiteral("dfsum"), QRectF(0, 0, 40, 6), QStringLiteral("[Sum(RMDBDataSet2.\"合计\")]"))
      ->displayFormat = QStringLiteral("0.00");
  df->addMemo(QStringLiteral("dfcount"), QRectF(40, 0, 40, 6), QStringLiteral("[Count()]"));
  ReportBand *sm = r.addBand(BandType::Summary);
  sm->setHeight(6);
  // alldetail adds the detail lines of all customers, and allmaster adds the per-customer sums.
  // Both must equal the grand total.
  sm->addMemo(QStringLiteral("alldetail"), QRectF(0, 0, 40, 6),
              QStringLiteral("[Sum(RMDBDataSet2.\"合计\",DetailData1)]"))
      ->displayFormat = QStringLiteral("0.00");
  sm->addMemo(QStringLiteral("allmaster"), QRectF(40, 0, 40, 6), QStringLiteral("[Sum(RMDBDataSet1.\"合计\")]"))
      ->displayFormat = QStringLiteral("0.00");
  r.prepare();
  QVERIFY(r.preparedPages().size() >= 2);

  // Walk the texts in placing order: each customer, its lines, its footer.
  QList<QPair<QString, QString>> seq;
  for (const PreparedPage &p : r.preparedPages())
    for (const PlacedText &t : p.texts)
      seq.append({t.objectName, t.text});
  QStringList sorted = customers;
  std::sort(sorted.begin(), sorted.end());
  int i = 0;
  for (const QString &c : sorted) {
    const double sum = sqlDouble(QStringLiteral("select sum(合计) from ypck where 客户 = ?"), {c});
    const int lines = db::scalar(QStringLiteral("select count(*) from ypck where 客户 = ?"), {c}).toInt();
    QCOMPARE(seq[i], qMakePair(QStringLiteral("mkh"), c));
    QCOMPARE(seq[i + 1], qMakePair(QStringLiteral("mdsum"), money(sum)));
    i += 2;
    // A customer with k sales contributes k pairs of dkh and did. The did text is not checked,
    // only its place in the sequence.
    for (int k = 0; k < lines; ++k, i += 2) {
      QCOMPARE(seq[i], qMakePair(QStringLiteral("dkh"), c));
      QCOMPARE(seq[i + 1].first, QStringLiteral("did"));
    }
    QCOMPARE(seq[i], qMakePair(QStringLiteral("dfsum"), money(sum)));
    QCOMPARE(seq[i + 1], qMakePair(QStringLiteral("dfcount"), QString::number(lines)));
    i += 2;
  }
  const QString total = money(sqlDouble(QStringLiteral("select sum(合计) from ypck")));
  QCOMPARE(seq[i], qMakePair(QStringLiteral("alldetail"), total));
  QCOMPARE(seq[i + 1], qMakePair(QStringLiteral("allmaster"), total));
  // Nothing is placed after the summary, and no extra bands or texts appear anywhere.
  QCOMPARE(i + 2, seq.size());
}

void TstReport::linkFilters() {
  TempProgramFolder folder;
  seed::freshDatabase();
  seedSales(30);
  ReportDataLink link(link1);
  link.setQuery(QStringLiteral("select * from ypck order by ID"));
  QCOMPARE(link.rowCount(), 30);
  // Field names match without regard to case, since the column is ID. An unknown field reports
  // false and gives an invalid value instead of failing.
  QVERIFY(link.hasField(QStringLiteral("id")));
  QVERIFY(link.hasField(QStringLiteral("商品规格")));
  QVERIFY(!link.hasField(QStringLiteral("进货数量")));
  QVERIFY(!link.value(QStringLiteral("进货数量")).isValid());

  // first() returns false when no row passes, so an empty filter gives an empty list.
  auto idsOf = [&] {
    QStringList out;
    for (bool more = link.first(); more; more = link.next())
      out << link.value(QStringLiteral("ID")).toString();
    return out;
  };
  // The expected ids come straight from SQL in the same ID order, independent of the link.
  auto idsWhere = [](const QString &cond, const QVariantList &binds) {
    QStringList out;
    QSqlQuery q = db::exec(QStringLiteral("select ID from ypck where ") + cond + QStringLiteral(" order by ID"), binds);
    while (q.next())
      out << q.value(0).toString();
    return out;
  };

  // Selected ids keep the list's order, not the selection's.
  link.setIdFilter({9, 3, 5});
  QVERIFY(link.isFiltered());
  QCOMPARE(idsOf(), (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("9")}));

  // Code and specification pairs, without regard to case.
  link.setPairFilter(QStringLiteral("商品编码"), QStringLiteral("商品规格"),
                     {{QStringLiteral("bm1"), QStringLiteral("规格1")}, {QStringLiteral("BM2"), QStringLiteral("规格0")}});
  const QStringList pairs = idsWhere(QStringLiteral("(商品编码='BM1' and 商品规格='规格1') or (商品编码='BM2' and 商品规格='规格0')"), {});
  // Sale 1 guarantees at least one match, so the comparison below cannot pass on two empty lists.
  QVERIFY(!pairs.isEmpty());
  QCOMPARE(idsOf(), pairs);

  link.setValueFilter(QStringLiteral("客户"), QStringLiteral("李四"));
  // This is compared against all of 李四's rows, so the value filter also replaces the pair filter.
  QCOMPARE(idsOf(), idsWhere(QStringLiteral("客户 = ?"), {QStringLiteral("李四")}));

  // Nothing passes: no current row, no values.
  link.setValueFilter(QStringLiteral("客户"), QStringLiteral("无此人"));
  QCOMPARE(link.rowCount(), 0);
  // With no row passing, the current row is -1 and every value is invalid.
  QCOMPARE(link.currentRow(), -1);
  QVERIFY(!link.first());
  QVERIFY(!link.value(QStringLiteral("ID")).isValid());

  link.clearFilter();
  QVERIFY(!link.isFiltered());
  QCOMPARE(link.rowCount(), 30);
  link.setCurrentRow(29);
  // Rows count from 0, so 29 is the last of 30. next() at the end returns false and does not move
  // the current row.
  QVERIFY(!link.next());
  QCOMPARE(link.currentRow(), 29);
}

void TstReport::linkOverModel() {
  TempProgramFolder folder;
  seed::freshDatabase();
  seedSales(12);
  // A grid shows the list through a sorting proxy with its own titles: the
  // link still names the fields as the statement does and walks the rows in
  // the order the grid shows them.
  QSqlQueryModel model;
  model.setQuery(QSqlQuery(QStringLiteral("select ID, 合计, 客户 from ypck"), db::connection()));
  // The display title changes to 本月合计, but the link keeps the statement's field name 合计.
  model.setHeaderData(1, Qt::Horizontal, QStringLiteral("本月合计"));
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.sort(1, Qt::DescendingOrder);
  ReportDataLink link(link1);
  link.setModel(&proxy);
  QCOMPARE(link.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("合计"), QStringLiteral("客户")}));
  // The start value lies above any seeded 合计; the largest possible is 7 × 6.27 = 43.89.
  double previous = 1e9;
  for (bool more = link.first(); more; more = link.next()) {
    const double v = link.value(QStringLiteral("合计")).toDouble();
    QVERIFY(v <= previous);
    previous = v;
  }

  // The link follows the model when it is loaded again.
  model.setQuery(QSqlQuery(QStringLiteral("select ID, 合计, 客户 from ypck where 客户 = '张三'"), db::connection()));
  QCOMPARE(link.rowCount(), db::scalar(QStringLiteral("select count(*) from ypck where 客户 = '张三'")).toInt());

  // In-memory tables name their fields in the header's UserRole.
  QStandardItemModel table(2, 2);
  table.setHeaderData(0, Qt::Horizontal, QStringLiteral("客户名称"));
  table.setHeaderData(0, Qt::Horizontal, QStringLiteral("客户"), Qt::UserRole);
  table.setHeaderData(1, Qt::Horizontal, QStringLiteral("欠款金额"));
  table.setItem(0, 0, new QStandardItem(QStringLiteral("甲")));
  table.setItem(0, 1, new QStandardItem(QStringLiteral("12.5")));
  link.setModel(&table);
  QCOMPARE(link.fieldNames(), (QStringList{QStringLiteral("客户"), QStringLiteral("欠款金额")}));
  // Right after setModel, value reads the first row without calling first().
  QCOMPARE(link.value(QStringLiteral("客户")).toString(), QStringLiteral("甲"));
}

void TstReport::eventsAndPrinting() {
  TempProgramFolder folder;
  seed::freshDatabase();
  seedSales(95);
  QTemporaryDir dir;

  Report r;
  buildList(r);
  ReportDataLink *rows = r.addDataLink(link1);
  rows->setQuery(QStringLiteral("select * from ypck order by ID"));
  QStringList log;
  // At each page start the link is already on that page's first line. The memo set here must show
  // on the page being started.
  connect(&r, &Report::beginPage, this, [&](int page) {
    const QString id = rows->value(QStringLiteral("ID")).toString();
    log << QStringLiteral("page %1 at %2").arg(page).arg(id);
    r.setMemoText(QStringLiteral("mdjh"), QStringLiteral("单据号:") + id);
  });
  connect(&r, &Report::beforePrint, this, [&] { log << QStringLiteral("print"); });
  int previews = 0;
  HookReset resetAtEnd;
  // The hook stands in for the preview window and receives the report itself as the document.
  PrintableDocument::setPreviewHook([&](PrintableDocument &doc, QWidget *) {
    ++previews;
    QCOMPARE(&doc, static_cast<PrintableDocument *>(&r));
    log << QStringLiteral("preview of %1 pages").arg(doc.preparedPages().size());
  });

  // Printing an unprepared report prepares it first: page events, then the
  // print event once. Each page starts on its first line, and a memo set in
  // the event shows on that page.
  QVERIFY(r.printToPdf(dir.filePath(QStringLiteral("a.pdf"))));
  const QList<PreparedPage> &pages = r.preparedPages();
  QVERIFY(pages.size() >= 3);
  QStringList expected;
  for (const PreparedPage &p : pages) {
    const QString first = p.textsOf(QStringLiteral("vid")).value(0);
    expected << QStringLiteral("page %1 at %2").arg(p.number).arg(first);
    QCOMPARE(p.text(QStringLiteral("MDJH")), QStringLiteral("单据号:") + first);
  }
  expected << QStringLiteral("print");
  QCOMPARE(log, expected);
  QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a.pdf"))).size() > 0);

  // A preview prepares again and never fires the print event.
  log.clear();
  // Preview prepares again, so the log gets one page event per page and then the preview entry,
  // with no print event.
  r.showPreview();
  QCOMPARE(previews, 1);
  QCOMPARE(log.size(), pages.size() + 1);
  QVERIFY(!log.contains(QStringLiteral("print")));
  QCOMPARE(log.last(), QStringLiteral("preview of %1 pages").arg(pages.size()));

  // Printing the prepared report (a PDF chosen in the print dialog) fires
  // the print event alone.
  log.clear();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("b.pdf")));
  // Printing an already prepared report does not prepare it again. Only the print event fires.
  QVERIFY(r.print(&printer));
  QCOMPARE(log, QStringList{QStringLiteral("print")});

  // A file that cannot be made prints nothing, fires nothing and says why.
  log.clear();
  try {
    // The report is prepared and the folder does not exist, so the call throws an Error whose
    // message says the folder is missing. The empty log shows this check runs before the print
    // event.
    r.printToPdf(dir.filePath(QStringLiteral("missing/c.pdf")));
    QFAIL("a PDF printed into a folder that is not there");
  } catch (const Error &e) {
    QVERIFY2(e.message().contains(QStringLiteral("文件夹不存在")), qPrintable(e.message()));
  }
  QVERIFY(log.isEmpty());

  // A preparing error surfaces before any window shows.
  r.setMemoText(QStringLiteral("vname"), QStringLiteral("[RMDBDataSet1.\"进货数量\"]"));
  QVERIFY_THROWS_EXCEPTION(Error, r.showPreview());
  QCOMPARE(previews, 1);
}

// A text longer than its box: a band grows to hold it (the boxes beside it
// with it, those below it moved down); a page header, a box without
// wrapping and what a page cannot hold print smaller instead.
void TstReport::textsNeverCut_data() {
  // The memo column names which box gets the long text.
  QTest::addColumn<QString>("memo"); // a, b, c: the first row's fields; ph: the page header
  QTest::addColumn<int>("repeats");  // of a three-character word
  QTest::addColumn<bool>("wrap");
  QTest::addColumn<bool>("rowGrows");
  QTest::addColumn<bool>("shrinks");
  QTest::newRow("short texts") << "a" << 1 << true << false << false;
  // 18 characters in a 30-wide box that wraps, so the row must grow.
  QTest::newRow("a name that wraps") << "a" << 6 << true << true << false;
  // The long text is in c, the lower box, so the row grows below a and b.
  QTest::newRow("a text in the lower line") << "c" << 12 << true << true << false;
  // 900 characters: the row grows to what a page can hold, then the font shrinks for the rest.
  QTest::newRow("taller than a page") << "a" << 300 << true << true << true;
  // Without wrapping, the box keeps its height and the text shrinks instead.
  QTest::newRow("no wrapping") << "b" << 6 << false << false << true;
  // Page-header boxes never grow. Their text shrinks.
  QTest::newRow("page header") << "ph" << 20 << true << false << true;
}

void TstReport::textsNeverCut() {
  QFETCH(QString, memo);
  QFETCH(int, repeats);
  QFETCH(bool, wrap);
  const QString text = QStringLiteral("洗衣机").repeated(repeats);
  Report r;
  ReportBand *ph = r.addBand(BandType::PageHeader);
  ph->setHeight(8);
  ph->addMemo(QStringLiteral("ph"), QRectF(0, 0, 60, 6), memo == QLatin1String("ph") ? text : QStringLiteral("标题"));
  // Two lines of cells: a and b side by side, c below them.
  ReportBand *md = r.addBand(BandType::MasterData);
  // Two lines of cells: a and b from 0 to 6, c from 6 to 11. So a row that does not grow spans 11.
  md->setHeight(11);
  md->setDataLink(link1);
  md->addMemo(QStringLiteral("a"), QRectF(0, 0, 30, 6), QStringLiteral("[RMDBDataSet1.\"a\"]"));
  md->addMemo(QStringLiteral("b"), QRectF(30, 0, 30, 6), QStringLiteral("[RMDBDataSet1.\"b\"]"));
  md->addMemo(QStringLiteral("c"), QRectF(0, 6, 60, 5), QStringLiteral("[RMDBDataSet1.\"c\"]"));
  r.addBand(BandType::PageFooter)->addMemo(QStringLiteral("pf"), QRectF(0, 0, 60, 6), QStringLiteral("第[Page#]页"));
  r.findMemo(memo)->wordWrap = wrap;
  auto cell = [&](const char *field) { return memo == QLatin1String(field) ? text : QStringLiteral("短"); };
  // Only the first row carries the long text. The second row, all 短, shows whether growth leaks
  // into later rows.
  r.addDataLink(link1)->setRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                {{cell("a"), cell("b"), cell("c")}, {QStringLiteral("短"), QStringLiteral("短"), QStringLiteral("短")}});
  r.prepare();

  const QRectF area = r.pageSetup().printableRect();
  QList<PlacedText> a, b, c;
  QList<int> pageOfA;
  for (const PreparedPage &p : r.preparedPages())
    for (const PlacedText &t : p.texts) {
      // No placed text may be cut: each one must fit its rect at the font it was given, with its
      // own wrap setting, inside the printable area.
      QVERIFY2(textFits(TextMetrics(t.font), t.text, t.rect.size(), t.wordWrap), qPrintable(t.objectName));
      QVERIFY(area.contains(t.rect));
      if (t.objectName == QLatin1String("a")) {
        a << t;
        pageOfA << p.number;
      } else if (t.objectName == QLatin1String("b")) {
        b << t;
      } else if (t.objectName == QLatin1String("c")) {
        c << t;
      }
    }
  QCOMPARE(a.size(), 2);
  // b grows with a, sharing its top and height, and c moves down to start at a's new bottom.
  QCOMPARE(b[0].rect.top(), a[0].rect.top());
  QCOMPARE(b[0].rect.height(), a[0].rect.height());
  QCOMPARE(c[0].rect.top(), a[0].rect.bottom());
  // The first row counts as grown if it spans more than the band's 11, with 0.01 of slack.
  QTEST(c[0].rect.bottom() - a[0].rect.top() > 11 + 0.01, "rowGrows");
  // The second row starts on a later page or below the first row's c. It never overlaps the grown
  // first row.
  QVERIFY(pageOfA[1] > pageOfA[0] || a[1].rect.top() >= c[0].rect.bottom() - 1e-6);
  // The short second row is back at the plain 6 height.
  QCOMPARE(a[1].rect.height(), 6.0);
  const PreparedPage &first = r.preparedPages().first();
  // The page-header box keeps its height of 6 in every case.
  QCOMPARE(first.inBand(QStringLiteral("PageHeader1")).first().rect.height(), 6.0);
  const PlacedText tested = memo == QLatin1String("ph") ? first.inBand(QStringLiteral("PageHeader1")).first()
                            : memo == QLatin1String("a") ? a[0]
                            : memo == QLatin1String("b") ? b[0]
                                                         : c[0];
  QCOMPARE(tested.text, text);
  // The text is kept whole, and only the font size may drop below the memo's fontSize.
  QTEST(tested.font.pointSizeF() < r.findMemo(memo)->fontSize, "shrinks");
}

// A sum over every row printed on every row: each row of the link is read
// a few times, not once for every row printed (which took the square of
// the rows), and the sums still follow what the page events change.
void TstReport::sumsOnEveryRow() {
  // Counts the reads of the 合计 column.
  class CountingModel : public QStandardItemModel {
  public:
    using QStandardItemModel::QStandardItemModel;
    // Only reads of column 1 in EditRole are counted, which is the role the link reads values
    // through. reads is mutable because data() is const.
    QVariant data(const QModelIndex &index, int role) const override {
      if (index.column() == 1 && role == Qt::EditRole)
        ++reads;
      return QStandardItemModel::data(index, role);
    }
    mutable int reads = 0;
  };
  // 300 rows of 1.5 each: the total is 450, and 4500 at rate 10.
  constexpr int n = 300;
  CountingModel model(n, 2);
  model.setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("合计")});
  for (int i = 0; i < n; ++i) {
    model.setItem(i, 0, new QStandardItem(QString::number(i + 1)));
    model.setItem(i, 1, new QStandardItem);
    model.item(i, 1)->setData(1.5, Qt::EditRole);
  }
  Report r;
  r.addDataLink(link1)->setModel(&model);
  ReportDataLink *rates = r.addDataLink(link2);
  // Row 0 holds rate 1 and row 1 holds rate 10. The handler below picks row page-1, so page 2
  // multiplies by 10.
  rates->setRows({QStringLiteral("rate")}, {{1}, {10}});
  ReportBand *md = r.addBand(BandType::MasterData);
  md->setHeight(6);
  md->setDataLink(link1);
  md->addMemo(QStringLiteral("all"), QRectF(0, 0, 60, 6), QStringLiteral("[Sum(RMDBDataSet1.\"合计\")]"));
  md->addMemo(QStringLiteral("rated"), QRectF(60, 0, 60, 6),
              QStringLiteral("[Sum(RMDBDataSet1.\"合计\" * RMDBDataSet2.\"rate\")]"));
  md->addMemo(QStringLiteral("lines"), QRectF(120, 0, 60, 6), QStringLiteral("[Count(MasterData1)]/[Sum([Line#])]"));
  // The second page reads the second rate.
  connect(&r, &Report::beginPage, this, [&](int page) { rates->setCurrentRow(page - 1); });
  r.prepare();
  QVERIFY(r.preparedPages().size() >= 2);
  // A sum read again on every printed row would need 90000 reads. Under 3000 shows each row is
  // read only a few times.
  QVERIFY2(model.reads < 10 * n, qPrintable(QString::number(model.reads)));
  int line = 0;
  for (const PreparedPage &p : r.preparedPages()) {
    const QStringList all = p.textsOf(QStringLiteral("all")), rated = p.textsOf(QStringLiteral("rated")),
                      lines = p.textsOf(QStringLiteral("lines"));
    for (int i = 0; i < all.size(); ++i) {
      ++line;
      // Every line shows the full total of 450, not a running sum up to that line.
      QCOMPARE(all[i], QStringLiteral("450"));
      QCOMPARE(rated[i], p.number == 1 ? QStringLiteral("450") : QStringLiteral("4500"));
      // Line# is the printed row's number within the sum: every sum again.
      QCOMPARE(lines[i], QStringLiteral("%1/%2").arg(n).arg(n * line));
    }
  }
  QCOMPARE(line, n);
}

// Pages are laid out when asked for, in any order, as their start events
// left the memo texts and the links no band walks; the pages of one prepare
// stay as they were through a later prepare of a changed template, and
// refuse to be laid out once their report is gone.
void TstReport::pagesLaidOutWhenAsked() {
  TempProgramFolder folder;
  seed::freshDatabase();
  seedSales(95);
  // Held by pointer so the report can be destroyed while a page source taken from it is still in
  // use.
  auto r = std::make_unique<Report>();
  buildList(*r);
  ReportDataLink *rows = r->addDataLink(link1);
  rows->setQuery(QStringLiteral("select * from ypck order by ID"));
  ReportDataLink *partners = r->addDataLink(link2);
  // No band walks the partners and rates links. Their state comes only from the page events.
  partners->setRows({QStringLiteral("name"), QStringLiteral("phone")},
                    {{customers[0], QStringLiteral("电话0")}, {customers[1], QStringLiteral("电话1")},
                     {customers[2], QStringLiteral("电话2")}});
  ReportDataLink *rates = r->addDataLink(QStringLiteral("RMDBDataSet3"));
  rates->setRows({QStringLiteral("rate")}, {{1}, {10}});
  r->findBand(QStringLiteral("PageHeader1"))
      ->addMemo(QStringLiteral("mphone"), QRectF(150, 8, 40, 6), QStringLiteral("[RMDBDataSet2.\"phone\"]"));
  r->findBand(QStringLiteral("MasterData1"))
      ->addMemo(QStringLiteral("vrate"), QRectF(140, 0, 30, 6), QStringLiteral("[RMDBDataSet3.\"rate\"]"));
  int events = 0;
  connect(r.get(), &Report::beginPage, this, [&](int page) {
    ++events;
    r->setMemoText(QStringLiteral("MDJH"), QStringLiteral("首行:") + rows->value(QStringLiteral("ID")).toString());
    // The header's phone is that of the customer of the page's first sale, worked out through the
    // value filter.
    partners->setValueFilter(QStringLiteral("name"), rows->value(QStringLiteral("客户")));
    // Odd pages use rate 1 and even pages rate 10, as (page - 1) % 2 selects.
    rates->setCurrentRow((page - 1) % 2);
  });
  // Captures name, position and text so two layouts of a page can be compared exactly.
  auto textsOf = [](const PreparedPage &p) {
    QStringList out;
    for (const PlacedText &t : p.texts)
      out << QStringLiteral("%1@%2,%3:%4").arg(t.objectName).arg(t.rect.left()).arg(t.rect.top()).arg(t.text);
    return out;
  };

  r->prepare();
  const int n = int(r->pages()->pageCount());
  QVERIFY(n >= 3);
  // Events fire while preparing, one per page.
  QCOMPARE(events, n);
  QList<QStringList> inOrder;
  for (const PreparedPage &p : r->preparedPages()) {
    const QString first = p.textsOf(QStringLiteral("vid")).value(0);
    QCOMPARE(p.text(QStringLiteral("MDJH")), QStringLiteral("首行:") + first);
    const QString customer = db::scalar(QStringLiteral("select 客户 from ypck where ID = ?"), {first}).toString();
    QCOMPARE(p.text(QStringLiteral("mphone")), QStringLiteral("电话%1").arg(customers.indexOf(customer)));
    for (const QString &rate : p.textsOf(QStringLiteral("vrate")))
      QCOMPARE(rate, p.number % 2 ? QStringLiteral("1") : QStringLiteral("10"));
    inOrder << textsOf(p);
  }
  // Reading preparedPages lays the pages out, and this must fire no further events.
  QCOMPARE(events, n); // laying pages out fires no event

  // Last page first, the middle one twice.
  r->prepare();
  // This page source belongs to this prepare and must keep its layouts through the later prepare.
  const PageSourcePtr pages = r->pages();
  for (int i : {n - 1, 1, 0, n / 2, n / 2})
    QCOMPARE(textsOf(pages->page(i)), inOrder[i]);

  // Another template prepared: the pages before are as they were.
  ReportBand *md = r->findBand(QStringLiteral("MasterData1"));
  for (const char *memo : {"vid", "vname"})
    md->removeMemo(r->findMemo(QString::fromLatin1(memo)));
  // With fewer memos but 30-tall rows the new template needs more pages. The old source must still
  // give the first layouts.
  md->setHeight(30);
  r->setMemoText(QStringLiteral("mcaption"), QStringLiteral("另一个标题"));
  r->prepare();
  QVERIFY(r->pages()->pageCount() > n);
  for (int i : {n - 1, 0})
    QCOMPARE(textsOf(pages->page(i)), inOrder[i]);

  // Once the report is destroyed, asking the old source for a page throws an Error instead of
  // laying it out.
  r.reset();
  QVERIFY_THROWS_EXCEPTION(Error, pages->page(0));
}

void TstReport::pdfShowsChinese() {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
  // The check needs the poppler command-line tools to read the PDF back.
  QVERIFY2(!pdftotext.isEmpty() && !pdffonts.isEmpty(),
           "pdftotext and pdffonts not found: scripts/install-deps.sh installs poppler-utils");
  TempProgramFolder folder;
  seed::freshDatabase();
  seedSales(50);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  auto pdfText = [&](const QString &file) {
    QProcess text;
    // -layout keeps text positions, and "-" writes the text to standard output.
    text.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
  };

  Report r;
  buildList(r);
  r.addDataLink(link1)->setQuery(QStringLiteral("select * from ypck order by ID"));
  QVERIFY(r.printToPdf(path));

  // With this layout, 50 sales fit on exactly two pages.
  QCOMPARE(r.preparedPages().size(), 2);
  const QString out = pdfText(path);
  const double total = sqlDouble(QStringLiteral("select sum(合计) from ypck"));
  QVERIFY2(out.contains(QStringLiteral("销售出货报表")), qPrintable(out));
  QVERIFY2(out.contains(QStringLiteral("商品3")), qPrintable(out));
  // Both the amount in words and the two-decimal total must come through as text, so the glyphs
  // carry their Unicode mapping.
  QVERIFY2(out.contains(report::CurrToBigNum(total)), qPrintable(out));
  QVERIFY2(out.contains(money(total)), qPrintable(out));

  QProcess fonts;
  fonts.start(pdffonts, {path});
  QVERIFY(fonts.waitForFinished(30000));
  const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
  // The Chinese must be drawn in an embedded WenQuanYi font.
  QVERIFY2(fontList.contains(QStringLiteral("WenQuanYi"), Qt::CaseInsensitive), qPrintable(fontList));

  // The page range chosen in the print dialog.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("page2.pdf")));
  // Only page 2 is printed. Its footer still counts both pages, and page 1's footer is absent.
  printer.setFromTo(2, 2);
  QVERIFY(r.print(&printer));
  const QString page2 = pdfText(dir.filePath(QStringLiteral("page2.pdf")));
  QVERIFY2(page2.contains(QStringLiteral("第2页 共2页")), qPrintable(page2));
  QVERIFY2(!page2.contains(QStringLiteral("第1页")), qPrintable(page2));
}

// QTEST_MAIN creates the application object and runs the slots above.
QTEST_MAIN(TstReport)
#include "tst_report.moc"
