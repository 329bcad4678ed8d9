// The preview window over a prepared multi-page report: page navigation and
// zoom, the print path (one print event, the pages the dialog chose), page
// set-up, save to Excel (ten pages a sheet, read back), the design button,
// and the window as the preview of every printable document.
#include "platform/longwork.h"
#include "platform/report/gridprinter.h"
#include "platform/report/pagesetupdialog.h"
#include "platform/report/previewwindow.h"
#include "platform/report/report.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportexcel.h"
#include "platform/report/reportwindows.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/waitbox.h"
#include "support/xlsxreader.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString link1 = QStringLiteral("RMDBDataSet1");

// A list report: title, column header, one line a row, page numbers.
void buildList(Report &r, int rows) {
  ReportBand *ph = r.addBand(BandType::PageHeader);
  ph->setHeight(12);
  ReportMemo *caption = ph->addMemo(QStringLiteral("mcaption"), QRectF(0, 0, 190, 10), QStringLiteral("销售出货报表"));
  caption->fontSize = 14;
  caption->bold = true;
  ReportBand *md = r.addBand(BandType::MasterData);
  md->setHeight(6);
  md->setDataLink(link1);
  md->addMemo(QStringLiteral("vid"), QRectF(0, 0, 20, 6), QStringLiteral("[RMDBDataSet1.\"ID\"]"));
  md->addMemo(QStringLiteral("vname"), QRectF(20, 0, 80, 6), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"));
  md->addMemo(QStringLiteral("vcode"), QRectF(100, 0, 30, 6), QStringLiteral("[RMDBDataSet1.\"商品编码\"]"));
  md->addMemo(QStringLiteral("vhj"), QRectF(130, 0, 40, 6), QStringLiteral("[RMDBDataSet1.\"合计\"]"))->displayFormat =
      QStringLiteral("0.00");
  ReportBand *pf = r.addBand(BandType::PageFooter);
  pf->setHeight(8);
  pf->addMemo(QStringLiteral("pageno"), QRectF(0, 1, 80, 6), QStringLiteral("第[Page#]页 共[TotalPages#]页"));

  QList<QVariantList> data;
  for (int i = 1; i <= rows; ++i)
    data << QVariantList{i, QStringLiteral("商品%1").arg(i), QStringLiteral("00%1").arg(i % 10), i * 1.25};
  r.addDataLink(link1)->setRows({QStringLiteral("ID"), QStringLiteral("商品名称"), QStringLiteral("商品编码"),
                                 QStringLiteral("合计")},
                                data);
}

QAction *action(QWidget &w, const char *name) {
  QAction *a = w.findChild<QAction *>(QLatin1String(name));
  if (!a)
    qFatal("no action %s", name);
  return a;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Empty when pdftotext (poppler-utils) is missing.
QString pdfText(const QString &path) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty())
    return QString();
  QProcess p;
  p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstReportPreview : public QObject {
  Q_OBJECT

private slots:
  void cleanup();
  void navigation();
  void zoom();
  void fitOnShownWindow_data();
  void fitOnShownWindow();
  void print_data();
  void print();
  void pageSetup();
  void pageSetupDialog();
  void saveToExcel();
  void saveToExcelColumns();
  void proposedFile_data();
  void proposedFile();
  void designButton();
  void designerPreviewLeavesPagesAlone_data();
  void designerPreviewLeavesPagesAlone();
  void installedAsPreview();
  void longLayoutCancels_data();
  void longLayoutCancels();
  void longSendingCancels_data();
  void longSendingCancels();
};

void TstReportPreview::cleanup() { resetHooks(); }

void TstReportPreview::navigation() {
  Report r;
  buildList(r, 150);
  r.prepare();
  const int n = int(r.preparedPages().size());
  QVERIFY(n >= 4);

  ReportPreviewWindow w(r);
  w.show();
  QCOMPARE(w.pageCount(), n);
  QCOMPARE(w.currentPage(), 1);
  auto *box = w.findChild<QSpinBox *>(QStringLiteral("pageBox"));
  QVERIFY(!action(w, "actFirst")->isEnabled());
  QVERIFY(!action(w, "actPrevious")->isEnabled());
  QVERIFY(action(w, "actNext")->isEnabled());

  // Each page shows its own content.
  const QImage first = w.findChild<QLabel *>(QStringLiteral("pageImage"))->pixmap().toImage();
  action(w, "actNext")->trigger();
  QCOMPARE(w.currentPage(), 2);
  QCOMPARE(box->value(), 2);
  QVERIFY(w.findChild<QLabel *>(QStringLiteral("pageImage"))->pixmap().toImage() != first);

  action(w, "actLast")->trigger();
  QCOMPARE(w.currentPage(), n);
  QVERIFY(!action(w, "actNext")->isEnabled());
  QVERIFY(!action(w, "actLast")->isEnabled());
  w.nextPage(); // past the last page: stays
  QCOMPARE(w.currentPage(), n);
  action(w, "actPrevious")->trigger();
  QCOMPARE(w.currentPage(), n - 1);
  action(w, "actFirst")->trigger();
  QCOMPARE(w.currentPage(), 1);

  // The page box, Page Down / Page Up, and numbers outside the pages.
  box->setValue(3);
  QCOMPARE(w.currentPage(), 3);
  QTest::keyClick(&w, Qt::Key_PageDown);
  QCOMPARE(w.currentPage(), 4);
  QTest::keyClick(&w, Qt::Key_PageUp);
  QCOMPARE(w.currentPage(), 3);
  w.setCurrentPage(0);
  QCOMPARE(w.currentPage(), 1);
  w.setCurrentPage(n + 5);
  QCOMPARE(w.currentPage(), n);
  QCOMPARE(box->value(), n);

  // A report without rows still shows its one page; without pages nothing breaks.
  GridPrintTable empty;
  GridPrinter grid(empty, GridPrintSettings());
  grid.prepare();
  ReportPreviewWindow g(grid);
  QCOMPARE(g.currentPage(), g.pageCount() > 0 ? 1 : 0);
  g.nextPage();
  g.lastPage();
  QCOMPARE(g.currentPage(), g.pageCount());
}

void TstReportPreview::zoom() {
  Report r;
  buildList(r, 60);
  r.prepare();
  ReportPreviewWindow w(r);
  w.resize(900, 700);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  // 100 %: the paper at 96 dpi; sizes follow the zoom.
  auto a4 = [](double zoom) { return QSize(qRound(210 / 25.4 * 96 * zoom), qRound(297 / 25.4 * 96 * zoom)); };
  w.setZoom(1.0);
  QCOMPARE(w.pageImageSize(), a4(1));
  w.setZoom(2.0);
  QCOMPARE(w.pageImageSize(), a4(2));
  w.zoomOut();
  QCOMPARE(w.zoom(), 1.5);
  w.zoomIn();
  w.zoomIn();
  QCOMPARE(w.zoom(), 3.0);
  w.setZoom(50);
  QCOMPARE(w.zoom(), ReportPreviewWindow::maxZoom);
  w.setZoom(0.01);
  QCOMPARE(w.zoom(), ReportPreviewWindow::minZoom);
  action(w, "actZoomIn")->trigger();
  QCOMPARE(w.zoom(), 0.5);
  QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("zoomBox"))->currentText(), QStringLiteral("50%"));

  // Fitting follows the window: the page's width fills the view, or the
  // whole page fits into it.
  auto *area = w.findChild<QScrollArea *>(QStringLiteral("pageArea"));
  w.setFit(ReportPreviewWindow::Fit::Width);
  QVERIFY(qAbs(w.pageImageSize().width() - (area->viewport()->width() - 24)) <= 2);
  w.setFit(ReportPreviewWindow::Fit::WholePage);
  QVERIFY(w.pageImageSize().height() <= area->viewport()->height() - 24 + 2);
  QVERIFY(w.pageImageSize().width() <= area->viewport()->width());
  const QSize before = w.pageImageSize();
  w.resize(600, 500);
  QTRY_VERIFY(w.pageImageSize().height() < before.height());
  // The zoom box takes typed percentages.
  auto *zoomBox = w.findChild<QComboBox *>(QStringLiteral("zoomBox"));
  QCOMPARE(w.findChild<QLabel *>(QStringLiteral("zoomLabel"))->buddy(), zoomBox);
  zoomBox->setEditText(QStringLiteral("120%"));
  emit zoomBox->lineEdit()->editingFinished();
  QCOMPARE(w.zoom(), 1.2);
  QCOMPARE(w.fit(), ReportPreviewWindow::Fit::None);
}

