// The hints entry fields show -- the item box of 其他收支, the hint entry of
// the purchase code list, the pattern of the partner's e-mail box -- are
// never taken as a value, in the program as main() builds it: an entry
// whose item is left at its hint is refused naming the field and writes
// nothing, a picked hint looks nothing up, the pattern is never stored; a
// real choice still stores and counts.
#include "accounts/incomeexpense.h"
#include "accounts/incomeexpensesheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/addline.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "support/program.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

template <typename T>
T *named(QObject *parent, const char *name) {
  T *c = parent->findChild<T *>(QString::fromLatin1(name));
  if (!c)
    FAIL_SETUP(QStringLiteral("no widget ") + QString::fromLatin1(name));
  return c;
}

void clickRow(DataGrid *g, int row) {
  int column = 0;
  while (column < g->columnCount() && g->isColumnHidden(column))
    ++column;
  const QRect cell = g->visualRect(g->model()->index(row, column));
  QVERIFY(cell.isValid());
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// What a user does to a box: empties it and types or pastes the text.
void enter(QLineEdit *e, const QString &text) {
  e->setFocus();
  e->selectAll();
  e->del();
  e->insert(text);
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

class TestHintTexts : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void itemHintIsRefused_data();
  void itemHintIsRefused();
  void chosenItemStoresAndCounts();
  void codeHintLooksNothingUp();
  void emailPatternNeverStored();

private:
  void run(const char *handler);
  double finalIncome(const QString &column);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  TFrm_shopmanage *m_w = nullptr;
};

void TestHintTexts::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = startProgram();
  // The item picker closes without a pick.
  Navigation::setModalRunner([](QDialog *) {});
  m_w = logIn(m_login.get());
  if (!m_w)
    FAIL_SETUP("the login failed");
  showWindow(m_w, Shown::Active);
}

void TestHintTexts::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

void TestHintTexts::run(const char *handler) {
  if (!m_w->runHandler(QString::fromLatin1(handler)))
    FAIL_SETUP(QStringLiteral("no handler ") + QString::fromLatin1(handler));
}

double TestHintTexts::finalIncome(const QString &column) {
  // The final income below the list (the item picker has a grid of that name too).
  DataGrid *g = named<DataGrid>(IncomeExpenseSheet::of(m_w), "DBGridEh7");
  return g->rowCount() == 1 ? g->value(0, column).toDouble() : -1e9;
}

// The item box of 其他收支 as the tab leaves it, with a hint typed or pasted
// into it, or emptied, before 增加 or 修改: refused naming the field, and
// neither the records nor the final income change.
void TestHintTexts::itemHintIsRefused_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("left"); // "shown": as the tab shows it, "picker": after the picker closed
  const QString hint = incomeexpense::itemHint(), start = incomeexpense::itemStartHint();
  QTest::newRow("增加, as the tab shows it") << "szADDbtn" << "shown";
  QTest::newRow("增加, picker closed without a pick") << "szADDbtn" << "picker";
  QTest::newRow("增加, the tab's hint pasted") << "szADDbtn" << hint;
  QTest::newRow("增加, the start hint pasted") << "szADDbtn" << start;
  QTest::newRow("增加, the hint with blanks") << "szADDbtn" << " " + hint + " ";
  QTest::newRow("修改, the tab's hint pasted") << "szeditbtn" << hint;
  QTest::newRow("修改, the start hint pasted") << "szeditbtn" << start;
  QTest::newRow("修改, emptied") << "szeditbtn" << "";
}

void TestHintTexts::itemHintIsRefused() {
  QFETCH(QString, button);
  QFETCH(QString, left);
  seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -1500.0}, {"日期", today()}, {"经手人", "超级用户"}});
  run("SBSZClick");
  const QString before = seed::dump("zjsz");
  QCOMPARE(finalIncome("经营支出"), 1500.0);
  ComboBox *item = named<ComboBox>(m_w, "ComHdmc");
  // Shown but never the box's text.
  QCOMPARE(item->text(), QString());
  QCOMPARE(item->lineEdit()->placeholderText(), incomeexpense::itemHint());
  if (button == "szeditbtn")
    clickRow(named<DataGrid>(m_w, "DBGridEh6"), 0);
  if (left == "picker")
    QTest::mouseClick(named<QPushButton>(m_w, "spSkinSpeedButton3"), Qt::LeftButton);
  else if (left != "shown")
    enter(item->lineEdit(), left);
  enter(named<QLineEdit>(m_w, "SZje"), "230.5");
  m_messages->clear();

  QTest::mouseClick(named<QPushButton>(m_w, qPrintable(button)), Qt::LeftButton);

  QCOMPARE(m_messages->texts(), QStringList{"活动名称不能为空！"});
  QCOMPARE(seed::dump("zjsz"), before);
  QTest::mouseClick(named<QPushButton>(m_w, "btncxsz"), Qt::LeftButton);
  QCOMPARE(finalIncome("经营支出"), 1500.0);
  QCOMPARE(finalIncome("经营收入"), 0.0);
}

