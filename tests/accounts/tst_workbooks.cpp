// One rule for every workbook the program writes, in the program as main()
// builds it: every sheet's Excel button, the debt statistics' two exports
// and the print preview's 保存为Excel (a report and a grid print) each write
// dates as date cells, amounts and quantities as numbers, and codes, phone
// numbers, specifications and names as text whatever their digits. Each
// workbook is read back and its cells found under their column titles.
#include "accounts/OLEExpExcel.h"
#include "accounts/TFrmqkhk.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportwindows.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"
#include "support/xlsxreader.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// The code is all digits, so a workbook that guessed cell types from the digits would store it as
// a number; every row below expects it back as text.
const QString kCode = QStringLiteral("6901234567892");
// Also all digits: a phone number must likewise come back as text, not as a number.
const QString kMobile = QStringLiteral("13912345678");

// Excel's serial number of a day.
QString serial(const QDate &d) { return QString::number(QDate(1899, 12, 30).daysTo(d)); }

// The kind of the first cell under the column titled title: "text" (a text
// cell formatted as text), "date", "number", or what is wrong; and its text.
QPair<QString, QString> cellUnder(const XlsxSheet &sheet, const QString &title) {
  // The first row that holds the title is taken as the header row; later rows with the same title
  // are never looked at, because both inner paths return.
  for (int r : sheet.rows()) {
    // The column index is the title's position in that row's texts, so a title in the third cell
    // gives 2 and the reference below uses column C.
    const int c = int(sheet.row(r).indexOf(title));
    if (c < 0)
      continue;
    // Only rows after the header row count. Blank or missing cells are skipped, so the first
    // filled cell under the title decides the result.
    for (int below : sheet.rows()) {
      if (below <= r)
        continue;
      const QString ref = QString(QChar('A' + c)) + QString::number(below);
      if (!sheet.has(ref) || sheet.text(ref).isEmpty())
        continue;
      // A string cell counts as text only with the "@" format; otherwise its format goes into the
      // result, so a failure shows what was written.
      const QString format = sheet.numberFormat(ref);
      QString kind;
      if (sheet.isString(ref))
        kind = format == "@" ? "text" : "text formatted " + format;
      else if (sheet.cell(ref).type == "n")
        kind = format.startsWith("yyyy-mm-dd") ? "date" : "number";
      else
        kind = sheet.cell(ref).type;
      return {kind, sheet.text(ref)};
    }
    return {"no cell under it", QString()};
  }
  return {"no such column", QString()};
}

} // namespace

// One program and one seeded shop serve every data row. init() re-arms the hooks before each row
// so that the only workbook it sees is its own.
class TestWorkbooks : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<QTemporaryDir> m_out;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  TFrm_shopmanage *m_w = nullptr;
  // Paths of the workbooks the program asked to open during the current row; each row expects
  // exactly one.
  QStringList m_written;
  // Set only while a debt statistics press runs; the modal runner calls it on the dialog it shows.
  std::function<void(QDialog *)> m_drive;

  // "click:<button>", "item:<button>:<item>", "debts:<button>" and
  // "history:<button>" (in the customer debt statistics), "print:<button>"
  // (its preview saved to Excel).
  void press(QWidget *sheet, const QString &how) {
    // "item:Btn_ExcelRK:Mdcexcel" splits into the kind, the button name and the menu item name;
    // "print:" falls through to the plain click below.
    const QStringList p = how.split(':');
    if (p[0] == "debts" || p[0] == "history") {
      // The debt statistics come up as a modal dialog, so the click has to happen inside the modal
      // runner. Clearing the drive afterwards leaves other dialogs shown and hidden untouched.
      m_drive = [p](QDialog *d) {
        if (p[0] == "history")
          d->findChild<QTabWidget *>("pgqkhk")->setCurrentIndex(1);
        d->findChild<QAbstractButton *>(p[1])->click();
      };
      QVERIFY(m_w->runHandler("KHQKTJClick"));
      m_drive = nullptr;
      return;
    }
    auto *button = sheet->findChild<QAbstractButton *>(p[1]);
    QVERIFY2(button, qPrintable(p[1]));
    // An "item" press triggers the named action in the button's own menu rather than clicking the
    // button.
    if (p[0] == "item")
      button->findChild<QMenu *>()->findChild<QAction *>(p[2])->trigger();
    else
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  }