void TstReportPreview::fitOnShownWindow_data() {
  QTest::addColumn<bool>("wholePage");
  QTest::newRow("页宽 (the default)") << false;
  QTest::newRow("整页") << true;
}

// The fit is made for the window as the user sees it: after it is shown
// (through the preview hook, as every print opens it) and after each resize.
void TstReportPreview::fitOnShownWindow() {
  QFETCH(bool, wholePage);
  Report r;
  buildList(r, 60);
  r.prepare();
  reportwindows::install();
  bool checked = false;
  reportwindows::setModalRunner([&](QDialog *dialog) {
    auto *w = qobject_cast<ReportPreviewWindow *>(dialog);
    QVERIFY(w);
    if (wholePage)
      w->setFit(ReportPreviewWindow::Fit::WholePage);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *view = w->findChild<QScrollArea *>(QStringLiteral("pageArea"))->viewport();
    auto fits = [&] {
      const QSize page = w->pageImageSize();
      const int roomW = view->width() - 24, roomH = view->height() - 24;
      if (page.width() > roomW || page.height() > (wholePage ? roomH : 1 << 20))
        return false;
      return wholePage ? (roomW - page.width() <= 2 || roomH - page.height() <= 2) : roomW - page.width() <= 2;
    };
    QVERIFY(w->zoom() > ReportPreviewWindow::minZoom);
    QVERIFY2(fits(), qPrintable(QStringLiteral("page %1x%2 in %3x%4")
                                    .arg(w->pageImageSize().width())
                                    .arg(w->pageImageSize().height())
                                    .arg(view->width())
                                    .arg(view->height())));
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("zoomBox"))->currentText(),
             wholePage ? QStringLiteral("整页") : QStringLiteral("页宽"));
    for (const QSize size : {QSize(1200, 900), QSize(640, 480)}) {
      const double before = w->zoom();
      w->resize(size);
      QTRY_VERIFY(w->zoom() != before);
      QVERIFY(fits());
    }
    // A chosen zoom stays when the window changes.
    w->setZoom(1.0);
    w->resize(900, 700);
    QTest::qWait(20);
    QCOMPARE(w->zoom(), 1.0);
    checked = true;
  });
  r.showPreview();
  QVERIFY(checked);
}

