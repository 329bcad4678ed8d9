// The partner sheet on a real main window: the three kinds opened from the
// menu handlers, adding, modifying and deleting through the widgets, the
// restrictions, the query panel, the saved column layouts and the print.
#include "accounts/accountsheets.h"
#include "accounts/khglsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "documents/cgsheet.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/report/gridprinter.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "ui_KhglSheet.h"

#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <QtTest>

namespace {

qint64 partner(const QString &code, int peotype, const QString &ywy = QString()) {
  return seed::insertRow("KhGHS", {{"Peocode", code}, {"Peotype", QString::number(peotype)}, {"Peoywy", ywy}});
}

// Fetches every row before reading rowCount, then reads the field shown at position 1 (the name)
// from each row.
QStringList listed(DataGrid *g) {
  g->fetchAll();
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r)
    out << g->value(r, g->fieldAt(1)).toString();
  return out;
}

void clickRow(DataGrid *g, int row, Qt::KeyboardModifiers mods = {}) {
  // positionOf turns the field shown at position 1 into its model column. Clicks therefore still
  // hit the name cell after columns have been moved.
  const QRect cell = g->visualRect(g->model()->index(row, g->positionOf(g->fieldAt(1))));
  QVERIFY(cell.isValid());
  QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, cell.center());
}

// Clears the field with select-all and backspace. It then delivers the whole string as the text of
// one key click, so the edit receives it as typed input.
void type(QLineEdit *e, const QString &text) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::sendKeyEvent(QTest::KeyAction::Click, e, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace

class TestPartnerSheet : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void openers_data();
  void openers();
  void noRight();
  void addModifyDelete();
  void restrictions_data();
  void restrictions();
  void ownPartners();
  void queryPanel();
  void layouts();
  void print();

private:
  std::unique_ptr<TFrm_shopmanage> open(const QStringList &rights);
  static Ui::KhglSheet *form(TFrm_shopmanage *w) { return KhglSheet::of(w)->form(); }

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

// Every test gets its own folder, message recorder and login form. The modal runner is replaced by
// a lambda that ignores its dialog, so nothing shown through it waits for input.
void TestPartnerSheet::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
  Navigation::setModalRunner([](QDialog *) {});
}

// Hooks are reset first and the objects are destroyed in reverse order of creation, so the
// temporary folder goes last.
void TestPartnerSheet::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

// Opens the main window for the login with the given rights, shown and active.
std::unique_ptr<TFrm_shopmanage> TestPartnerSheet::open(const QStringList &rights) {
  auto w = openMainWindow(m_login.get(), rights, Shown::Active);
  return w;
}

// --- openers -----------------------------------------------------------------------

void TestPartnerSheet::openers_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<QString>("word");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("names");

  // Customers are listed c2 before c1 because the list is newest first. The tool-bar handler must
  // open the same supplier sheet as the menu.
  QTest::newRow("customers") << "SBKhglClick" << "客户" << 1 << "khcolumn.ini" << QStringList{"c2", "c1"};
  QTest::newRow("suppliers") << "MenuItem6Click" << "供货商" << 2 << "ghscolumn.ini" << QStringList{"s1"};
  QTest::newRow("other parties") << "MenuwldwClick" << "往来单位" << 3 << "wldwcolumn.ini" << QStringList{"o1"};
  QTest::newRow("tool bar, suppliers") << "BTGHSGLClick" << "供货商" << 2 << "ghscolumn.ini" << QStringList{"s1"};
}

