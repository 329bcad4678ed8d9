// Saved column layouts of the purchase and sales lists: the files by tab and
// mode in jxcplcolumn, the default widths, "保存列宽" and "恢复初始列宽", and
// damaged files.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/gridlayouts.h"
#include "documents/cgsheet.h"
#include "documents/documentsheets.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/grid/datagrid.h"
#include "support/fixtures.h"
#include "support/gridcheck.h"
#include "support/mainwindow.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QtTest>

namespace {

const QList<int> kCgDefault{100, 120, 110, 94, 75, 50, 50, 55, 55, 50, 60, 60, 100, 120};
const QList<int> kCgInitial{120, 120, 110, 94, 75, 50, 50, 68, 65, 50, 60, 60, 100, 120};
const QList<int> kXsDefault{88, 120, 90, 94, 73, 52, 52, 55, 55, 52, 80, 58, 100, 120};
const QStringList kFiles{"cgjhcolumn.ini", "cgthcolumn.ini", "xschcolumn.ini", "xsthcolumn.ini"};

QList<int> widths(DataGrid *g) {
  QList<int> out;
  for (int i = 1; i <= 14; ++i)
    out << g->columnWidth(g->fieldAt(i));
  return out;
}

// The widths of the table, each widened where the column's content (title,
// listed rows, the longest date or document number) needs more.
QList<int> fitted(DataGrid *g, const QList<int> &table) {
  QList<int> out;
  for (int i = 1; i <= table.size(); ++i)
    out << std::max(table[i - 1], gridlayouts::contentWidth(g, i));
  return out;
}

// The list's footers on another grid, as the tab sets them after a layout.
void copyFooters(DataGrid *from, DataGrid *to) {
  for (const QString &f : from->fields()) {
    if (from->footerKind(f) == DataGrid::Footer::Sum)
      to->setFooterSum(f);
    else if (from->footerKind(f) == DataGrid::Footer::Text)
      to->setFooterText(f, from->footerText(f));
  }
}

// The shown columns as "field:width", in order.
QStringList columns(DataGrid *g) {
  QStringList out;
  for (const DataGrid::ColumnInfo &c : g->visibleColumns())
    out << QString("%1:%2").arg(c.field).arg(c.width);
  return out;
}

QByteArray contents(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTradingLayouts : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void defaultsWhenMissing_data();
  void defaultsWhenMissing();
  void saveThenLoadInFreshWindow();
  void modeLayoutsStayApart();
  void saveFollowsMode_data();
  void saveFollowsMode();
  void restoreInitialWidths_data();
  void restoreInitialWidths();
  void restoreNeedsAFullList();
  void damagedFileFallsBack_data();
  void damagedFileFallsBack();
  void defaultsFitTheirContent_data();
  void defaultsFitTheirContent();

private:
  std::unique_ptr<TFrm_shopmanage> open();
  // Puts a tab into a mode: "cg", "cgth", "xs", "xsth".
  void enter(TFrm_shopmanage *w, const QString &mode);
  QString layout(const QString &file) const { return m_folder->file("jxcplcolumn/" + file); }

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

void TestTradingLayouts::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  for (const char *table : {"yprk", "ypck"})
    for (double qty : {2.0, -1.0})
      seed::insertRow(table, {{"商品大类", "电器"}, {QString(table) == "yprk" ? "入库数量" : "出库数量", qty},
                              {"合计", qty * 3}, {QString(table) == "yprk" ? "入库日期" : "出库日期", "2024-03-05"}});
}

void TestTradingLayouts::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestTradingLayouts::open() {
  return openMainWindow(m_login.get(), {"all"}, Shown::Visible);
}

void TestTradingLayouts::enter(TFrm_shopmanage *w, const QString &mode) {
  const QMap<QString, QString> handler{
      {"cg", "SBCgjhClick"}, {"cgth", "MenuItem2Click"}, {"xs", "SBXschClick"}, {"xsth", "MenuItem4Click"}};
  QVERIFY(w->runHandler(handler[mode]));
}

void TestTradingLayouts::defaultsWhenMissing_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QList<int>>("expected");
  QTest::newRow("purchases") << "cg" << "cgjhcolumn.ini" << kCgDefault;
  QTest::newRow("purchase returns") << "cgth" << "cgthcolumn.ini" << kCgDefault;
  QTest::newRow("sales") << "xs" << "xschcolumn.ini" << kXsDefault;
  QTest::newRow("customer returns") << "xsth" << "xsthcolumn.ini" << kXsDefault;
}

