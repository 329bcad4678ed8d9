// The Excel export: both exports written to a real workbook and read back —
// layout, skipped fields, text cells, values of their own type, empty and
// closed datasets, header and footer blocks, fonts — and the file around it:
// its name and folder, opening it, and the failures shown as messages.
#include "accounts/OLEExpExcel.h"
#include "platform/dbconn.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {

// A list of values in memory.
class ListSource : public excel::TableSource {
public:
  // Serves fields and rows held in memory. The row cursor starts before the first row, so value
  // may only be read after next has returned true.
  ListSource(QStringList fields, QList<QVariantList> rows) : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
  int columnCount() const override { return int(m_fields.size()); }
  QString fieldName(int c) const override { return m_fields.at(c); }
  // Pre-increment from -1: with 2 rows, successive calls return true, true, then false.
  bool next() override { return ++m_at < m_rows.size(); }
  QVariant value(int c) const override { return m_rows.at(m_at).at(c); }

private:
  QStringList m_fields;
  QList<QVariantList> m_rows;
  qsizetype m_at = -1;
};

// n rows of one number; the count is known up front only when told.
class CountSource : public excel::TableSource {
public:
  // Rows are generated on demand, so a source past Excel's row limit needs no memory; each value
  // is the row index.
  CountSource(qint64 rows, bool announce) : m_rows(rows), m_announce(announce) {}
  int columnCount() const override { return 1; }
  QString fieldName(int) const override { return QStringLiteral("n"); }
  // -1 reports an unknown count; when announced, the exporter can refuse before reading any row.
  qint64 rowCount() const override { return m_announce ? m_rows : -1; }
  bool next() override { return ++m_at < m_rows; }
  QVariant value(int) const override { return double(m_at); }
  // Counts the calls to next so far, because each call increments m_at once: 0 means next was
  // never called.
  qint64 read() const { return m_at + 1; }

private:
  qint64 m_rows;
  bool m_announce;
  qint64 m_at = -1;
};

// 客户 is aliased Id; dataSource expects ID and peotype missing from the names row, while Id stays.
const QString listSql = QStringLiteral(
    "SELECT ID, 商品编码, 商品名称, 数量, 出库日期, 是否还款, peotype, 客户 AS Id, 手机, 备注 FROM lst ORDER BY ID");

} // namespace

class TestOLEExpExcel : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> m_folder;
  // Replaced in init for every test function, so written() sees only that function's files.
  std::unique_ptr<QTemporaryDir> m_out;
  // m_opened records each URL given to the opener hook; m_openResult is what the hook returns.
  QList<QUrl> m_opened;
  bool m_openResult = true;

  // init does not create the 文档 subfolder; savedAndOpened relies on it being absent before the
  // first export.
  QString outDir() const { return m_out->filePath("文档"); }
  // Only .xlsx files, sorted by name.
  QStringList written() const { return QDir(outDir()).entryList({"*.xlsx"}, QDir::Files, QDir::Name); }

  // A started exporter with one title line.
  std::unique_ptr<TOLEExcel> exporter(const QString &title = QStringLiteral("销售明细")) {
    // CreateExcelApp is needed before any export; the idle exporter in nothingToDo, which skips
    // it, exports nothing. Visible exporters open the finished file through the opener.
    auto x = std::make_unique<TOLEExcel>();
    x->CreateExcelApp();
    x->setVisible(true);
    x->Title = QStringList{title};
    return x;
  }

  // Checks one cell: kind "str", "num", "bool", "blank" (a styled empty
  // cell) or "none" (no cell at all); its text; its number format.
  static void checkCell(const XlsxSheet &sheet, const QString &ref, const QString &kind, const QString &text,
                        const QString &format) {
    // "none" means the sheet has no such cell at all, unlike "blank", which is a cell carrying
    // only a style.
    if (kind == "none") {
      QVERIFY2(!sheet.has(ref), qPrintable(ref + " = " + sheet.text(ref)));
      return;
    }
    QVERIFY2(sheet.has(ref), qPrintable(ref));
    // String cells are checked with isString rather than a fixed type code; "bool" needs type "b",
    // and both "num" and "blank" need type "n".
    if (kind == "str")
      QVERIFY2(sheet.isString(ref), qPrintable(sheet.cell(ref).type));
    else if (kind == "bool")
      QCOMPARE(sheet.cell(ref).type, QString("b"));
    else
      QCOMPARE(sheet.cell(ref).type, QString("n"));
    // Booleans read back as "1" or "0"; dates as serial numbers.
    QCOMPARE(sheet.text(ref), text);
    QCOMPARE(sheet.numberFormat(ref), format);
  }

  // The four columns shared by the cell-checking tests; valueTypes adds gridMode before them.
  static void cellColumns() {
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
  }