void TestPartnerSheet::openers() {
  QFETCH(QString, handler);
  QFETCH(QString, word);
  QFETCH(int, kind);
  QFETCH(QString, file);
  QFETCH(QStringList, names);

  partner("c1", 1);
  partner("s1", 2);
  partner("o1", 3);
  partner("c2", 1);
  auto w = open({"all"});
  // Another kind first, so the opener has to switch the kind and captions.
  QVERIFY(w->runHandler(kind == 1 ? "MenuItem6Click" : "SBKhglClick"));
  QVERIFY(w->runHandler(handler));

  Ui::KhglSheet *f = form(w.get());
  // Every opener shows the same tab and retitles it, rather than using a page per kind.
  QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), QString("spSkinTabSheet7"));
  QCOMPARE(Navigation::of(w.get())->dwlxmc(), word);
  QCOMPARE(TradingState::of(w.get())->curpeotype, kind);
  QCOMPARE(f->spSkinGroupBox1->title(), word + "管理");
  QCOMPARE(f->spSkinLabel41->text(), word + "名称(必填)");
  QCOMPARE(f->spSkinLabel46->text(), word + "姓名");
  QCOMPARE(f->spSkinLabel47->text(), word + "公司名");
  QCOMPARE(w->pagecontrol_xz()->tabText(w->pagecontrol_xz()->currentIndex()), word + "清单");
  // The clerk combo always starts with 超级用户. The edit and delete buttons stay disabled until a row
  // is clicked.
  QCOMPARE(f->edPeoywy->items().value(0), QString("超级用户"));
  QVERIFY(!f->SBKHGLDel->isEnabled());
  QVERIFY(!f->SBKHGLEdit->isEnabled());
  QVERIFY(f->EdPeoName->hasFocus());

  DataGrid *g = f->DBGridEh5;
  QCOMPARE(g->fieldAt(1), word + "简称");
  QCOMPARE(listed(g), names);
  QVERIFY(!g->isColumnVisible("peoid"));
  QVERIFY(!g->isColumnVisible("peotype"));
  // The table's widths, widened where the title (with its sort marker) needs more.
  QCOMPARE(g->columnWidth(word + "简称"), std::max(80, gridlayouts::contentWidth(g, 1)));
  QCOMPARE(g->columnWidth("备注"), 90);
  // Opening a list writes that kind's layout file when none exists yet.
  QVERIFY(QFile::exists(gridlayouts::path(file)));
  // Only the customer opener is checked for copying the window title into the Sys/filename key.
  if (kind == 1)
    QCOMPARE(w->sysini().readString("Sys", "filename", ""), w->windowTitle());
  QVERIFY(m_messages->texts().isEmpty());
}

void TestPartnerSheet::noRight() {
  auto w = open({"rkright"});
  const QString before = w->pagecontrol_xz()->currentWidget()->objectName();
  // The message list is cleared for each handler, so every one of the three must produce exactly
  // the no-right message.
  for (const char *h : {"SBKhglClick", "MenuItem6Click", "MenuwldwClick"}) {
    m_messages->clear();
    QVERIFY(w->runHandler(h));
    QCOMPARE(m_messages->texts(), QStringList{"对不起，您无此权限"});
  }
  QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), before);
  // The customer entry sets the kind before the rights are looked at.
  QCOMPARE(TradingState::of(w.get())->curpeotype, 1);
}

// --- add, modify, delete ----------------------------------------------------------

