// The workbook writer: cell types as Excel reads them back, text format,
// fonts, column styles, streaming order and Excel's size limits.
#include "platform/errors.h"
#include "platform/excel/workbook.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using excel::Style;
using excel::Workbook;

// Every test writes its own file into one temporary directory, which is removed along with the
// test object.
class TestExcelWorkbook : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
  // One value through write(): the cell type, text and number format Excel
  // finds.
  void write_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format"); // style's number format
    QTest::addColumn<QString>("type");   // "" = no cell, "string", "n", "b"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownAs");
    // Text is expected as a string cell, and isString accepts whichever string cell type the
    // writer chose.
    QTest::newRow("text") << QVariant("螺丝 M3") << "" << "string" << "螺丝 M3" << "General";
    // With the text format @, a leading-zero string keeps its zeros.
    QTest::newRow("leading zeros as text") << QVariant("000123") << "@" << "string" << "000123" << "@";
    // Markup characters must be escaped in the XML and read back unchanged.
    QTest::newRow("text with markup chars") << QVariant("<a & b>") << "" << "string" << "<a & b>" << "General";
    // Empty text with no style writes no cell at all; with a style, as in the next row, it writes
    // an empty numeric cell so that the style is kept.
    QTest::newRow("empty text") << QVariant("") << "" << "" << "" << "";
    QTest::newRow("empty text keeps a style") << QVariant("") << "@" << "n" << "" << "@";
    QTest::newRow("null") << QVariant() << "" << "" << "" << "";
    QTest::newRow("int") << QVariant(42) << "" << "n" << "42" << "General";
    QTest::newRow("long long") << QVariant(qlonglong(1234567890123)) << "" << "n" << "1234567890123" << "General";
    QTest::newRow("double") << QVariant(2.5) << "" << "n" << "2.5" << "General";
    QTest::newRow("negative") << QVariant(-0.125) << "" << "n" << "-0.125" << "General";
    // 1e15 must come out in plain digits, not in exponent form.
    QTest::newRow("1e15") << QVariant(1e15) << "" << "n" << "1000000000000000" << "General";
    // NaN has no Excel number, so it is written as the text NAN.
    QTest::newRow("nan as text") << QVariant(std::numeric_limits<double>::quiet_NaN()) << "" << "string" << "NAN"
                                 << "General";
    // Booleans become b cells holding 1 or 0.
    QTest::newRow("true") << QVariant(true) << "" << "b" << "1" << "General";
    QTest::newRow("false") << QVariant(false) << "" << "b" << "0" << "General";
    // Dates become serial numbers under a default date format: 2024-01-05 is 45296 days after
    // 1899-12-30, and noon adds 0.5.
    QTest::newRow("date") << QVariant(QDate(2024, 1, 5)) << "" << "n" << "45296" << "yyyy-mm-dd";
    QTest::newRow("moment") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(12, 0))) << "" << "n" << "45296.5"
                            << "yyyy-mm-dd hh:mm:ss";
    // A style's own number format takes the place of the default date format.
    QTest::newRow("date in own format") << QVariant(QDate(2024, 1, 5)) << "yyyy/m/d" << "n" << "45296" << "yyyy/m/d";
    // An invalid date writes no cell, just like null.
    QTest::newRow("invalid date") << QVariant(QDate()) << "" << "" << "" << "";
    // Dates before 1900 are written as yyyy-MM-dd text.
    QTest::newRow("date before 1900 as text") << QVariant(QDate(1899, 12, 30)) << "" << "string" << "1899-12-30"
                                              << "General";
    QTest::newRow("bytes as text") << QVariant(QByteArray("abc")) << "" << "string" << "abc" << "General";
  }
  void write() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, shownAs);
    // The data tag goes into the file name, so each row leaves its own file.
    const QString path = file(QString("write-%1.xlsx").arg(QTest::currentDataTag()));
    {
      Workbook book(path);
      // A1 is always written, so the sheet has a cell even in the rows where B2 is left out.
      book.writeText(0, 0, "first");
      book.write(1, 1, value, Style{std::nullopt, format});
      // Closed and destroyed inside the block, so the file is complete before the reader opens it.
      book.close();
    }
    XlsxSheet sheet(path);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    QCOMPARE(sheet.text("A1"), QString("first"));
    // An empty expected type means B2 must be absent, and the other checks do not apply.
    if (type.isEmpty()) {
      QVERIFY(!sheet.has("B2"));
      return;
    }
    QVERIFY(sheet.has("B2"));
    if (type == "string")
      QVERIFY2(sheet.isString("B2"), qPrintable(sheet.cell("B2").type));
    else
      QCOMPARE(sheet.cell("B2").type, type);
    QCOMPARE(sheet.text("B2"), text);
    QCOMPARE(sheet.numberFormat("B2"), shownAs);
  }

  void fonts() {
    const QString path = file("fonts.xlsx");
    excel::Font red;
    red.name = "黑体";
    red.size = 14;
    red.color = QColor(255, 0, 0);
    red.bold = red.italic = red.underline = red.strikeout = true;
    excel::Font black;
    black.name = "宋体";
    black.size = 9;
    {
      Workbook book(path);
      book.writeText(0, 0, "red", Style{red, {}});
      book.writeText(0, 1, "black", Style{black, {}});
      // One style can carry both a font and the text format.
      book.writeText(0, 2, "000123", Style{black, excel::textFormat});
      book.close();
    }
    XlsxSheet sheet(path);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    const XlsxSheet::Font a = sheet.font("A1");
    QCOMPARE(a.name, QString("黑体"));
    QCOMPARE(a.size, 14.0);
    // Colors read back as ARGB hex with full alpha, and a font with no color set comes out black.
    QCOMPARE(a.color, QString("FFFF0000"));
    QVERIFY(a.bold && a.italic && a.underline && a.strike);
    const XlsxSheet::Font b = sheet.font("B1");
    QCOMPARE(b.name, QString("宋体"));
    QCOMPARE(b.size, 9.0);
    QCOMPARE(b.color, QString("FF000000"));
    QVERIFY(!b.bold && !b.italic && !b.underline && !b.strike);
    QCOMPARE(sheet.font("C1").name, QString("宋体"));
    QCOMPARE(sheet.numberFormat("C1"), QString("@"));
  }

  // Column styles and the sheet style come out as column ranges that cover
  // the sheet without overlapping.
  void columnStyles() {
    const QString path = file("columns.xlsx");
    excel::Font f;
    f.name = "楷体";
    {
      Workbook book(path);
      // The sheet style covers every column that has no style of its own, and its font also goes
      // into the column styles.
      book.setSheetStyle(Style{f, {}});
      // Column 5 is set before column 3, yet the output must still be sorted.
      book.setColumnStyle(5, Style{std::nullopt, "0.00"});
      book.setColumnStyle(3, Style{std::nullopt, excel::textFormat});
      book.writeText(0, 0, "x");
      book.close();
    }
    XlsxSheet sheet(path);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    QList<QPair<int, int>> ranges;
    for (const auto &c : sheet.columns())
      ranges << qMakePair(c.min, c.max);
    // Zero-based columns 3 and 5 become the one-based ranges 4 and 6; the gaps 1-3, 5 and 7 up to
    // the last column carry the sheet style, so each column is covered once.
    QCOMPARE(ranges, (QList<QPair<int, int>>{{1, 3}, {4, 4}, {5, 5}, {6, 6}, {7, excel::maxColumns}}));
    const auto &cols = sheet.columns();
    QCOMPARE(sheet.fontOfStyle(cols[0].style).name, QString("楷体"));
    QCOMPARE(sheet.formatOfStyle(cols[1].style), QString("@"));
    QCOMPARE(sheet.fontOfStyle(cols[1].style).name, QString("楷体"));
    QCOMPARE(sheet.formatOfStyle(cols[3].style), QString("0.00"));
    QCOMPARE(sheet.fontOfStyle(cols[4].style).name, QString("楷体"));
  }

  void rowsInOrder() {
    Workbook book(file("order.xlsx"));
    book.writeText(2, 3, "a");
    // Cells within one row may come in any column order, but rows may only move forward.
    book.writeText(2, 0, "b"); // same row, earlier column: fine
    book.writeText(5, 0, "c");
    // Going back to row 4 after row 5 throws and leaves lastRow at 5.
    QVERIFY_THROWS_EXCEPTION(Error, book.writeText(4, 0, "back"));
    QCOMPARE(book.lastRow(), 5);
    book.close();
    XlsxSheet sheet(file("order.xlsx"));
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    // File row 3 holds zero-based row 2, with its cells in column order and empty gaps between
    // them.
    QCOMPARE(sheet.row(3), QStringList({"b", "", "", "a"}));
    // Only rows that have cells appear: zero-based rows 2 and 5 show up as 3 and 6.
    QCOMPARE(sheet.rows(), QList<int>({3, 6}));
  }

  void limits() {
    Workbook book(file("limits.xlsx"));
    // maxColumns - 1 is the last zero-based column, which is XFD in the file.
    book.writeText(0, excel::maxColumns - 1, "last column");
    QVERIFY_THROWS_EXCEPTION(Error, book.writeText(0, excel::maxColumns, "beyond"));
    book.writeNumber(excel::maxRows - 1, 0, 1);
    try {
      book.writeNumber(excel::maxRows, 0, 2);
      QFAIL("a row past the last row was accepted");
    } catch (const Error &e) {
      // The error message must name the row limit, 1048576.
      QVERIFY2(e.message().contains("1048576"), qPrintable(e.message()));
    }
    book.close();
    XlsxSheet sheet(file("limits.xlsx"));
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    QCOMPARE(sheet.text("XFD1"), QString("last column"));
    QCOMPARE(sheet.text("A1048576"), QString("1"));
  }

  // An abandoned workbook (a failed export) leaves no file and no open
  // temporary file behind.
  void noFileUnlessClosed() {
    const QString path = file("abandoned.xlsx");
    // Counts this process's open descriptors through /proc/self/fd, so this test needs Linux.
    auto openFiles = [] {
      return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = openFiles();
    // Ten workbooks are dropped without close(); any file or descriptor one of them kept would
    // change the count.
    for (int i = 0; i < 10; ++i) {
      Workbook book(path);
      book.writeText(0, 0, "x");
      book.writeText(1, 0, "y");
    }
    QVERIFY(!QFile::exists(path));
    QCOMPARE(openFiles(), before);
  }

  // A folder that is not there fails the workbook at once, with the cause;
  // one that goes while the workbook is written fails its close. Either
  // way no file is left, and the workbook takes no more cells.
  void closeFailure() {
    try {
      // The constructor checks the folder, so a missing folder throws before any cell is written.
      Workbook none(file("no/such/folder/x.xlsx"));
      QFAIL("a workbook began in a folder that is not there");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(QStringLiteral("文件夹不存在")), qPrintable(e.message()));
    }
    const QString folder = file("going");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/x.xlsx");
    Workbook book(path);
    book.writeText(0, 0, "x");
    // The folder is removed after a cell has been written, so the failure can only show up at
    // close().
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY_THROWS_EXCEPTION(Error, book.close());
    QVERIFY(!QFile::exists(path));
    // After a failed close, the workbook refuses any further cell.
    QVERIFY_THROWS_EXCEPTION(Error, book.writeText(1, 0, "after close"));
  }
};

QTEST_GUILESS_MAIN(TestExcelWorkbook)
#include "tst_excelworkbook.moc"