private slots:
  void initTestCase() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_out = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<MessageRecorder>();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    m_login = startProgram();
    // Names and specifications that look like numbers, such as "8848" and "1.50", test the text
    // rule; "1.50" written as a number would read back as 1.5.
    seed::insertRow("yprk", {{"商品大类", "五金"}, {"商品名称", "8848"}, {"商品规格", "1.50"}, {"商品编码", kCode},
                             {"入库数量", 10}, {"入库单价", 1.5}, {"合计", 15}, {"供货商", "王五"},
                             {"入库日期", today}});
    seed::insertRow("ypck", {{"商品大类", "五金"}, {"商品名称", "8848"}, {"商品规格", "1.50"}, {"商品编码", kCode},
                             {"出库数量", 4}, {"出库单价", 3}, {"合计", 12}, {"已付金额", 2}, {"欠款金额", 10},
                             {"客户", "张三"}, {"出库人", "超级用户"}, {"出库日期", today}});
    seed::insertRow("KhGHS", {{"Peocode", "张三"}, {"Peotype", "1"}, {"Peomobil", kMobile}, {"PeoTel", "01088886666"}});
    seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -1500}, {"日期", today}, {"经手人", "超级用户"}});
    // Seeded with today's date, like the rows above, so each date column expects today's serial.
    seed::insertRow("hkjl", {{"PeoHYcode", "张三"}, {"HKRQ", today}, {"HKJE", 2}, {"HDLX", "客户还款"},
                             {"spbm", kCode}, {"spgg", "1.50"}, {"spmc", "8848"}, {"RQ", today}});
    m_w = logIn(m_login.get());
    QVERIFY(m_w);
  }
  void init() {
    TOLEExcel::setOutputFolder(m_out->path());
    m_written.clear();
    // Records the path instead of opening the file, and reports the open as successful.
    TOLEExcel::setOpener([this](const QUrl &url) {
      m_written << url.toLocalFile();
      return true;
    });
    // Shows, drives and hides the dialog instead of running it modally, so the handler returns
    // without a user.
    Navigation::setModalRunner([this](QDialog *d) {
      d->show();
      if (m_drive)
        m_drive(d);
      d->hide();
    });
    // The preview as the user has it, saving to Excel.
    PrintableDocument::setPreviewHook([this](PrintableDocument &doc, QWidget *parent) {
      reportwindows::Prompts prompts;
      // Names the file by how many workbooks are already recorded, so the first save is 预览0.xlsx.
      prompts.chooseExcelFile = [this](const QString &, QWidget *) {
        return QDir(m_out->path()).filePath(QStringLiteral("预览%1.xlsx").arg(m_written.size()));
      };
      prompts.openFile = [this](const QString &path) {
        m_written << path;
        return true;
      };
      reportwindows::setPrompts(prompts);
      ReportPreviewWindow preview(doc, parent);
      preview.saveToExcel();
    });
    // Cleared so that a row fails only on messages its own press caused.
    m_messages->clear();
  }
  void cleanupTestCase() {
    // The program is released before the hooks are reset and before the folders it was given are
    // removed.
    m_login.reset();
    resetHooks();
    m_messages.reset();
    m_out.reset();
    m_folder.reset();
  }

  void cellKinds_data() {
    QTest::addColumn<QString>("opener"); // handler that shows the sheet
    QTest::addColumn<QString>("press");
    // A title may itself contain "|" for a two-level header, as in the stock row below.
    QTest::addColumn<QStringList>("cells"); // "<column title>|<kind>|<text>"
    const QString day = serial(QDate::currentDate());
    const QString code = "商品编码|text|" + kCode, spec = "商品规格|text|1.50", name = "商品名称|text|8848";
    QTest::newRow("purchases") << "SBCgjhClick" << "item:Btn_ExcelRK:Mdcexcel"
                               << QStringList{code, spec, name, "进货日期|date|" + day, "合计|number|15",
                                              "供货商|text|王五"};
    QTest::newRow("sales") << "SBXschClick" << "item:Btn_ExcelcK:Mdcexcel"
                           << QStringList{code, spec, "出货日期|date|" + day, "出货数量|number|4",
                                          "欠款金额|number|10"};
    QTest::newRow("stock") << "SBKCCKClick" << "click:spSkinButton10"
                           << QStringList{code, spec, "进货统计|累计进货数|number|10"};
    QTest::newRow("partners") << "SBKhglClick" << "item:SBKHGLExcel:MenuKHGLDCExcel"
                              << QStringList{"手机|text|" + kMobile, "联系电话|text|01088886666"};
    QTest::newRow("income and expenses") << "SBSZClick" << "click:szexcelbtn"
                                         << QStringList{"日期|date|" + day, "金额|number|-1500"};
    QTest::newRow("monthly sales") << "N1Click" << "click:btxstjexcel"
                                   << QStringList{"月份|number|1", "销售出货金额|number|0"};
    QTest::newRow("daily sales") << "NRXSTJClick" << "click:btRTJExcel" << QStringList{"日|number|1"};
    QTest::newRow("staff sales") << "N2Click" << "click:btygtlexcel"
                                 << QStringList{"员工|text|超级用户", "销售金额|number|12"};
    QTest::newRow("customer sales") << "NKHXSTJClick" << "click:btkhtjEXcel"
                                    << QStringList{"客户|text|张三", "销售金额|number|12"};
    // No opener: the debts press runs the statistics handler itself.
    QTest::newRow("customer debts") << "" << "debts:spSkinButton6"
                                    << QStringList{"客户|text|张三", "欠款金额|number|10"};
    QTest::newRow("repayment history") << "" << "history:btxfexcel"
                                       << QStringList{"还款日期|date|" + day, "出货日期|date|" + day, code,
                                                      "商品规格|text|1.50", "还款金额|number|2"};
    QTest::newRow("preview of the sales report")
        << "SBXschClick" << "print:cButton_spint"
        << QStringList{code, spec, name, "出货日期|date|" + day, "出货数量|number|4"};
    QTest::newRow("preview of the partner list") << "SBKhglClick" << "print:SBKHGLPrint"
                                                 << QStringList{"手机|text|" + kMobile, "联系电话|text|01088886666"};
  }

  void cellKinds() {
    QFETCH(QString, opener);
    QFETCH(QString, press);
    QFETCH(QStringList, cells);
    if (!opener.isEmpty())
      QVERIFY(m_w->runHandler(opener));
    QWidget *sheet = m_w->pagecontrol_xz()->currentWidget();
    this->press(sheet, press);
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    // Exactly one workbook, so an export that wrote two files, or none, fails here.
    QCOMPARE(m_written.size(), 1);
    XlsxSheet book(m_written.first());
    QVERIFY2(book.ok(), qPrintable(book.error()));
    for (const QString &cell : cells) {
      QStringList want = cell.split('|');
      // Four parts become three: "进货统计|累计进货数|number|10" turns into the title "进货统计|累计进货数", then
      // the kind and the text.
      while (want.size() > 3) // a two-level title "group|column"
        want[0] += '|' + want.takeAt(1);
      const auto [kind, text] = cellUnder(book, want[0]);
      QString rows;
      // The first six rows are added to the failure message, so a wrong header or layout can be
      // seen at once.
      for (int r : book.rows().mid(0, 6))
        rows += QLatin1Char('\n') + book.row(r).join(QLatin1Char(','));
      QVERIFY2(kind == want[1] && text == want[2],
               qPrintable(QStringLiteral("%1: %2 \"%3\", not %4 \"%5\"").arg(want[0], kind, text, want[1], want[2]) +
                          rows));
    }
  }
};

QTEST_MAIN(TestWorkbooks)
#include "tst_workbooks.moc"