// The reported case: 230.5 refused while the box shows its hint, stored as an
// expense once an item is chosen, and counted (1500 + 230.5); a change to
// another chosen item is stored too.
void TestHintTexts::chosenItemStoresAndCounts() {
  seed::insertRow("zjsz", {{"活动名称", "房租(经营支出)"}, {"金额", -1500.0}, {"日期", today()}, {"经手人", "超级用户"}});
  run("SBSZClick");
  ComboBox *item = named<ComboBox>(m_w, "ComHdmc");
  QLineEdit *amount = named<QLineEdit>(m_w, "SZje");
  QPushButton *add = named<QPushButton>(m_w, "szADDbtn");
  enter(amount, "230.5");
  QTest::mouseClick(add, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"活动名称不能为空！"});

  m_messages->clear();
  item->setItemIndex(item->indexOf("水电费(经营支出)"));
  QCOMPARE(item->text(), QString("水电费(经营支出)"));
  QTest::mouseClick(add, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"登记成功！"});
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE 活动名称 = '水电费(经营支出)'").toDouble(), -230.5);
  QCOMPARE(finalIncome("经营支出"), 1730.5);
  QCOMPARE(item->text(), QString()); // the tab shows its hint again

  m_messages->clear();
  DataGrid *g = named<DataGrid>(m_w, "DBGridEh6");
  clickRow(g, 0); // newest first
  QCOMPARE(item->text(), QString("水电费(经营支出)"));
  item->setItemIndex(item->indexOf("杂费(经营支出)"));
  QTest::mouseClick(named<QPushButton>(m_w, "szeditbtn"), Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"修改成功！"});
  QCOMPARE(db::scalar("SELECT 金额 FROM zjsz WHERE 活动名称 = '杂费(经营支出)'").toDouble(), -230.5);
  QCOMPARE(seed::count("zjsz"), 2);
  QCOMPARE(finalIncome("经营支出"), 1730.5);
}

// The purchase code list offers "直接输入已登记的商品编码": picked, the box
// empties for the code to be typed and nothing is looked up for it (the
// price typed stays). (A line holding it is refused: tst_addline.)
void TestHintTexts::codeHintLooksNothingUp() {
  run("SBCgjhClick");
  m_messages->clear(); // an empty shop is told to register products first
  ComboBox *code = named<ComboBox>(m_w, "Com_number");
  QLineEdit *price = named<QLineEdit>(m_w, "Edit_productmoney");
  price->setText("5");
  const int hint = code->indexOf(addline::codeHint());
  QVERIFY(hint >= 0);
  code->setItemIndex(hint);
  QCOMPARE(code->text(), QString());
  QCOMPARE(price->text(), QString("5"));
  QCOMPARE(m_messages->texts(), QStringList());
}

// The partner's e-mail box is made with a pattern to type into
// ("             @"); the program empties it whenever the partner list
// loads, so the pattern is never what an add stores.
void TestHintTexts::emailPatternNeverStored() {
  run("SBKhglClick");
  QCOMPARE(named<QLineEdit>(m_w, "EdPeoEmail")->text(), QString());
  enter(named<QLineEdit>(m_w, "EdPeoName"), "张三");
  QTest::mouseClick(named<QPushButton>(m_w, "SBKHGLAdd"), Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"客户增加成功"});
  QCOMPARE(db::scalar("SELECT PeoEmail FROM KhGHS WHERE Peocode = '张三'").toString(), QString());
}

QTEST_MAIN(TestHintTexts)
#include "tst_hinttexts.moc"