private slots:
  void initTestCase() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    // 是否还款 is an integer column, yet dataSource expects 是/否 strings from the dataset export, while
    // grid expects boolean cells.
    db::exec("CREATE TABLE lst (ID INTEGER PRIMARY KEY, 商品编码 TEXT, 商品名称 TEXT, 数量 REAL, 出库日期 TEXT, "
             "是否还款 INTEGER NOT NULL DEFAULT 0, peotype TEXT, 客户 TEXT, 手机 TEXT, 备注 TEXT)");
    // Row 1 has leading zeros in code, phone and note; row 2 has a date with a time, an empty
    // phone and a null note.
    seed::insertRow("lst", {{"ID", 1}, {"商品编码", "000123"}, {"商品名称", "螺丝"}, {"数量", 2.5},
                            {"出库日期", "2024-01-05"}, {"是否还款", 1}, {"peotype", "1"}, {"客户", "张三"},
                            {"手机", "013800000000"}, {"备注", "0042"}});
    seed::insertRow("lst", {{"ID", 2}, {"商品编码", "A-7"}, {"商品名称", "垫片"}, {"数量", 3},
                            {"出库日期", "2024-01-06 10:00:00"}, {"是否还款", 0}, {"peotype", "1"},
                            {"客户", "李四"}, {"手机", ""}, {"备注", QVariant()}});
    // Replaces opening the file: it records the URL and returns m_openResult. It is installed once
    // and removed in cleanupTestCase by resetHooks.
    TOLEExcel::setOpener([this](const QUrl &url) {
      m_opened << url;
      return m_openResult;
    });
  }
  // Each test function starts with a new output folder, no recorded opens and an opener that
  // succeeds.
  void init() {
    m_out = std::make_unique<QTemporaryDir>();
    TOLEExcel::setOutputFolder(outDir());
    m_opened.clear();
    m_openResult = true;
  }
  void cleanupTestCase() {
    resetHooks();
    m_folder.reset();
  }

  // Dataset export of a query: skipped names, text fields, yes/no fields.
  void dataSource_data() {
    cellColumns();
    // The title goes to B1, row 2 stays without cells, names fill row 3 and data starts at row 4.
    QTest::newRow("title in B1") << "B1" << "str" << "销售明细" << "General";
    QTest::newRow("nothing in A1") << "A1" << "none" << "" << "";
    QTest::newRow("row 2 empty") << "A2" << "none" << "" << "";
    // Text format "@" keeps the leading zeros of 000123.
    QTest::newRow("code keeps zeros") << "A4" << "str" << "000123" << "@";
    QTest::newRow("code text") << "A5" << "str" << "A-7" << "@";
    QTest::newRow("name is text") << "B4" << "str" << "螺丝" << "@";
    QTest::newRow("quantity is a number") << "C4" << "num" << "2.5" << "General";
    QTest::newRow("whole quantity") << "C5" << "num" << "3" << "General";
    // 45296 is Excel's serial number for 2024-01-05; 10:00 the next day adds 10/24, giving
    // 45297.41666….
    QTest::newRow("date held as text is a date") << "D4" << "num" << "45296" << "yyyy-mm-dd";
    QTest::newRow("moment held as text is a date") << "D5" << "num" << "45297.41666666666" << "yyyy-mm-dd hh:mm:ss";
    QTest::newRow("yes") << "E4" << "str" << "是" << "General";
    QTest::newRow("no") << "E5" << "str" << "否" << "General";
    QTest::newRow("Id is not skipped") << "F4" << "str" << "张三" << "General";
    QTest::newRow("phone keeps zero") << "G4" << "str" << "013800000000" << "@";
    // Empty and null values in text columns stay as styled blank cells with format "@".
    QTest::newRow("empty phone keeps text format") << "G5" << "blank" << "" << "@";
    QTest::newRow("note keeps zeros") << "H4" << "str" << "0042" << "@";
    QTest::newRow("null note") << "H5" << "blank" << "" << "@";
    QTest::newRow("no column after the last") << "I3" << "none" << "" << "";
  }
  void dataSource() {
    QFETCH(QString, ref);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QSqlQuery q(db::connection());
    // Forward-only: the export has to read the query in a single pass.
    q.setForwardOnly(true);
    QVERIFY(q.exec(listSql));
    auto x = exporter();
    QVERIFY(x->ExportDataSource(q));
    XlsxSheet sheet(x->fileName());
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    QCOMPARE(sheet.row(3), QStringList({"商品编码", "商品名称", "数量", "出库日期", "是否还款", "Id", "手机", "备注"}));
    // Row 2 has no cells at all.
    QCOMPARE(sheet.rows(), QList<int>({1, 3, 4, 5}));
    checkCell(sheet, ref, kind, text, format);
  }

  // A date field's text is a date cell when it is one of the program's date
  // forms on a day Excel has; any other text stays as it is.
  void dateTexts_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::newRow("day") << QVariant("2024-01-05") << "num" << "45296" << "yyyy-mm-dd";
    // 9999-12-31 is serial 2958465; 12:00 adds half a day, giving 45296.5.
    QTest::newRow("last day Excel has") << QVariant("9999-12-31") << "num" << "2958465" << "yyyy-mm-dd";
    QTest::newRow("moment without seconds") << QVariant("2024-01-05 12:00") << "num" << "45296.5"
                                            << "yyyy-mm-dd hh:mm:ss";
    // An impossible day, or a day before Excel's first, is written as its own text with General
    // format.
    QTest::newRow("no such day") << QVariant("2024-02-30") << "str" << "2024-02-30" << "General";
    QTest::newRow("before Excel's days") << QVariant("1899-12-31") << "str" << "1899-12-31" << "General";
    QTest::newRow("words") << QVariant("下周三") << "str" << "下周三" << "General";
    // An empty date text writes no cell.
    QTest::newRow("empty") << QVariant("") << "none" << "" << "";
  }
  void dateTexts() {
    QFETCH(QVariant, value);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, format);
    // One field, one row, so the value lands in A4.
    ListSource src({"出库日期"}, {{value}});
    auto x = exporter();
    QVERIFY(x->ExportDataSource(src));
    XlsxSheet sheet(x->fileName());
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    checkCell(sheet, "A4", kind, text, format);
    // No column-level style: 出库日期 is not a text field.
    QVERIFY(sheet.columns().isEmpty()); // no column formatted as text
  }

  // Grid export: the visible columns in view order under their titles, no
  // gaps for hidden ones, values of their own type.
  void grid_data() {
    cellColumns();
    QTest::newRow("title") << "B1" << "str" << "销售明细" << "General";
    QTest::newRow("name") << "A4" << "str" << "螺丝" << "@";
    QTest::newRow("code keeps zeros") << "B4" << "str" << "000123" << "@";
    QTest::newRow("code text") << "B5" << "str" << "A-7" << "@";
    // The grid keeps the integer 1 of 是否还款 as a boolean cell, where the dataset export writes 是.
    QTest::newRow("yes stays boolean") << "C4" << "bool" << "1" << "General";
    QTest::newRow("no stays boolean") << "C5" << "bool" << "0" << "General";
    QTest::newRow("quantity") << "D4" << "num" << "2.5" << "General";
    // The grid writes ID, which the dataset export of listSql leaves out.
    QTest::newRow("ID is written") << "E4" << "num" << "1" << "General";
    QTest::newRow("ID second row") << "E5" << "num" << "2" << "General";
    QTest::newRow("no gap after the last") << "F4" << "none" << "" << "";
  }
  void grid() {
    QFETCH(QString, ref);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QSqlQueryModel model;
    model.setQuery("SELECT ID, 商品编码, 商品名称, 数量, 出库日期, 是否还款, 客户 FROM lst ORDER BY ID",
                   db::connection());
    const QStringList titles = {"序号", "商品编码", "名称", "数量", "日期", "还款", "客户"};
    for (int c = 0; c < titles.size(); ++c)
      model.setHeaderData(c, Qt::Horizontal, titles[c]);
    auto x = exporter();
    // 日期 and 客户 are hidden; the others shown in another order.
    QVERIFY(x->ExportDBGridEh(&model, {2, 1, 5, 3, 0}));
    XlsxSheet sheet(x->fileName());
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    QCOMPARE(sheet.row(3), QStringList({"名称", "商品编码", "还款", "数量", "序号"}));
    QCOMPARE(sheet.rows(), QList<int>({1, 3, 4, 5}));
    checkCell(sheet, ref, kind, text, format);
  }

  // Values of other types, through both exports of the same list.
  void valueTypes_data() {
    QTest::addColumn<bool>("gridMode");
    cellColumns();
    // The one row holds, A to H: QDate, QDate, QDateTime, bool, 1e15, 2.5 under 商品规格, null under
    // 备注, int 0 under 是否选择.
    QTest::newRow("dataset: date field is a date") << false << "A4" << "num" << "45296" << "yyyy-mm-dd";
    QTest::newRow("grid: date field is a date") << true << "A4" << "num" << "45296" << "yyyy-mm-dd";
    QTest::newRow("dataset: other date is a date") << false << "B4" << "num" << "45296" << "yyyy-mm-dd";
    QTest::newRow("dataset: moment") << false << "C4" << "num" << "45296.5" << "yyyy-mm-dd hh:mm:ss";
    QTest::newRow("dataset: bool is 是") << false << "D4" << "str" << "是" << "General";
    QTest::newRow("grid: bool stays bool") << true << "D4" << "bool" << "1" << "General";
    // 1e15 is written as a number that reads back without an exponent.
    QTest::newRow("dataset: big number") << false << "E4" << "num" << "1000000000000000" << "General";
    // 商品规格 is a text field, so 2.5 is written as the string "2.5" with "@" in both exports.
    QTest::newRow("dataset: text field number as text") << false << "F4" << "str" << "2.5" << "@";
    QTest::newRow("grid: same field is text too") << true << "F4" << "str" << "2.5" << "@";
    QTest::newRow("dataset: null note") << false << "G4" << "blank" << "" << "@";
    QTest::newRow("grid: int 0 of a yes/no field") << true << "H4" << "bool" << "0" << "General";
    QTest::newRow("dataset: int 0 of a yes/no field") << false << "H4" << "str" << "否" << "General";
  }
  void valueTypes() {
    QFETCH(bool, gridMode);
    QFETCH(QString, ref);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, format);
    ListSource src({"开单日期", "到期", "时间", "结清", "金额", "商品规格", "备注", "是否选择"},
                   {{QDate(2024, 1, 5), QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(12, 0)), true, 1e15,
                     2.5, QVariant(), 0}});
    auto x = exporter();
    // The same source goes through either export, chosen by the row.
    QVERIFY(gridMode ? x->ExportDBGridEh(src) : x->ExportDataSource(src));
    XlsxSheet sheet(x->fileName());
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    checkCell(sheet, ref, kind, text, format);
  }

  void emptyDataset() {
    QSqlQuery q(db::connection());
    // WHERE 0 returns no rows but keeps every column.
    QVERIFY(q.exec(QString(listSql).replace("ORDER BY", "WHERE 0 ORDER BY")));
    auto x = exporter("空列表");
    QVERIFY(x->ExportDataSource(q));
    XlsxSheet sheet(x->fileName());
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    // Only the title row and the names row are written.
    QCOMPARE(sheet.rows(), QList<int>({1, 3}));
    QCOMPARE(sheet.row(1), QStringList({"", "空列表"}));
    QCOMPARE(sheet.row(3), QStringList({"商品编码", "商品名称", "数量", "出库日期", "是否还款", "Id", "手机", "备注"}));
  }

  // A closed dataset, or an exporter never started, writes nothing.
  void nothingToDo() {
    MessageRecorder messages;
    QSqlQuery closed(db::connection());
    auto x = exporter();
    // A query that was never executed counts as closed.
    QVERIFY(!x->ExportDataSource(closed));
    QVERIFY(!x->ExportDataSource(static_cast<QAbstractItemModel *>(nullptr)));
    // No CreateExcelApp call, so both exports refuse even with a title and visibility set.
    TOLEExcel idle;
    idle.setVisible(true);
    idle.Title = QStringList{"x"};
    ListSource src({"a"}, {{1}});
    QVERIFY(!idle.ExportDataSource(src));
    QVERIFY(!idle.ExportDBGridEh(src));
    // No file written, none opened and no message shown.
    QVERIFY(written().isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(messages.messages().isEmpty());
  }

  void blocksAndFonts() {
    auto x = exporter();
    x->Title = QStringList{"T1", "T2"};
    // Fonts are applied only with IgnoreFont false.
    x->IgnoreFont = false;
    x->TitleFont.name = "黑体";
    x->TitleFont.bold = true;
    x->CellFont.name = "宋体";
    x->CellFont.size = 9;
    x->PageHeader.LeftText = QStringList{"L1", "L2"};
    x->PageHeader.CenterText = QStringList{"C1"};
    x->PageHeader.RightText = QStringList{"R1", "R2", "R3"};
    x->PageHeader.Font.italic = true;
    TPageColontitle footer;
    footer.LeftText = QStringList{"合计"};
    footer.RightText = QStringList{"共2行"};
    footer.Font.underline = true;
    // The footer is built separately and copied in with Assign.
    x->PageFooter.Assign(footer);
    ListSource src({"商品编码", "数量"}, {{"007", 1.5}, {"008", 2}});
    QVERIFY(x->ExportDataSource(src));
    XlsxSheet sheet(x->fileName());
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    // Titles take rows 1–2; the page header takes rows 3–5 (three right lines) in columns A, C and
    // E; row 6 is empty; names are row 7, data rows 8–9 and the footer row 10.
    QCOMPARE(sheet.rows(), QList<int>({1, 2, 3, 4, 5, 7, 8, 9, 10}));
    QCOMPARE(sheet.row(1), QStringList({"", "T1"}));
    QCOMPARE(sheet.row(2), QStringList({"", "T2"}));
    QCOMPARE(sheet.row(3), QStringList({"L1", "", "C1", "", "R1"}));
    QCOMPARE(sheet.row(4), QStringList({"L2", "", "", "", "R2"}));
    QCOMPARE(sheet.row(5), QStringList({"", "", "", "", "R3"}));
    QCOMPARE(sheet.row(7), QStringList({"商品编码", "数量"}));
    QCOMPARE(sheet.row(8), QStringList({"007", "1.5"}));
    QCOMPARE(sheet.row(9), QStringList({"008", "2"}));
    QCOMPARE(sheet.row(10), QStringList({"合计", "", "", "", "共2行"}));

    QCOMPARE(sheet.font("B1").name, QString("黑体"));
    QVERIFY(sheet.font("B1").bold);
    // The names row is bold although no font was set for it.
    QVERIFY(sheet.font("A7").bold);
    QVERIFY(sheet.font("E4").italic);
    QVERIFY(sheet.font("A10").underline);
    QCOMPARE(sheet.font("B8").name, QString("宋体"));
    QCOMPARE(sheet.font("B8").size, 9.0);
    QCOMPARE(sheet.font("A8").name, QString("宋体"));
    QCOMPARE(sheet.numberFormat("A8"), QString("@"));
    // The rest of the sheet carries the cell font too.
    QVERIFY(!sheet.columns().isEmpty());
    for (const auto &c : sheet.columns())
      QCOMPARE(sheet.fontOfStyle(c.style).name, QString("宋体"));
  }

  // Saved as "<title>-<stamp>.xlsx" in the folder (created), then opened.
  void savedAndOpened() {
    // The folder is created by the export itself.
    QVERIFY(!QDir(outDir()).exists());
    // One second earlier, since the stamp in the name has whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto x = exporter("客户/欠款:统计");
    ListSource src({"a"}, {{1}});
    QVERIFY(x->ExportDataSource(src));
    QCOMPARE(written().size(), 1);
    const QString name = written().first();
    // / and : in the title become _; the stamp has the form yyyyMMdd-HHmmss.
    const QRegularExpression re("^客户_欠款_统计-(\\d{8}-\\d{6})\\.xlsx$");
    const auto m = re.match(name);
    QVERIFY2(m.hasMatch(), qPrintable(name));
    const QDateTime stamp = QDateTime::fromString(m.captured(1), "yyyyMMdd-HHmmss");
    QVERIFY(stamp >= before && stamp <= QDateTime::currentDateTime());
    QCOMPARE(QFileInfo(x->fileName()).absoluteFilePath(), QDir(outDir()).absoluteFilePath(name));
    // Opened exactly once, as a local-file URL, because the exporter is visible.
    QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(x->fileName())}));

    // A second export in the same second gets its own file.
    auto y = exporter("客户/欠款:统计");
    QVERIFY(y->ExportDataSource(src));
    QVERIFY(y->fileName() != x->fileName());
    QCOMPARE(written().size(), 2);
  }

  void openedOnlyWhenVisible() {
    auto x = exporter();
    // Hidden: the export does not open the file. Showing it later opens the file once, and showing
    // it again does not open it again.
    x->setVisible(false);
    ListSource src({"a"}, {{1}});
    QVERIFY(x->ExportDataSource(src));
    QVERIFY(m_opened.isEmpty());
    x->setVisible(true);
    QCOMPARE(m_opened.size(), 1);
    x->setVisible(true);
    QCOMPARE(m_opened.size(), 1);
  }

  void openFailureIsShown() {
    MessageRecorder messages;
    // When the opener fails, one message names the file's native path, and the file stays.
    m_openResult = false;
    auto x = exporter();
    ListSource src({"a"}, {{1}});
    QVERIFY(x->ExportDataSource(src));
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY(messages.last().contains(QDir::toNativeSeparators(x->fileName())));
    QVERIFY(QFile::exists(x->fileName()));
  }

  void writeFailureIsShown() {
    MessageRecorder messages;
    auto x = exporter();
    // The folder exists at this point; deleting it afterwards makes the write fail.
    QVERIFY(x->connected());
    QVERIFY(QDir(outDir()).removeRecursively());
    ListSource src({"a"}, {{1}});
    QVERIFY(!x->ExportDataSource(src));
    QCOMPARE(messages.messages().size(), 1);
    // On failure nothing is opened and fileName stays empty.
    QVERIFY2(messages.last().startsWith("导出到 Excel 失败"), qPrintable(messages.last()));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(x->fileName().isEmpty());
  }

  void folderFailureIsShown() {
    MessageRecorder messages;
    QFile blocker(outDir());
    // A file at the folder's path keeps CreateExcelApp from making the folder: one message then,
    // none more on export.
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    TOLEExcel x;
    x.CreateExcelApp();
    QVERIFY(!x.connected());
    QCOMPARE(messages.messages().size(), 1);
    ListSource src({"a"}, {{1}});
    QVERIFY(!x.ExportDataSource(src));
    QCOMPARE(messages.messages().size(), 1);
  }

  // Past Excel's last row: refused up front when the count is known, else
  // when the row is reached; a message either way and no file. Exactly the
  // last row still fits.
  void rowLimit_data() {
    QTest::addColumn<qint64>("records");
    QTest::addColumn<bool>("announce");
    QTest::addColumn<bool>("fits");
    // Title, empty row and names take rows 1 to 3.
    QTest::newRow("known count, one too many") << qint64(excel::maxRows - 2) << true << false;
    QTest::newRow("unknown count, one too many") << qint64(excel::maxRows - 2) << false << false;
    QTest::newRow("unknown count, fills the sheet") << qint64(excel::maxRows - 3) << false << true;
  }
  void rowLimit() {
    QFETCH(qint64, records);
    QFETCH(bool, announce);
    QFETCH(bool, fits);
    MessageRecorder messages;
    CountSource src(records, announce);
    auto x = exporter();
    // The result must equal the expected fit.
    QCOMPARE(x->ExportDataSource(src), fits);
    if (fits) {
      QVERIFY(messages.messages().isEmpty());
      QCOMPARE(written().size(), 1);
      return;
    }
    QCOMPARE(messages.messages().size(), 1);
    // The message must name 1048576, Excel's row limit.
    QVERIFY2(messages.last().contains("1048576"), qPrintable(messages.last()));
    QVERIFY(written().isEmpty());
    // An announced count is refused before next is ever called.
    if (announce)
      QCOMPARE(src.read(), qint64(0));
  }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestOLEExpExcel)
#include "tst_oleexpexcel.moc"