void TestPartnerSheet::addModifyDelete() {
  // "dup" exists only as a supplier, so adding it as a customer is allowed.
  partner("old", 1);
  partner("dup", 2);
  auto w = open({"all"});
  QVERIFY(w->runHandler("SBKhglClick"));
  Ui::KhglSheet *f = form(w.get());
  DataGrid *g = f->DBGridEh5;

  // Add: trimmed, with the combos' texts, listed first.
  type(f->EdPeoName, "  dup ");
  type(f->EdPeoTel, " 123 ");
  // After a successful add the name edit is emptied. The sex, post and clerk combos supply their
  // default texts 男, 负责人 and 超级用户.
  QTest::mouseClick(f->SBKHGLAdd, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"客户增加成功"});
  QCOMPARE(listed(g), (QStringList{"dup", "old"}));
  QCOMPARE(g->value(0, "联系电话").toString(), QString("123"));
  QCOMPARE(g->value(0, "性别").toString(), QString("男"));
  QCOMPARE(g->value(0, "职务").toString(), QString("负责人"));
  QCOMPARE(g->value(0, "业务员").toString(), QString("超级用户"));
  QVERIFY(f->EdPeoName->text().isEmpty());

  // The same name again: the plain in-use message.
  m_messages->clear();
  // "DUP" is rejected as in use although only its case differs from the stored "dup". Exactly one
  // plain message is shown, and the table keeps its three rows.
  type(f->EdPeoName, "DUP");
  QTest::mouseClick(f->SBKHGLAdd, Qt::LeftButton);
  QCOMPARE(m_messages->messages().size(), 1);
  QCOMPARE(m_messages->messages()[0].kind, msg::Kind::Plain);
  QCOMPARE(m_messages->last(), QString("该客户简称已被使用,请重新输入另外一个客户简称"));
  QCOMPARE(seed::count("KhGHS"), 3);

  // Modify without a clicked row, then the clicked one.
  m_messages->clear();
  // Modifying before a row is clicked only asks for a selection. Clicking row 1 ("old", since
  // "dup" is newest) loads the row into the edits and enables edit and delete.
  QVERIFY(w->runHandler("SBKHGLEditClick"));
  QCOMPARE(m_messages->last(), QString("请选择您要修改的记录。"));
  clickRow(g, 1);
  QCOMPARE(f->EdPeoName->text(), QString("old"));
  QVERIFY(f->SBKHGLEdit->isEnabled());
  QVERIFY(f->SBKHGLDel->isEnabled());
  type(f->EdPeoName, "dup");
  QTest::mouseClick(f->SBKHGLEdit, Qt::LeftButton);
  QCOMPARE(m_messages->last(), QString("该客户简称已被使用,请重新输入另外一个客户简称"));
  type(f->EdPeoName, "new ");
  type(f->EdPeoQQ, "778");
  QTest::mouseClick(f->SBKHGLEdit, Qt::LeftButton);
  QCOMPARE(m_messages->last(), QString("客户修改成功！"));
  QCOMPARE(listed(g), (QStringList{"dup", "new"}));
  QCOMPARE(g->value(1, "QQMSN").toString(), QString("778"));
  QCOMPARE(db::scalar("SELECT PeoQQ FROM KhGHS WHERE Peocode = 'new'").toString(), QString("778"));

  // Delete two selected rows; No keeps them.
  partner("third", 1);
  QVERIFY(w->runHandler("SBKHGLAllClick"));
  clickRow(g, 0);
  clickRow(g, 2, Qt::ControlModifier);
  m_messages->clear();
  m_messages->answer(msg::Answer::No);
  QTest::mouseClick(f->SBKHGLDel, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"您确定要删除选中的这2条记录吗？！"});
  // Answering No deletes nothing, so four rows remain: new, the customer dup, the supplier dup and
  // third.
  QCOMPARE(seed::count("KhGHS"), 4);
  m_messages->answer(msg::Answer::Yes);
  QTest::mouseClick(f->SBKHGLDel, Qt::LeftButton);
  QCOMPARE(m_messages->last(), QString("删除记录成功！"));
  QCOMPARE(listed(g), QStringList{"dup"});
  QCOMPARE(db::scalar("SELECT COUNT(*) FROM KhGHS WHERE Peotype = '1'").toInt(), 1);
  // The current id is cleared after the delete. A further delete then reports 当前表记录为空。 even though
  // dup is still listed.
  QVERIFY(KhglSheet::of(w.get())->curid().isEmpty());
  m_messages->clear();
  QTest::mouseClick(f->SBKHGLDel, Qt::LeftButton);
  QCOMPARE(m_messages->texts(), QStringList{"当前表记录为空。"});
}