void TestTradingLayouts::defaultsWhenMissing() {
  QFETCH(QString, mode);
  QFETCH(QString, file);
  QFETCH(QList<int>, expected);
  auto w = open();
  enter(w.get(), mode);
  // A deleted folder and file come back with the next list.
  QVERIFY(QDir(m_folder->file("jxcplcolumn")).removeRecursively());
  QVERIFY(w->runHandler(mode.startsWith("cg") ? "But_findall1Click" : "qbxsjlClick"));
  DataGrid *g = mode.startsWith("cg") ? CgSheet::of(w.get())->DBGridEh1() : XsSheet::of(w.get())->DBGridEh2();
  QVERIFY(QFile::exists(layout(file)));
  QCOMPARE(widths(g), fitted(g, expected));
  QVERIFY(!g->isColumnVisible("id"));
  QVERIFY(m_messages->texts().isEmpty());

  // The file holds what the grid showed: a fresh grid takes it back, and
  // with the list's footers (set after the layout, as the tab sets them) it
  // widens the same columns to them.
  DataGrid copy;
  copy.setQuery(g->statement(), mode.startsWith("cg") ? TradingState::of(w.get())->cgsql.binds
                                                      : TradingState::of(w.get())->xssql.binds);
  QVERIFY(copy.loadLayout(layout(file)));
  copyFooters(g, &copy);
  QCOMPARE(widths(&copy), widths(g));
  QVERIFY(!copy.isColumnVisible("id"));
}

void TestTradingLayouts::saveThenLoadInFreshWindow() {
  QStringList saved;
  {
    auto w = open();
    CgSheet *cg = CgSheet::of(w.get());
    DataGrid *g = cg->DBGridEh1();
    g->setColumnWidth("商品名称", 210);
    g->moveColumn("备注", 2);
    g->setColumnVisible("单据号", false);
    cg->form()->btnsavecgcolumn->click();
    saved = columns(g);
  }
  QVERIFY(saved.contains("商品名称:210"));
  QCOMPARE(saved.at(1), QString("备注:%1").arg(kCgDefault.last()));

  auto w = open();
  DataGrid *g = CgSheet::of(w.get())->DBGridEh1();
  QCOMPARE(columns(g), saved);
  QVERIFY(!g->isColumnVisible("单据号"));
  // The footers still follow the list, not the file.
  QCOMPARE(g->footerText("进货数量"), QString("2"));
  QVERIFY(m_messages->texts().isEmpty());
}

void TestTradingLayouts::modeLayoutsStayApart() {
  auto w = open();
  DataGrid *g = CgSheet::of(w.get())->DBGridEh1();
  g->moveColumn("备注", 1);
  g->setColumnWidth("合计", 300);
  QVERIFY(w->runHandler("btnsavecgcolumnClick"));

  // The return list has its own file; nothing of the purchase layout shows.
  enter(w.get(), "cgth");
  QCOMPARE(g->fieldAt(1), QString("商品大类"));
  QCOMPARE(g->fieldAt(5), QString("退货日期"));
  QCOMPARE(widths(g), fitted(g, kCgDefault));
  // Back in purchase mode the saved layout returns.
  enter(w.get(), "cg");
  QCOMPARE(g->fieldAt(1), QString("备注"));
  QCOMPARE(g->columnWidth("合计"), 300);
  // The caption follows the second column, wherever the layout put it.
  QCOMPARE(g->footerText("备注"), QString("全部采购进货记录合计"));
}

void TestTradingLayouts::saveFollowsMode_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("entry"); // a handler, or "none:<handler>" with both modes 0
  QTest::addColumn<QString>("written");
  QTest::newRow("purchase button") << "cg" << "btnsavecgcolumnClick" << "cgjhcolumn.ini";
  QTest::newRow("purchase return button") << "cgth" << "btnsavecgcolumnClick" << "cgthcolumn.ini";
  QTest::newRow("sales button") << "xs" << "btnsavexscolumnClick" << "xschcolumn.ini";
  QTest::newRow("customer return button") << "xsth" << "btnsavexscolumnClick" << "xsthcolumn.ini";
  QTest::newRow("drop-down, customer returns") << "xsth" << "MenuItem26Click" << "xsthcolumn.ini";
  QTest::newRow("drop-down, purchase tab working") << "cg" << "MenuItem26Click" << "cgjhcolumn.ini";
  QTest::newRow("drop-down, purchase returns") << "cgth" << "MenuItem26Click" << "cgthcolumn.ini";
  QTest::newRow("drop-down, no working tab") << "cg" << "none:MenuItem26Click" << "";
}