void TstReportPreview::print_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<bool>("cancel");
  QTest::newRow("all pages") << 0 << 0 << false;
  QTest::newRow("page 2 only") << 2 << 2 << false;
  QTest::newRow("cancelled") << 0 << 0 << true;
}

void TstReportPreview::print() {
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(bool, cancel);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  Report r;
  buildList(r, 100);
  int printEvents = 0, pageEvents = 0;
  connect(&r, &Report::beforePrint, this, [&] { ++printEvents; });
  connect(&r, &Report::beginPage, this, [&] { ++pageEvents; });
  r.prepare();
  const int pages = int(r.preparedPages().size());
  pageEvents = 0;

  int asked = 0;
  reportwindows::Prompts prompts;
  prompts.choosePrinter = [&](QPrinter &printer, int pageCount, int currentPage, const QString &suggestedPdf,
                              QWidget *) {
    ++asked;
    // The dialog learns the pages there are and the one shown, and proposes
    // the report's title and the day in the documents folder.
    [&] {
      QCOMPARE(pageCount, pages);
      QCOMPARE(currentPage, 2);
      QCOMPARE(suggestedPdf, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QStringLiteral("销售出货报表-%1.pdf").arg(today())));
    }();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFromTo(from, to);
    return !cancel;
  };
  reportwindows::setPrompts(prompts);

  MessageRecorder messages;
  ReportPreviewWindow w(r);
  w.nextPage();
  action(w, "actPrint")->trigger();
  QCOMPARE(asked, 1);
  QVERIFY(messages.messages().isEmpty());
  if (cancel) {
    QCOMPARE(printEvents, 0);
    QVERIFY(!QFile::exists(pdf));
    return;
  }
  // One print event, no new layout of the pages shown.
  QCOMPARE(printEvents, 1);
  QCOMPARE(pageEvents, 0);
  QVERIFY(QFileInfo(pdf).size() > 0);
  const QString text = pdfText(pdf);
  QVERIFY2(!text.isEmpty(), "no text read from the PDF: is pdftotext (poppler-utils, scripts/install-deps.sh) there?");
  QVERIFY(text.contains(QStringLiteral("销售出货报表")));
  if (from == 2) {
    QVERIFY(text.contains(QStringLiteral("第2页")));
    QVERIFY(!text.contains(QStringLiteral("第1页")));
  } else {
    QVERIFY(text.contains(QStringLiteral("第1页")));
    QVERIFY(text.contains(QStringLiteral("第%1页").arg(pages)));
  }
}

void TstReportPreview::pageSetup() {
  Report r;
  buildList(r, 150);
  int pageEvents = 0;
  connect(&r, &Report::beginPage, this, [&] { ++pageEvents; });
  r.prepare();
  const int portraitPages = int(r.preparedPages().size());

  bool accept = false;
  int asked = 0;
  reportwindows::Prompts prompts;
  prompts.editPageSetup = [&](PageSetup &setup, QWidget *) {
    ++asked;
    setup.landscape = true;
    setup.margins = QMarginsF(15, 15, 15, 15);
    return accept;
  };
  reportwindows::setPrompts(prompts);
  ReportPreviewWindow w(r);
  w.lastPage();

  // Cancelled: nothing changes.
  pageEvents = 0;
  action(w, "actPageSetup")->trigger();
  QCOMPARE(asked, 1);
  QCOMPARE(r.pageSetup(), PageSetup());
  QCOMPARE(pageEvents, 0);

  // Accepted: laid out again on the new paper, with the page events.
  accept = true;
  action(w, "actPageSetup")->trigger();
  QVERIFY(r.pageSetup().landscape);
  QCOMPARE(r.preparedPages().first().size, QSizeF(297, 210));
  QVERIFY(w.pageCount() > portraitPages);
  QCOMPARE(pageEvents, w.pageCount());
  QCOMPARE(w.currentPage(), portraitPages); // the page shown stays when it still exists
  QCOMPARE(r.preparedPages().first().texts.first().rect.left(), 15.0);
}

