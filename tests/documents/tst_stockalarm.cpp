// The stock alarm on the stock and profit sheet of a real main window: red
// product and stock cells below the stored quantity, the box and quantity
// stored and put back after each run, the quantity's key filter, its
// refusal of a text that is no number, and the empty text on leaving.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "documents/documentsheets.h"
#include "documents/kcsheet.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/widgets/checkbox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

namespace {

QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

void line(bool purchase, const QString &code, double qty) {
  seed::insertRow(purchase ? "yprk" : "ypck",
                  {{"商品大类", "电器"}, {"商品名称", code + "名"}, {"商品规格", "大"}, {"商品编码", code},
                   {purchase ? "入库数量" : "出库数量", qty}, {"合计", qty * 10},
                   {purchase ? "入库日期" : "出库日期", today()}});
}

// Characters typed one key at a time.
void typeText(QWidget *w, const QString &text) {
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool red(DataGrid *g, int row, const QString &field) {
  const QVariant v = g->model()->data(g->model()->index(row, g->fields().indexOf(field)), Qt::ForegroundRole);
  return v.isValid() && v.value<QBrush>().color() == QColor(Qt::red);
}

// The codes whose product and stock cells are red; a row that is only
// partly red or a red cell outside the alarm columns comes back as the one
// text "mixed: row <r> <field>", which no expected list holds.
QStringList redCodes(DataGrid *g) {
  const QStringList alarm{"商品大类", "商品名称", "商品规格", "商品编码", "当前库存数", "库存数"};
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r) {
    const bool first = red(g, r, "商品编码");
    for (const QString &f : g->fields()) {
      const bool expected = alarm.contains(f) && first;
      if (red(g, r, f) != expected)
        return {QStringLiteral("mixed: row %1 %2").arg(r).arg(f)};
    }
    if (first)
      out << g->value(r, "商品编码").toString();
  }
  out.sort();
  return out;
}

} // namespace

class TestStockAlarm : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void colours_data();
  void colours();
  void boxOnAndOff();
  void quantity_data();
  void quantity();
  void restoredAfterRun();
  void newSettingsFile();

private:
  // A main window on the stock view (or profit view) after one run.
  KcSheet *open(bool stock = true);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<TFrm_shopmanage> m_w;
};

void TestStockAlarm::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installDocumentSheets();
  // Stock now: KA 0, KB -1, KC 1, KD 2.
  line(true, "KA", 3);
  line(false, "KA", 3);
  line(false, "KB", 1);
  line(true, "KC", 1);
  line(true, "KD", 2);
}