void TestTradingLayouts::saveFollowsMode() {
  QFETCH(QString, mode);
  QFETCH(QString, entry);
  QFETCH(QString, written);
  auto w = open();
  for (const QString m : {"xsth", "xs", "cgth", "cg"})
    enter(w.get(), m);
  enter(w.get(), mode);
  QMap<QString, QByteArray> before;
  for (const QString &f : kFiles)
    before[f] = contents(layout(f));
  CgSheet::of(w.get())->DBGridEh1()->setColumnWidth("商品大类", 333);
  XsSheet::of(w.get())->DBGridEh2()->setColumnWidth("商品大类", 333);
  if (entry.startsWith("none:")) {
    TradingState::of(w.get())->cgmode = 0;
    TradingState::of(w.get())->xsmode = 0;
    entry = entry.mid(5);
  }
  if (entry == "MenuItem26Click")
    XsSheet::of(w.get())->form()->btnsavexscolumn->menu()->actions().at(0)->trigger();
  else
    QVERIFY(w->runHandler(entry));

  for (const QString &f : kFiles) {
    const QByteArray now = contents(layout(f));
    QVERIFY2((now != before[f]) == (f == written), qPrintable(f));
    if (f == written)
      QVERIFY(now.contains("333"));
  }
  QVERIFY(m_messages->texts().isEmpty());
}

void TestTradingLayouts::restoreInitialWidths_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QList<int>>("expected");
  QTest::newRow("sales") << "xs" << "xschcolumn.ini" << kXsDefault;
  QTest::newRow("customer returns") << "xsth" << "xsthcolumn.ini" << kXsDefault;
  QTest::newRow("purchase tab working") << "cg" << "cgjhcolumn.ini" << kCgInitial;
}

void TestTradingLayouts::restoreInitialWidths() {
  QFETCH(QString, mode);
  QFETCH(QString, file);
  QFETCH(QList<int>, expected);
  auto w = open();
  enter(w.get(), mode);
  DataGrid *g = mode.startsWith("cg") ? CgSheet::of(w.get())->DBGridEh1() : XsSheet::of(w.get())->DBGridEh2();
  for (int i = 1; i <= 14; ++i)
    g->setColumnWidthAt(i, 40 + i);
  const int first = g->columnWidth(g->fieldAt(0));
  QVERIFY(w->runHandler(mode.startsWith("cg") ? "btnsavecgcolumnClick" : "btnsavexscolumnClick"));

  QAction *restore = XsSheet::of(w.get())->form()->btnsavexscolumn->menu()->actions().at(1);
  QCOMPARE(restore->text(), QString("恢复初始列宽"));
  restore->trigger();
  QCOMPARE(widths(g), fitted(g, expected));
  QCOMPARE(g->columnWidth(g->fieldAt(0)), first);

  // The next list of that mode shows them.
  g->setColumnWidthAt(3, 1);
  enter(w.get(), mode == "cg" ? "cgth" : "cg");
  enter(w.get(), mode);
  QCOMPARE(widths(g), fitted(g, expected));
  QVERIFY(QFile::exists(layout(file)));
  QVERIFY(m_messages->texts().isEmpty());
}

void TestTradingLayouts::restoreNeedsAFullList() {
  auto w = open();
  enter(w.get(), "xs");
  DataGrid *g = XsSheet::of(w.get())->DBGridEh2();
  const QByteArray before = contents(layout("xschcolumn.ini"));
  g->clear();
  XsSheet::of(w.get())->form()->btnsavexscolumn->menu()->actions().at(1)->trigger();
  QCOMPARE(m_messages->messages().size(), 1);
  QCOMPARE(m_messages->messages().first().kind, msg::Kind::Error);
  QCOMPARE(contents(layout("xschcolumn.ini")), before);
}

void TestTradingLayouts::damagedFileFallsBack_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("why"); // what the user is told ("": nothing, an empty file holds nothing to keep)
  QTest::newRow("garbage") << QByteArray("\x01\x02not a layout") << "不是列宽设置文件";
  QTest::newRow("empty") << QByteArray() << "";
  QTest::newRow("foreign settings text") << QByteArray("[Sys]\nfilename=x\n") << "不是列宽设置文件";
  QTest::newRow("cut short") << QByteArray("{\"columns\": [") << "不是列宽设置文件";
  QTest::newRow("another grid's layout") << QByteArray("partner") << "不是这个列表的列宽设置";
  QTest::newRow("a file of 2 MB") << QByteArray(2 << 20, ' ') << "文件太大";
}