void TstReportPreview::pageSetupDialog() {
  PageSetup a5;
  a5.paperWidth = 148;
  a5.paperHeight = 210;
  a5.landscape = true;
  a5.margins = QMarginsF(5, 6, 7, 8);
  PageSetupDialog d(a5);
  auto *paper = d.findChild<QComboBox *>(QStringLiteral("paper"));
  auto *width = d.findChild<QDoubleSpinBox *>(QStringLiteral("paperWidth"));
  QCOMPARE(paper->currentText(), QStringLiteral("A5"));
  QVERIFY(d.findChild<QRadioButton *>(QStringLiteral("landscape"))->isChecked());
  QCOMPARE(d.setup(), a5);

  // A named paper sets the size; a size typed by hand is 自定义 unless it
  // is a known paper's.
  paper->setCurrentIndex(paper->findText(QStringLiteral("241×140 (二等分)")));
  QCOMPARE(d.setup().paperWidth, 241.0);
  QCOMPARE(d.setup().paperHeight, 140.0);
  width->setValue(230);
  QCOMPARE(paper->currentText(), QStringLiteral("自定义"));
  QCOMPARE(d.setup().paperHeight, 140.0);
  width->setValue(241);
  QCOMPARE(paper->currentText(), QStringLiteral("241×140 (二等分)"));
  d.findChild<QRadioButton *>(QStringLiteral("portrait"))->setChecked(true);
  d.findChild<QDoubleSpinBox *>(QStringLiteral("marginTop"))->setValue(12);
  const PageSetup out = d.setup();
  QVERIFY(!out.landscape);
  QCOMPARE(out.margins, QMarginsF(5, 12, 7, 8));
}

void TstReportPreview::saveToExcel() {
  QTemporaryDir dir;
  Report r;
  buildList(r, 500);
  r.prepare();
  const QList<PreparedPage> &pages = r.preparedPages();
  QVERIFY(pages.size() > 10);
  QVERIFY(pages.size() <= 20);

  QString suggested, opened;
  reportwindows::Prompts prompts;
  prompts.chooseExcelFile = [&](const QString &path, QWidget *) {
    suggested = path;
    return dir.filePath(QStringLiteral("报表.xlsx"));
  };
  prompts.openFile = [&](const QString &path) {
    opened = path;
    return true;
  };
  reportwindows::setPrompts(prompts);
  ReportPreviewWindow w(r);
  action(w, "actExcel")->trigger();
  QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("销售出货报表-%1.xlsx").arg(today()));
  const QString path = dir.filePath(QStringLiteral("报表.xlsx"));
  QCOMPARE(opened, path); // the file opens after saving

  // Ten pages a sheet, in page order; each page's texts in its rows.
  XlsxSheet first(path, 1), second(path, 2), third(path, 3);
  QVERIFY2(first.ok(), qPrintable(first.error()));
  QVERIFY2(second.ok(), qPrintable(second.error()));
  QVERIFY(!third.ok());
  auto sheetTexts = [](const XlsxSheet &s) {
    QStringList out;
    for (int row : s.rows())
      out += s.row(row);
    out.removeAll(QString());
    return out;
  };
  const QStringList a = sheetTexts(first), b = sheetTexts(second);
  auto pageTexts = [&](int from, int to) {
    QStringList out;
    for (int i = from; i < to; ++i)
      for (const QString &t : pages[i].allTexts())
        out << (t.endsWith(QLatin1String(".00")) ? t.chopped(3) : t.endsWith('0') && t.contains('.') ? t.chopped(1) : t);
    return out;
  };
  QCOMPARE(a, pageTexts(0, 10));
  QCOMPARE(b, pageTexts(10, int(pages.size())));
  QVERIFY(a.contains(QStringLiteral("第10页 共%1页").arg(pages.size())));
  QVERIFY(b.first() == QStringLiteral("销售出货报表"));

  // Texts keep their columns: every name in one column, codes with a
  // leading zero stay text, amounts are numbers with the shown decimals.
  QSet<QString> nameColumns;
  for (int row : first.rows()) {
    const QStringList cells = first.row(row);
    for (int c = 0; c < cells.size(); ++c)
      if (cells[c].startsWith(QStringLiteral("商品")))
        nameColumns.insert(QString(QChar('A' + c)));
  }
  QCOMPARE(nameColumns.size(), 1);
  const QString nameCol = *nameColumns.begin();
  const QString codeCol(QChar(nameCol[0].unicode() + 1));
  const QString amountCol(QChar(nameCol[0].unicode() + 2));
  const int row = first.rows().at(1); // the first line of page 1
  QVERIFY(first.isString(codeCol + QString::number(row)));
  QCOMPARE(first.text(codeCol + QString::number(row)), QStringLiteral("001"));
  QVERIFY(!first.isString(amountCol + QString::number(row)));
  QCOMPARE(first.numberFormat(amountCol + QString::number(row)), QStringLiteral("0.00"));
  QVERIFY(first.font(QStringLiteral("A1")).bold); // the caption's bold font

  // A file that cannot be written is reported and nothing opens.
  MessageRecorder messages;
  opened.clear();
  prompts.chooseExcelFile = [&](const QString &, QWidget *) { return dir.filePath(QStringLiteral("no/such/报表.xlsx")); };
  reportwindows::setPrompts(prompts);
  QVERIFY(!w.saveToExcel());
  QCOMPARE(messages.messages().size(), 1);
  QVERIFY(opened.isEmpty());
}