void TestPartnerSheet::restrictions_data() {
  QTest::addColumn<QString>("handler");
  QTest::newRow("modify") << "SBKHGLEditClick";
  QTest::newRow("delete") << "SBKHGLDelClick";
}

// With these rights a clicked row and a typed name still cannot be saved or deleted. Either
// handler shows 您无此权限。, delete stays disabled and the stored name stays "p".
void TestPartnerSheet::restrictions() {
  QFETCH(QString, handler);
  partner("p", 1);
  auto w = open({"khglright", "Noeditright"});
  QVERIFY(w->runHandler("SBKhglClick"));
  Ui::KhglSheet *f = form(w.get());
  clickRow(f->DBGridEh5, 0);
  type(f->EdPeoName, "q");
  QVERIFY(w->runHandler(handler));
  QCOMPARE(m_messages->texts(), QStringList{"您无此权限。"});
  QVERIFY(!f->SBKHGLDel->isEnabled());
  QCOMPARE(db::scalar("SELECT Peocode FROM KhGHS").toString(), QString("p"));
}

// With these rights only rows whose clerk is 店员 are listed. The clerk combo is fixed on 店员 and
// disabled, and offers only 超级用户 and 店员.
void TestPartnerSheet::ownPartners() {
  partner("mine", 1, "店员");
  partner("theirs", 1, "别人");
  auto w = open({"khglright", "Nockqtyhright", "ggyhright"});
  QVERIFY(w->runHandler("SBKhglClick"));
  Ui::KhglSheet *f = form(w.get());
  QCOMPARE(listed(f->DBGridEh5), QStringList{"mine"});
  QCOMPARE(f->edPeoywy->text(), QString("店员"));
  QVERIFY(!f->edPeoywy->isEnabled());
  QCOMPARE(f->edPeoywy->items(), (QStringList{"超级用户", "店员"}));
  // A partner added by the user is the user's and shows in the list.
  type(f->EdPeoName, "added");
  // The added row takes the fixed clerk, so it appears in the filtered list.
  QTest::mouseClick(f->SBKHGLAdd, Qt::LeftButton);
  QCOMPARE(listed(f->DBGridEh5), (QStringList{"added", "mine"}));
  QVERIFY(w->runHandler("SBKHGLQueryClick"));
  type(f->EdfindKh, "e");
  QTest::mouseClick(f->SBFindKH, Qt::LeftButton);
  // "e" would also match "theirs", but the own filter still applies to searches.
  QCOMPARE(listed(f->DBGridEh5), (QStringList{"added", "mine"}));
}

// 甲 matches 北京 only through its address, and the customer named 北京路 is excluded by kind. " 北京 " is
// trimmed before searching.
void TestPartnerSheet::queryPanel() {
  seed::insertRow("KhGHS", {{"Peocode", "甲"}, {"Peotype", "2"}, {"PeoAddr", "北京路 1号"}});
  partner("乙", 2);
  partner("北京路", 1);
  auto w = open({"all"});
  QVERIFY(w->runHandler("MenuItem6Click"));
  Ui::KhglSheet *f = form(w.get());
  QVERIFY(f->PalKhgl->isHidden());
  QTest::mouseClick(f->SBKHGLQuery, Qt::LeftButton);
  QVERIFY(f->PalKhgl->isVisible());
  QCOMPARE(f->spSkinGroupBox15->title(), QString("供货商查询"));
  QCOMPARE(f->Memokhfind->toPlainText(),
           QString("您可以输入供货商名称，电话，电子邮件，QQ/MSN，供货商姓名，供货商公司名，地址，备注等内容进行查询"));
  QVERIFY(f->EdfindKh->hasFocus());
  type(f->EdfindKh, " 北京 ");
  QTest::mouseClick(f->SBFindKH, Qt::LeftButton);
  QCOMPARE(listed(f->DBGridEh5), QStringList{"甲"});
  QVERIFY(f->PalKhgl->isHidden());
  QTest::mouseClick(f->SBKHGLQuery, Qt::LeftButton);
  // Listing all suppliers, newest first, also hides the panel, just as a search does. Cancel hides
  // it too and moves focus to the grid.
  QTest::mouseClick(f->SBFINDKhglALL, Qt::LeftButton);
  QCOMPARE(listed(f->DBGridEh5), (QStringList{"乙", "甲"}));
  QVERIFY(f->PalKhgl->isHidden());
  QTest::mouseClick(f->SBKHGLQuery, Qt::LeftButton);
  QTest::mouseClick(f->SBCANCELFIND, Qt::LeftButton);
  QVERIFY(f->PalKhgl->isHidden());
  QVERIFY(f->DBGridEh5->hasFocus());
}