void TestStockAlarm::cleanup() {
  m_w.reset();
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

KcSheet *TestStockAlarm::open(bool stock) {
  m_w = openMainWindow(m_login.get(), {"all"}, Shown::Active);
  if (!m_w->runHandler(stock ? "SBKCCKClick" : "SBKCLRClick"))
    FAIL_SETUP(QStringLiteral("no handler ") + (stock ? "SBKCCKClick" : "SBKCLRClick"));
  m_messages->clear();
  return KcSheet::of(m_w.get());
}

void TestStockAlarm::colours_data() {
  QTest::addColumn<bool>("stockView");
  QTest::addColumn<QString>("kcbj");
  QTest::addColumn<QString>("kcsl"); // stored before the run
  QTest::addColumn<QStringList>("red");

  QTest::newRow("default quantity 1") << true << "" << "" << QStringList{"KA", "KB"};
  QTest::newRow("quantity 0: only negative stock") << true << "1" << "0" << QStringList{"KB"};
  QTest::newRow("quantity 1.5") << true << "1" << "1.5" << QStringList{"KA", "KB", "KC"};
  QTest::newRow("quantity 2 in the profit view") << false << "1" << "2" << QStringList{"KA", "KB", "KC"};
  QTest::newRow("alarm off") << true << "0" << "5" << QStringList{};
  QTest::newRow("no number edited by hand counts as 1") << true << "1" << "abc" << QStringList{"KA", "KB"};
}

void TestStockAlarm::colours() {
  QFETCH(bool, stockView);
  QFETCH(QString, kcbj);
  QFETCH(QString, kcsl);
  QFETCH(QStringList, red);
  {
    IniFile ini(m_folder->file("filename.ini"));
    if (!kcbj.isEmpty())
      ini.writeString("Sys", "kcbj", kcbj);
    if (!kcsl.isEmpty())
      ini.writeString("Sys", "kcsl", kcsl);
  }
  KcSheet *s = open(stockView);
  QCOMPARE(s->DBGridEh3()->rowCount(), 4);
  QCOMPARE(redCodes(s->DBGridEh3()), red);
}

void TestStockAlarm::boxOnAndOff() {
  KcSheet *s = open();
  DataGrid *g = s->DBGridEh3();
  QWidget *panel = s->findChild<QWidget *>("plkcbj");
  QVERIFY(s->Rbkcbj()->isChecked());
  QVERIFY(panel->isEnabled());
  QCOMPARE(redCodes(g), QStringList({"KA", "KB"}));

  QTest::mouseClick(s->Rbkcbj(), Qt::LeftButton);
  QVERIFY(!s->Rbkcbj()->isChecked());
  QVERIFY(!panel->isEnabled());
  QCOMPARE(redCodes(g), QStringList());
  QCOMPARE(m_w->sysini().readString("Sys", "kcbj"), QString("0"));

  QTest::mouseClick(s->Rbkcbj(), Qt::LeftButton); // back on without a new run
  QVERIFY(panel->isEnabled());
  QCOMPARE(redCodes(g), QStringList({"KA", "KB"}));
  QVERIFY(m_w->sysini().readBool("Sys", "kcbj", false));

  // A new quantity shows at once.
  QLineEdit *e = s->EDKCSL();
  e->setFocus(Qt::MouseFocusReason);
  e->selectAll();
  typeText(e, "2");
  QCOMPARE(redCodes(g), QStringList({"KA", "KB", "KC"}));
}

void TestStockAlarm::quantity_data() {
  QTest::addColumn<QString>("typed"); // over the selected text; "" clears and leaves
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QStringList>("messages");

  QTest::newRow("a number") << "3.5" << "3.5" << "3.5" << QStringList{};
  QTest::newRow("letters and minus are dropped") << "a-4b" << "4" << "4" << QStringList{};
  QTest::newRow("full-width stop") << "2。5" << "2.5" << "2.5" << QStringList{};
  QTest::newRow("a point alone stored as 0") << "." << "." << "0" << QStringList{};
  QTest::newRow("two points refused")
      << "1.2." << "1.2." << "1.2" << QStringList{"库存报警数量输入有误,应为数字！"};
  QTest::newRow("cleared and left: 1 again") << "" << "1" << "1" << QStringList{};
}

void TestStockAlarm::quantity() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(QString, stored);
  QFETCH(QStringList, messages);
  {
    IniFile ini(m_folder->file("filename.ini"));
    ini.writeString("Sys", "kcsl", "7");
  }
  KcSheet *s = open();
  QLineEdit *e = s->EDKCSL();
  QCOMPARE(e->text(), QString("7"));
  e->setFocus(Qt::MouseFocusReason);
  e->selectAll();
  if (typed.isEmpty())
    QTest::keyClick(e, Qt::Key_Backspace);
  else
    typeText(e, typed);
  s->DBGridEh3()->setFocus(Qt::MouseFocusReason); // leaving the edit
  QCOMPARE(e->text(), shown);
  QCOMPARE(m_messages->texts(), messages);
  QCOMPARE(m_w->sysini().readString("Sys", "kcsl"), stored);
  IniFile again(m_folder->file("filename.ini"));
  QCOMPARE(again.readString("Sys", "kcsl"), stored);
}

void TestStockAlarm::restoredAfterRun() {
  KcSheet *s = open();
  QTest::mouseClick(s->Rbkcbj(), Qt::LeftButton);
  s->EDKCSL()->setText("5");
  s->EDKCSL()->setText("junk"); // refused: 5 stays stored
  QCOMPARE(m_messages->texts(), QStringList{"库存报警数量输入有误,应为数字！"});
  QVERIFY(m_w->runHandler("SBKCALLClick"));
  QVERIFY(!s->Rbkcbj()->isChecked());
  QVERIFY(!s->findChild<QWidget *>("plkcbj")->isEnabled());
  QCOMPARE(s->EDKCSL()->text(), QString("5"));
  QCOMPARE(redCodes(s->DBGridEh3()), QStringList());
  QTest::mouseClick(s->Rbkcbj(), Qt::LeftButton);
  QCOMPARE(redCodes(s->DBGridEh3()), QStringList({"KA", "KB", "KC", "KD"}));
}

// Without a settings file the box stores "on" and the quantity "1",
// whatever they show.
void TestStockAlarm::newSettingsFile() {
  KcSheet *s = open();
  IniFile &ini = m_w->sysini();
  QFile::remove(ini.fileName());
  ini.reload();
  s->Rbkcbj()->setChecked(false);
  s->Rbkcbj()->setCheckedNotify(false);
  QVERIFY(ini.readBool("Sys", "kcbj", false));
  QFile::remove(ini.fileName());
  ini.reload();
  s->EDKCSL()->setText("9");
  QCOMPARE(ini.readString("Sys", "kcsl"), QString("1"));
}

QTEST_MAIN(TestStockAlarm)
#include "tst_stockalarm.moc"