// A list report as the program's templates lay it out: a title band with
// texts that start where no field does, column titles offset a little from
// their fields, dates and moments. The workbook has one column per field,
// dates as date cells, and saying where it went when nothing opens it.
void TstReportPreview::saveToExcelColumns() {
  QTemporaryDir dir;
  Report r;
  ReportBand *title = r.addBand(BandType::ReportTitle);
  title->setHeight(16);
  title->addMemo(QStringLiteral("mcaption"), QRectF(0, 0, 190, 8), QStringLiteral("进货报表"))->fontSize = 16;
  title->addMemo(QStringLiteral("Memo1"), QRectF(0, 8, 90, 6), QStringLiteral("打印日期：2024-03-05"));
  title->addMemo(QStringLiteral("mkdr"), QRectF(135, 8, 55, 6), QStringLiteral("开单人：小王"));
  ReportBand *head = r.addBand(BandType::ColumnHeader);
  head->setHeight(6);
  ReportBand *md = r.addBand(BandType::MasterData);
  md->setHeight(6);
  md->setDataLink(link1);
  const struct {
    const char *title, *memo, *field;
    double left, width;
  } fields[] = {{"商品编码", "vcode", "商品编码", 0, 30},
                {"进货日期", "vdate", "进货日期", 30, 40},
                {"录入时间", "vtime", "录入时间", 70, 50},
                {"合计", "vhj", "合计", 120, 30}};
  for (const auto &f : fields) {
    head->addMemo(QStringLiteral("t") + QLatin1String(f.memo), QRectF(f.left + 0.5, 0, f.width - 0.5, 6),
                  QString::fromUtf8(f.title));
    md->addMemo(QLatin1String(f.memo), QRectF(f.left, 0, f.width, 6),
                QStringLiteral("[RMDBDataSet1.\"%1\"]").arg(QString::fromUtf8(f.field)));
  }
  r.addDataLink(link1)->setRows({"商品编码", "进货日期", "录入时间", "合计"},
                                {{"007", "2024-03-01", "2024-03-01 09:30:00", 12.5},
                                 {"A-1", "2024-02-29", "2024-02-29 18:05:10", 3}});
  r.prepare();

  QString opened;
  reportwindows::Prompts prompts;
  prompts.chooseExcelFile = [&](const QString &, QWidget *) { return dir.filePath(QStringLiteral("进货.xlsx")); };
  prompts.openFile = [&](const QString &path) {
    opened = path;
    return false; // no program for .xlsx files
  };
  reportwindows::setPrompts(prompts);
  MessageRecorder messages;
  ReportPreviewWindow w(r);
  QVERIFY(w.saveToExcel());
  const QString path = dir.filePath(QStringLiteral("进货.xlsx"));
  QCOMPARE(opened, path);
  QCOMPARE(messages.messages().size(), 1);
  QVERIFY2(messages.last().contains(QDir::toNativeSeparators(path)), qPrintable(messages.last()));

  XlsxSheet sheet(path);
  QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
  QCOMPARE(sheet.rows(), (QList<int>{1, 2, 3, 4, 5}));
  QCOMPARE(sheet.row(1), QStringList{"进货报表"});
  // The texts that start between fields go into the column they start in.
  QCOMPARE(sheet.row(2), (QStringList{"打印日期：2024-03-05", "", "", "开单人：小王"}));
  QCOMPARE(sheet.row(3), (QStringList{"商品编码", "进货日期", "录入时间", "合计"}));
  QCOMPARE(sheet.text("A4"), QStringLiteral("007"));
  QVERIFY(sheet.isString("A4"));
  // Dates and moments are date cells (serial numbers) shown as dates.
  QCOMPARE(sheet.cell("B4").type, QStringLiteral("n"));
  QCOMPARE(sheet.text("B4"), QStringLiteral("45352"));
  QCOMPARE(sheet.numberFormat("B4"), QStringLiteral("yyyy-mm-dd"));
  QCOMPARE(sheet.text("B5"), QStringLiteral("45351"));
  QCOMPARE(sheet.cell("C4").type, QStringLiteral("n"));
  QVERIFY2(sheet.text("C4").startsWith(QStringLiteral("45352.39583")), qPrintable(sheet.text("C4")));
  QCOMPARE(sheet.numberFormat("C4"), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  QCOMPARE(sheet.text("D4"), QStringLiteral("12.5"));
  QVERIFY(!sheet.has("E4"));
}

// The file the print and save dialogs propose: the printed title (a shop
// name before it included) and the day, always a name in the documents
// folder whatever the title holds.
void TstReportPreview::proposedFile_data() {
  QTest::addColumn<bool>("grid");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("name");
  QTest::newRow("report caption") << false << "某某商店销售出货报表" << "某某商店销售出货报表";
  QTest::newRow("separators") << false << "A/B\\C:商店*报表?" << "A_B_C_商店_报表_";
  QTest::newRow("climbing out") << false << "../../.config/x" << "_.._.config_x";
  QTest::newRow("two lines") << false << "商店\n电话：123" << "商店";
  QTest::newRow("grid title") << true << "经营收支清单" << "经营收支清单";
  QTest::newRow("grid without title") << true << "" << "2024年各月销售统计";
}

void TstReportPreview::proposedFile() {
  QFETCH(bool, grid);
  QFETCH(QString, title);
  QFETCH(QString, name);
  GridPrintTable table;
  table.titles = QStringList{"月份", "金额"};
  table.rows = {{"1月", "10"}};
  GridPrintSettings s;
  s.title = title;
  s.beforeGridText = QStringLiteral("2024年各月销售统计");
  GridPrinter gridPrint(table, s);
  Report report;
  if (!grid) {
    ReportBand *band = report.addBand(BandType::ReportTitle);
    band->setHeight(10);
    band->addMemo(QStringLiteral("Memo1"), QRectF(0, 0, 60, 5), QStringLiteral("打印日期：[Date]"))->fontSize = 9;
    band->addMemo(QStringLiteral("mcaption"), QRectF(0, 5, 190, 5), title)->fontSize = 16;
  }
  PrintableDocument &doc = grid ? static_cast<PrintableDocument &>(gridPrint) : report;
  doc.prepare();
  ReportPreviewWindow w(doc);
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const char *ext : {"pdf", "xlsx"}) {
    const QFileInfo file(w.proposedFile(QLatin1String(ext)));
    QCOMPARE(file.absolutePath(), QDir(docs).absolutePath());
    QCOMPARE(file.fileName(), QStringLiteral("%1-%2.%3").arg(name, today(), QLatin1String(ext)));
  }
}