// --- layouts and print ------------------------------------------------------------

void TestPartnerSheet::layouts() {
  partner("c", 1);
  partner("s", 2);
  auto w = open({"all"});
  QVERIFY(w->runHandler("SBKhglClick"));
  DataGrid *g = form(w.get())->DBGridEh5;
  // The contact column's default width is at least 60, widened to fit its content.
  const int contact = std::max(60, gridlayouts::contentWidth(g, g->positionOf("主联系人")));
  QCOMPARE(g->columnWidth("主联系人"), contact);
  // A saved layout comes back at the next list of that kind only.
  g->setColumnWidth(QString("主联系人"), 150);
  // The changed width and column order are saved for customers only. The supplier list keeps the
  // defaults, with 备注 at position 15 of the 17 columns (0 to 16).
  g->moveColumn("备注", 2);
  gridlayouts::save(g, "khcolumn.ini");
  QVERIFY(w->runHandler("MenuItem6Click"));
  QCOMPARE(g->columnWidth("主联系人"), contact);
  QCOMPARE(g->positionOf("备注"), 15);
  QVERIFY(w->runHandler("SBKhglClick"));
  QCOMPARE(g->columnWidth("主联系人"), 150);
  QCOMPARE(g->positionOf("备注"), 2);
  QVERIFY(!g->isColumnVisible("peoid"));
  // A damaged file falls back to the defaults and is written again.
  QFile file(gridlayouts::path("khcolumn.ini"));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("garbage");
  file.close();
  QVERIFY(w->runHandler("SBKHGLAllClick"));
  QCOMPARE(g->columnWidth("主联系人"), contact);
  QVERIFY(QFileInfo(gridlayouts::path("khcolumn.ini")).size() > 7);
}

void TestPartnerSheet::print() {
  partner("a", 3);
  partner("b", 3);
  QString title, left, right;
  QStringList texts;
  // The preview hook captures the printer's title, footers and every prepared page's texts instead
  // of showing a preview. The dynamic_cast to a reference throws if the document is not a
  // GridPrinter.
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) {
    auto &p = dynamic_cast<GridPrinter &>(d);
    title = p.settings().title;
    left = p.settings().pageFooterLeft;
    right = p.settings().pageFooterRight;
    for (const PreparedPage &page : p.preparedPages())
      texts << page.allTexts();
  });
  auto w = open({"all"});
  QVERIFY(w->runHandler("MenuwldwClick"));
  QTest::mouseClick(form(w.get())->SBKHGLPrint, Qt::LeftButton);
  QCOMPARE(title, QString("往来单位清单"));
  // The footers keep the &[Date], &[Page] and &[Pages] placeholders unexpanded. The hidden peoid
  // column must not appear among the printed texts.
  QCOMPARE(left, QString(" 打印日期:&[Date]"));
  QCOMPARE(right, QString("&[Page]/&[Pages]"));
  QVERIFY(texts.contains("往来单位简称"));
  QVERIFY(texts.contains("a"));
  QVERIFY(texts.contains("b"));
  QVERIFY(!texts.contains("peoid"));
  QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestPartnerSheet)
#include "tst_partnersheet.moc"