// The list shows with the default widths and a fresh file; the file that
// could not be read is kept beside it under the name the user is told.
void TestTradingLayouts::damagedFileFallsBack() {
  QFETCH(QByteArray, content);
  QFETCH(QString, why);
  auto w = open();
  DataGrid *g = CgSheet::of(w.get())->DBGridEh1();
  if (content == "partner") {
    DataGrid other;
    other.setRows({"Peocode", "PeoTel"}, {{"老王", "123"}});
    other.setColumnWidth("Peocode", 77);
    QVERIFY(other.saveLayout(layout("cgjhcolumn.ini")));
    content = contents(layout("cgjhcolumn.ini"));
  } else {
    QFile f(layout("cgjhcolumn.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
  }
  g->setColumnWidthAt(2, 5);

  QVERIFY(w->runHandler("But_findall1Click"));
  QCOMPARE(g->rowCount(), 1);
  QCOMPARE(widths(g), fitted(g, kCgDefault));
  QVERIFY(!g->isColumnVisible("id"));
  const QStringList kept = QDir(layout("")).entryList({"cgjhcolumn.ini.refused-*"}, QDir::Files);
  if (why.isEmpty()) {
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(kept.isEmpty());
  } else {
    QCOMPARE(kept.size(), 1);
    QCOMPARE(contents(layout(kept.first())), content);
    QCOMPARE(m_messages->messages().size(), 1);
    const QString told = m_messages->last();
    QVERIFY2(told.contains(QDir::toNativeSeparators(layout("cgjhcolumn.ini"))) && told.contains(why) &&
                 told.contains(QDir::toNativeSeparators(layout(kept.first()))),
             qPrintable(told));
  }
  // The file holds this list's layout again.
  DataGrid copy;
  copy.setQuery(g->statement());
  QVERIFY(copy.loadLayout(layout("cgjhcolumn.ini")));
  copyFooters(g, &copy);
  QCOMPARE(widths(&copy), widths(g));
}

void TestTradingLayouts::defaultsFitTheirContent_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QList<int>>("table");
  QTest::addColumn<int>("fontSize");
  QTest::newRow("purchases") << "cg" << kCgDefault << 0;
  QTest::newRow("sales") << "xs" << kXsDefault << 0;
  QTest::newRow("sales, a large font") << "xs" << kXsDefault << 16;
  // The notes stand after the columns the table gives widths.
  QTest::newRow("purchase returns") << "cgth" << kCgDefault << 0;
  QTest::newRow("customer returns") << "xsth" << kXsDefault << 0;
}

// Dates, document numbers, notes and titles show whole in the font the grid uses,
// before and after such rows are listed; where the table's width is enough
// it stays.
void TestTradingLayouts::defaultsFitTheirContent() {
  QFETCH(QString, mode);
  QFETCH(QList<int>, table);
  QFETCH(int, fontSize);
  auto w = open();
  enter(w.get(), mode);
  DataGrid *g = mode.startsWith("cg") ? CgSheet::of(w.get())->DBGridEh1() : XsSheet::of(w.get())->DBGridEh2();
  if (fontSize > 0) {
    QFont f = g->font();
    f.setPointSize(fontSize);
    g->setFont(f);
  }
  QVERIFY(QDir(m_folder->file("jxcplcolumn")).removeRecursively());
  const bool purchase = mode.startsWith("cg");
  seed::insertRow(purchase ? "yprk" : "ypck",
                  {{"商品大类", "电器"}, {"单据号", "202612280001W"}, {"备注", "客户要求下周三前送货到门口"},
                   {purchase ? "入库数量" : "出库数量", mode.endsWith("th") ? -1 : 1},
                   {purchase ? "入库日期" : "出库日期", "2026-12-28"}});
  QVERIFY(w->runHandler(purchase ? "But_findall1Click" : "qbxsjlClick"));
  QVERIFY(g->rowCount() > 0);
  const QString dateField = g->fieldAt(5);
  QVERIFY(dateField.endsWith("日期"));
  // Every shown column, these among them.
  const QStringList cut = gridcheck::cutColumns(g);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  QVERIFY(g->columnWidth(dateField) > table[4]);
  // Short product names fit in the table's width: it stays.
  if (fontSize == 0)
    QCOMPARE(g->columnWidth("商品名称"), table[1]);
}

QTEST_MAIN(TestTradingLayouts)
#include "tst_tradinglayouts.moc"