void TstReportPreview::designButton() {
  Report r;
  buildList(r, 30);
  r.prepare();
  {
    ReportPreviewWindow w(r); // no designer installed
    QVERIFY(!action(w, "actDesign")->isEnabled());
  }
  // The designer changes the template: the preview shows it laid out anew.
  int designs = 0;
  Report::setDesignerHook([&](Report &report, QWidget *parent) {
    ++designs;
    QCOMPARE(&report, &r);
    QVERIFY(parent);
    report.setMemoText(QStringLiteral("mcaption"), QStringLiteral("改过的标题"));
  });
  ReportPreviewWindow w(r);
  QVERIFY(action(w, "actDesign")->isEnabled());
  action(w, "actDesign")->trigger();
  QCOMPARE(designs, 1);
  QCOMPARE(r.preparedPages().first().text(QStringLiteral("mcaption")), QStringLiteral("改过的标题"));

  // A template the designer broke is reported; the window stays usable.
  Report::setDesignerHook([](Report &report, QWidget *) {
    report.setMemoText(QStringLiteral("vname"), QStringLiteral("[RMDBDataSet1.\"无此字段\"]"));
  });
  MessageRecorder messages;
  w.design();
  QCOMPARE(messages.messages().size(), 1);
  QVERIFY(messages.last().contains(QStringLiteral("无此字段")));
  QCOMPARE(w.currentPage(), 1);
}

void TstReportPreview::designerPreviewLeavesPagesAlone_data() {
  QTest::addColumn<bool>("reload"); // the designer's preview lays out anew after it showed
  QTest::newRow("designer's preview of fewer pages") << false;
  QTest::newRow("designer's preview reloaded with fewer pages") << true;
}

// A preview on its last page opens the designer, whose own preview lays the
// same report out on fewer pages; the first preview is then zoomed and
// resized with the designer still open: it shows and keeps the pages it
// had (built with the sanitizer, a page freed under it fails here), and
// takes the new ones only when the designer closes.
void TstReportPreview::designerPreviewLeavesPagesAlone() {
  QFETCH(bool, reload);
  reportwindows::install();
  Report r;
  buildList(r, 60);
  ReportDataLink *link = r.dataLink(link1);
  const QStringList fields = link->fieldNames();
  auto fewerRows = [&] { link->setRows(fields, {{1, QStringLiteral("商品1"), QStringLiteral("001"), 1.25}}); };

  QList<ReportPreviewWindow *> previews;
  QStringList seen;
  reportwindows::setModalRunner([&](QDialog *d) {
    d->show();
    if (auto *designer = qobject_cast<ReportDesigner *>(d)) {
      if (!reload)
        fewerRows();
      designer->preview();
      ReportPreviewWindow *first = previews.first();
      first->zoomIn();
      first->resize(first->size() + QSize(40, 30));
      QCoreApplication::processEvents();
      first->setFit(ReportPreviewWindow::Fit::WholePage);
      seen << QStringLiteral("first under the designer: %1 of %2, %3")
                  .arg(first->currentPage())
                  .arg(first->pageCount())
                  .arg(first->pageImageSize().isEmpty() ? QStringLiteral("no image") : QStringLiteral("shown"));
      return;
    }
    auto *w = qobject_cast<ReportPreviewWindow *>(d);
    QVERIFY(w);
    previews << w;
    if (previews.size() == 1) {
      w->lastPage();
      w->design();
      seen << QStringLiteral("first after the designer: %1 of %2").arg(w->currentPage()).arg(w->pageCount());
    } else {
      if (reload) {
        fewerRows();
        w->refresh();
      }
      seen << QStringLiteral("designer's preview: %1 of %2").arg(w->currentPage()).arg(w->pageCount());
    }
  });
  r.showPreview();
  QCOMPARE(seen, (QStringList{QStringLiteral("designer's preview: 1 of 1"),
                              QStringLiteral("first under the designer: 2 of 2, shown"),
                              QStringLiteral("first after the designer: 1 of 1")}));
}

