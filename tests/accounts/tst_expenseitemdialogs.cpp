// The item picker and the item editor on a real main window, opened from
// the income and expenses sheet: listing by category and by name, adding
// and changing an item through the editor, the duplicate refusal, deleting,
// and picking an item into the sheet's item box.
#include "accounts/TFrmHdlx.h"
#include "accounts/accountsheets.h"
#include "accounts/incomeexpensesheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

QStringList listed(DataGrid *g) {
  g->fetchAll();
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r)
    out << g->value(r, "活动名称").toString();
  return out;
}

QPoint cellOf(DataGrid *g, int row) {
  return g->visualRect(g->model()->index(row, g->positionOf("活动名称"))).center();
}

void selectCategory(QTreeWidget *tree, const QString &text) {
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  QVERIFY(!found.isEmpty());
  tree->setCurrentItem(found.first());
}

} // namespace

class TestExpenseItemDialogs : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void manageAndPick();
  void refusals();

private:
  std::unique_ptr<TFrm_shopmanage> window();
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  // What the modal runner does with each dialog shown.
  std::function<void(QDialog *)> m_onPicker, m_onEditor;
};

void TestExpenseItemDialogs::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
  m_onPicker = m_onEditor = [](QDialog *) {};
  Navigation::setModalRunner([this](QDialog *d) {
    if (d->objectName() == "TFrmHdlx")
      m_onPicker(d);
    else if (d->objectName() == "TFrmHdmc")
      m_onEditor(d);
  });
}

void TestExpenseItemDialogs::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestExpenseItemDialogs::window() {
  auto w = openMainWindow(m_login.get(), {"all"}, Shown::Exposed);
  if (!w->runHandler("SBSZClick"))
    FAIL_SETUP("no handler SBSZClick");
  return w;
}

void TestExpenseItemDialogs::manageAndPick() {
  auto w = window();
  IncomeExpenseSheet *sheet = IncomeExpenseSheet::of(w.get());
  QVERIFY(sheet);
  ComboBox *item = sheet->findChild<ComboBox *>("ComHdmc");
  QPushButton *open = sheet->findChild<QPushButton *>("spSkinSpeedButton3");

  m_onPicker = [&](QDialog *d) {
    auto *p = static_cast<TFrmHdlx *>(d);
    p->show();
    QCOMPARE(p->xzms, 1);
    QCOMPARE(listed(p->DBGridEh7).size(), 13);
    selectCategory(p->TreeView1, "日常收入");
    QCOMPARE(listed(p->DBGridEh7), QStringList{"奖金分红收入"});
    // A new item under the selected category; it lists at once.
    m_onEditor = [&](QDialog *e) {
      auto *ed = static_cast<TFrmHdmc *>(e);
      QCOMPARE(ed->Com_productClass->text(), QString("日常收入"));
      ed->Com_product->setText(" 利息 ");
      QTest::mouseClick(ed->spSkinButton7, Qt::LeftButton);
    };
    QTest::mouseClick(p->btnadd, Qt::LeftButton);
    QCOMPARE(listed(p->DBGridEh7), (QStringList{"奖金分红收入", "利息"}));
    // The search ignores the category. (The change takes the selected
    // category node, so the root is selected first to keep 经营支出.)
    selectCategory(p->TreeView1, "全部类别");
    p->Edbh->setText("房");
    QCOMPARE(listed(p->DBGridEh7), QStringList{"房租"});
    // Change the note only: no duplicate refusal against itself.
    QTest::mouseClick(p->DBGridEh7->viewport(), Qt::LeftButton, {}, cellOf(p->DBGridEh7, 0));
    QVERIFY(p->btnedit->isEnabled());
    m_onEditor = [&](QDialog *e) {
      auto *ed = static_cast<TFrmHdmc *>(e);
      QCOMPARE(ed->Com_product->text(), QString("房租"));
      ed->memo_rk->setPlainText("月付");
      QTest::mouseClick(ed->spSkinButton7, Qt::LeftButton);
    };
    QTest::mouseClick(p->btnedit, Qt::LeftButton);
    QCOMPARE(db::scalar("SELECT 备注 FROM hdmc WHERE 活动名称 = '房租'").toString(), QString("月付"));
    // Pick by a double click.
    QTest::mouseClick(p->DBGridEh7->viewport(), Qt::LeftButton, {}, cellOf(p->DBGridEh7, 0));
    QTest::mouseDClick(p->DBGridEh7->viewport(), Qt::LeftButton, {}, cellOf(p->DBGridEh7, 0));
    QCOMPARE(p->result(), int(QDialog::Accepted));
  };
  QTest::mouseClick(open, Qt::LeftButton);
  QCOMPARE(item->text(), QString("房租(经营支出)"));
  QVERIFY(item->items().contains("利息(日常收入)"));
  QCOMPARE(m_messages->texts(), (QStringList{"活动登记成功！", "活动修改成功！"}));

  // Closed without a pick: the previous pick again.
  m_onPicker = [](QDialog *) {};
  item->setText("x");
  QTest::mouseClick(open, Qt::LeftButton);
  QCOMPARE(item->text(), QString("房租(经营支出)"));
}

void TestExpenseItemDialogs::refusals() {
  auto w = window();
  TFrmHdlx *p = TFrmHdlx::ensure(w.get());
  QCOMPARE(TFrmHdlx::ensure(w.get()), p);
  p->show();

  QTest::mouseClick(p->BtnSelSP, Qt::LeftButton);
  p->btneditClick();
  p->BtnDelClick();
  QCOMPARE(m_messages->texts(), (QStringList{"你尚未在下表中选择某一活动。", "当前表记录为空。", "当前表记录为空。"}));

  // 全部类别 selected: the editor presets 经营支出; a name in use there is refused.
  m_messages->clear();
  selectCategory(p->TreeView1, "全部类别");
  p->editor()->Com_productClass->clear();
  m_onEditor = [&](QDialog *e) {
    auto *ed = static_cast<TFrmHdmc *>(e);
    QCOMPARE(ed->Com_productClass->text(), QString("经营支出"));
    ed->Com_product->setText("房租");
    ed->spSkinButton7Click();
    QCOMPARE(ed->Com_product->text(), QString());
  };
  p->btnaddClick();
  QCOMPARE(m_messages->texts(), QStringList{"该活动名称已存在！"});
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM hdmc WHERE 活动名称 = '房租'").toInt(), 1);

  // Deleting two selected items.
  m_messages->clear();
  selectCategory(p->TreeView1, "银行支出");
  selectCategory(p->TreeView1, "全部类别");
  DataGrid *g = p->DBGridEh7;
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellOf(g, 0));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, cellOf(g, 1));
  const QStringList two = listed(g).mid(0, 2);
  m_messages->answer(msg::Answer::Yes);
  QTest::mouseClick(p->BtnDel, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), (QStringList{"您确定要删除选中的这2条记录吗？！", "删除记录成功！"}));
  QCOMPARE(listed(g).size(), 11);
  QVERIFY(!listed(g).contains(two.at(0)));
  QVERIFY(!listed(g).contains(two.at(1)));
}

QTEST_MAIN(TestExpenseItemDialogs)
#include "tst_expenseitemdialogs.moc"