void TstReportPreview::installedAsPreview() {
  reportwindows::install();
  QVERIFY(Report().canDesign());
  QStringList shown;
  reportwindows::setModalRunner([&](QDialog *d) {
    auto *w = qobject_cast<ReportPreviewWindow *>(d);
    QVERIFY(w);
    shown << QStringLiteral("%1 pages, design %2").arg(w->pageCount()).arg(int(action(*w, "actDesign")->isEnabled()));
    action(*w, "actClose")->trigger();
    QCOMPARE(w->result(), int(QDialog::Rejected));
  });
  Report r;
  buildList(r, 100);
  r.showPreview();
  GridPrintTable table;
  table.titles = {QStringLiteral("客户")};
  table.rows = {{QStringLiteral("张三")}};
  GridPrinter grid(table, GridPrintSettings());
  grid.showPreview();
  QCOMPARE(shown, (QStringList{QStringLiteral("%1 pages, design 1").arg(r.preparedPages().size()),
                               QStringLiteral("1 pages, design 0")}));
}

void TstReportPreview::longLayoutCancels_data() {
  QTest::addColumn<bool>("grid");
  QTest::newRow("report of a long list") << false;
  QTest::newRow("grid print of a long list") << true;
}

// A long document paginates under the wait box, which offers to cancel and
// follows its rows to the end. Cancelled there, nothing changes: no
// preview and the pages before; in the preview, new paper keeps the pages
// shown and the paper they are on.
void TstReportPreview::longLayoutCancels() {
  QFETCH(bool, grid);
  // Lists long from 100 lines; the box cancels at its first step after
  // cancelAt of them.
  RecordingWaitBox box(100, LongWork::longPages());

  constexpr int rows = 150;
  Report report;
  GridPrintTable table;
  table.titles = QStringList{QStringLiteral("编号"), QStringLiteral("商品名称")};
  for (int i = 1; i <= rows; ++i)
    table.rows << QStringList{QString::number(i), QStringLiteral("商品%1").arg(i)};
  GridPrinter printer(table, GridPrintSettings());
  buildList(report, rows);
  report.setLongWork(true);
  PrintableDocument &doc = grid ? static_cast<PrintableDocument &>(printer) : report;
  int previews = 0;
  PrintableDocument::setPreviewHook([&](PrintableDocument &, QWidget *) { ++previews; });
  MessageRecorder messages;

  doc.showPreview();
  QCOMPARE(previews, 1);
  QCOMPARE(box.begun, 1);
  QVERIFY(box.cancellable);
  QCOMPARE(box.steps.last(), (QPair<qint64, qint64>(rows, rows)));
  const PageSourcePtr before = doc.pages();
  const int n = before->pageCount();
  QVERIFY(n > 2);

  box.cancelAt = 0;
  box.steps.clear();
  doc.showPreview();
  QCOMPARE(previews, 1);
  QCOMPARE(doc.pages(), before);
  QCOMPARE(box.ended, box.begun);

  ReportPreviewWindow w(doc);
  w.lastPage();
  PageSetup landscape;
  landscape.landscape = true;
  box.steps.clear();
  QVERIFY(!w.applyPageSetup(landscape));
  QCOMPARE(doc.pageSetup(), PageSetup());
  QCOMPARE(w.pageCount(), n);
  QCOMPARE(w.currentPage(), n);
  box.cancelAt = -1;
  QVERIFY(w.applyPageSetup(landscape));
  QVERIFY(doc.pageSetup().landscape);
  QVERIFY(w.pageCount() != n);
  QCOMPARE(box.ended, box.begun);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

void TstReportPreview::longSendingCancels_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<bool>("grid");     // a grid print, else a report
  QTest::addColumn<bool>("longList"); // the document prints a long list
  QTest::addColumn<int>("longPages");
  QTest::addColumn<int>("cancelAt"); // steps shown before 取消; -1: never
  QTest::addColumn<bool>("fileThere"); // the chosen file holds an earlier one
  for (const char *way : {"打印 to a PDF printer", "PDF", "保存为Excel"}) {
    for (const bool grid : {false, true}) {
      const char *kind = grid ? "grid print" : "report";
      QTest::addRow("%s, %s: many pages, to the end", way, kind) << QString::fromUtf8(way) << grid << false << 2 << -1 << false;
      QTest::addRow("%s, %s: many pages, 取消 midway", way, kind) << QString::fromUtf8(way) << grid << false << 2 << 0 << false;
      QTest::addRow("%s, %s: a long list's, to the end", way, kind)
          << QString::fromUtf8(way) << grid << true << 10000 << -1 << false;
      QTest::addRow("%s, %s: a long list's, 取消 midway", way, kind)
          << QString::fromUtf8(way) << grid << true << 10000 << 0 << false;
      QTest::addRow("%s, %s: short", way, kind) << QString::fromUtf8(way) << grid << false << 10000 << -1 << false;
    }
    QTest::addRow("%s: over a file, to the end", way) << QString::fromUtf8(way) << false << false << 2 << -1 << true;
    QTest::addRow("%s: over a file, 取消 midway", way) << QString::fromUtf8(way) << false << false << 2 << 0 << true;
  }
}

// A long document's pages go to the printer, a PDF file or a workbook under
// the wait box, its bar following the pages sent to the last. 取消 there
// stops them without a message and leaves no file; a short document shows
// no box.
void TstReportPreview::longSendingCancels() {
  QFETCH(QString, way);
  QFETCH(bool, grid);
  QFETCH(bool, longList);
  QFETCH(int, longPages);
  QFETCH(int, cancelAt);
  QFETCH(bool, fileThere);
  constexpr int rows = 1000;
  // A grid print's list is long from the lines it holds.
  RecordingWaitBox box(longList ? rows : rows + 1, longPages);
  QTemporaryDir dir;
  const bool excel = way == QStringLiteral("保存为Excel");
  const QString path = dir.filePath(excel ? QStringLiteral("报表.xlsx") : QStringLiteral("报表.pdf"));
  Report report;
  buildList(report, rows);
  report.setLongWork(longList);
  GridPrintTable table;
  table.titles = QStringList{QStringLiteral("编号"), QStringLiteral("商品名称")};
  for (int i = 1; i <= rows; ++i)
    table.rows << QStringList{QString::number(i), QStringLiteral("商品%1").arg(i)};
  GridPrinter printer(table, GridPrintSettings());
  PrintableDocument &doc = grid ? static_cast<PrintableDocument &>(printer) : report;
  doc.prepare();
  const int n = doc.pages()->pageCount();
  QVERIFY(n > 10);
  // A file chosen over an earlier one: the earlier one stays until the new
  // one is whole.
  const QByteArray earlier("an earlier file of the user's");
  if (fileThere) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(earlier);
  }
  reportwindows::Prompts prompts;
  prompts.choosePrinter = [&](QPrinter &printer, int, int, const QString &, QWidget *) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
  };
  prompts.chooseExcelFile = [&](const QString &, QWidget *) { return path; };
  int opened = 0;
  prompts.openFile = [&](const QString &) { return ++opened > 0; };
  reportwindows::setPrompts(prompts);
  MessageRecorder messages;
  box.cancelAt = cancelAt;

  ReportPreviewWindow w(doc);
  bool sent = false;
  if (way == QStringLiteral("PDF")) {
    try {
      sent = doc.printToPdf(path);
    } catch (const PrintableDocument::Cancelled &c) {
      QCOMPARE(c.leftBehind, QString());
    }
  } else {
    sent = excel ? w.saveToExcel() : w.print();
  }
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
  QCOMPARE(box.ended, box.begun);
  if (!longList && longPages > n) {
    QCOMPARE(box.begun, 0);
  } else {
    QCOMPARE(box.begun, 1);
    QVERIFY(box.cancellable);
  }
  // Nothing half written is left beside it.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QFile::exists(path) ? QStringList{QFileInfo(path).fileName()} : QStringList());
  if (cancelAt >= 0) {
    QVERIFY(!sent);
    if (fileThere)
      QCOMPARE(fileBytes(path), earlier);
    else
      QVERIFY(!QFile::exists(path));
    QCOMPARE(opened, 0);
    return;
  }
  QVERIFY(sent);
  QVERIFY(fileBytes(path) != earlier);
  if (box.begun) {
    // Pages sent of all of them, up to the end.
    QVERIFY(box.steps.size() >= 1);
    QCOMPARE(box.steps.last(), (QPair<qint64, qint64>(n, n)));
    for (const auto &[done, total] : box.steps)
      QCOMPARE(total, qint64(n));
  }
  // The file holds every page: as many pages, or sheets of ten; the last
  // line's text on the last.
  const QString last = grid ? QStringLiteral("商品%1").arg(rows) : QStringLiteral("第%1页 共%1页").arg(n);
  if (excel) {
    QCOMPARE(opened, 1);
    const int sheets = (n + reportexcel::defaultPagesPerSheet - 1) / reportexcel::defaultPagesPerSheet;
    const XlsxSheet s(path, sheets);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QStringList texts;
    for (int row : s.rows())
      texts += s.row(row);
    QVERIFY(texts.contains(last));
    QVERIFY(!XlsxSheet(path, sheets + 1).ok());
  } else {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.waitForFinished(30000), "is pdfinfo (poppler-utils) there?");
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(n))));
    QVERIFY(pdfText(path).contains(last));
  }
}

QTEST_MAIN(TstReportPreview)
#include "tst_reportpreview.moc"
