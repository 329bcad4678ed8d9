// The main window on small screens and the forms built in code: the window
// fits 1280x720 and 1024x768 with every sheet whole in its width (no minimum
// wider or taller), every dialog fits 1024x768, every entry field has its
// label as buddy, and the lists' footers are told to screen readers.
#include "accounts/TFrmHK.h"
#include "accounts/TFrmQFDXPT.h"
#include "accounts/TFrmYGTC.h"
#include "accounts/TFrmqkhk.h"
#include "accounts/accountsheets.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridfooter.h"
#include "platform/widgets/scrollcontent.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

// Entry fields under root with no label naming them (a combo's or a spin
// box's own edit belongs to it).
QStringList unlabelledFields(QWidget *root) {
  QSet<const QWidget *> named;
  for (const QLabel *l : root->window()->findChildren<QLabel *>())
    if (l->buddy())
      named.insert(l->buddy());
  QStringList out;
  for (QWidget *w : root->findChildren<QWidget *>()) {
    const bool field = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                       qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                       qobject_cast<QTextEdit *>(w) || w->inherits("ComboBox");
    if (!field)
      continue;
    QWidget *owner = w->parentWidget();
    if (qobject_cast<QLineEdit *>(w) && owner &&
        (qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner) || owner->inherits("ComboBox")))
      continue;
    if (!named.contains(w))
      out << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
  }
  return out;
}

// Text areas under root that keep the Tab key instead of moving on.
QStringList tabTraps(QWidget *root) {
  QStringList out;
  for (const QPlainTextEdit *e : root->findChildren<QPlainTextEdit *>())
    if (!e->isReadOnly() && !e->tabChangesFocus())
      out << e->objectName();
  for (const QTextEdit *e : root->findChildren<QTextEdit *>())
    if (!e->isReadOnly() && !e->tabChangesFocus())
      out << e->objectName();
  return out;
}

} // namespace

class TestMainWindowForms : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void windowFitsSmallScreens_data();
  void windowFitsSmallScreens();
  void entryFields_data();
  void entryFields();
  void dialogsFitSmallScreens_data();
  void dialogsFitSmallScreens();
  void footerTextsAreAccessible();
  void footersShowWhole_data();
  void footersShowWhole();

private:
  std::unique_ptr<TFrm_shopmanage> open();
  // Runs the opener (handlers in a row, or "items": the items button of the
  // income and expense sheet) and checks the dialog named when it opens (a
  // dialog opened from another is reached through that one).
  void runDialog(TFrm_shopmanage *w, const QString &opener, const QString &dialog,
                 const std::function<void(QDialog *)> &check);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::function<void(QDialog *)> m_onDialog;
};

void TestMainWindowForms::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = std::make_unique<Tfrmjxclogin>();
  installAccountSheets();
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    if (m_onDialog)
      m_onDialog(d);
    d->hide();
  });
}

void TestMainWindowForms::cleanup() {
  resetHooks();
  m_onDialog = nullptr;
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

std::unique_ptr<TFrm_shopmanage> TestMainWindowForms::open() {
  auto w = openMainWindow(m_login.get(), {"all"});
  installRepayment(w.get());
  installDebtStats(w.get());
  installCommission(w.get());
  installBulkSms();
  showWindow(w.get(), Shown::Exposed);
  return w;
}

void TestMainWindowForms::windowFitsSmallScreens_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QStringList>("handlers"); // run on the shown sheet: its mode, its query panel
  QTest::newRow("采购进货, query panel") << "spSkinTabSheet1" << QStringList{"SBCgjhClick", "Button_findClick"};
  QTest::newRow("采购退货") << "spSkinTabSheet1" << QStringList{"MenuItem2Click"};
  QTest::newRow("销售出货, query panel") << "spSkinTabSheet2" << QStringList{"SBXschClick", "cButton_findClick"};
  QTest::newRow("客户退货") << "spSkinTabSheet2" << QStringList{"MenuItem4Click"};
  QTest::newRow("库存利润, query panel") << "spSkinTabSheet3" << QStringList{"SBKCLRClick", "BtnFindXSTJClick"};
  QTest::newRow("员工管理") << "spSkinTabSheet4" << QStringList{};
  QTest::newRow("员工销售统计") << "spSkinTabSheet5" << QStringList{};
  QTest::newRow("月销售统计") << "spSkinTabSheet6" << QStringList{};
  QTest::newRow("客户管理, find panel") << "spSkinTabSheet7" << QStringList{"SBKhglClick", "SBFindKHClick"};
  QTest::newRow("收入支出, find panel") << "spSkinTabSheet8" << QStringList{"SBSZClick", "szfindbtnClick"};
  QTest::newRow("客户销售统计") << "spSkinTabSheet9" << QStringList{};
  QTest::newRow("日销售统计") << "spSkinTabSheet10" << QStringList{};
  QTest::newRow("客户利润, find panel") << "TabSheetKHLR" << QStringList{"BTFindKHLRClick"};
  QTest::newRow("员工销售业绩, find panel") << "TabSheetYGLR" << QStringList{"BTFindYGLRClick"};
}

// The window's minimum fits 1024x768; at 1280x720 and at 1024x768 every
// sheet shows whole in its width (bars of buttons wrap; it may scroll down).
void TestMainWindowForms::windowFitsSmallScreens() {
  QFETCH(QString, sheet);
  QFETCH(QStringList, handlers);
  auto w = open();
  QWidget *s = w->sheet(sheet);
  QVERIFY(s);
  w->pagecontrol_xz()->setCurrentWidget(s);
  for (const QString &h : handlers)
    QVERIFY2(w->runHandler(h), qPrintable(h));

  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  QVERIFY2(least.width() <= 1024 && least.height() <= 768,
           qPrintable(QString("minimum %1x%2").arg(least.width()).arg(least.height())));

  QWidget *content = sheetContent(s);
  QVERIFY2(content != s, "the sheet scrolls inside itself");
  auto *area = s->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
  QVERIFY(area);
  w->resize(1280, 720);
  QTRY_COMPARE(w->size(), QSize(1280, 720));
  QCoreApplication::processEvents();
  QVERIFY2(content->minimumSizeHint().width() <= area->viewport()->width(),
           qPrintable(QString("%1 needs %2 px, has %3").arg(sheet).arg(content->minimumSizeHint().width())
                          .arg(area->viewport()->width())));
  QVERIFY(!area->horizontalScrollBar()->isVisible());

  w->resize(1024, 768);
  QTRY_COMPARE(w->size(), QSize(1024, 768));
  // No sideways scroll; what does not fit below is reached by scrolling down.
  QCoreApplication::processEvents();
  QVERIFY2(content->minimumSizeHint().width() <= area->viewport()->width(),
           qPrintable(QString("%1 needs %2 px at 1024, has %3").arg(sheet).arg(content->minimumSizeHint().width())
                          .arg(area->viewport()->width())));
  QVERIFY(!area->horizontalScrollBar()->isVisible());
  QVERIFY(content->height() >= content->minimumSizeHint().height());
}

// Every dialog fits a 1024x768 screen: its least size is no larger.
void TestMainWindowForms::dialogsFitSmallScreens_data() {
  QTest::addColumn<QString>("opener"); // handlers in a row, the sheet's mode first; "items" the items button
  QTest::addColumn<QString>("dialog");
  QTest::newRow("commission") << "BTYGTCClick" << "TFrmYGTC";
  QTest::newRow("debt statistics") << "KHQKTJClick" << "TFrmKHqkhk";
  QTest::newRow("supplier debt statistics") << "GHSQKTJClick" << "TFrmGHSqkhk";
  QTest::newRow("bulk SMS") << "NQFDXClick" << "TFrmQFDXPT";
  QTest::newRow("stored SMS texts") << "NQFDXClick" << "TFrmCYDX";
  QTest::newRow("income and expense items") << "items" << "TFrmHdlx";
  QTest::newRow("income and expense item") << "items" << "TFrmHdmc";
  QTest::newRow("repayment") << "SBXschClick,btnhyhkClick" << "TFrmHK";
  QTest::newRow("product lookup") << "SBCgjhClick,spSkinSpeedButton1Click" << "Frm_findcode";
  QTest::newRow("batch purchase") << "SBCgjhClick,CGADDPLMenuClick" << "TFpljh";
  QTest::newRow("batch sale") << "SBXschClick,XSADDPLMenuClick" << "TFplch";
}

void TestMainWindowForms::dialogsFitSmallScreens() {
  QFETCH(QString, opener);
  QFETCH(QString, dialog);
  // A product to sell and a debt to repay: the batch sale and the repayment
  // open only then.
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "42寸"}, {"商品编码", "DSJ"},
                           {"入库数量", 2.0}, {"合计", 6.0}, {"入库日期", "2024-03-05"}});
  seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "42寸"}, {"商品编码", "DSJ"},
                           {"出库数量", 1.0}, {"合计", 9.0}, {"已付金额", 4.0}, {"欠款金额", 5.0},
                           {"客户", "李四"}, {"出库日期", "2024-03-06"}});
  auto w = open();
  runDialog(w.get(), opener, dialog, [&](QDialog *d) {
    const QSize least = d->minimumSizeHint().expandedTo(d->minimumSize());
    QVERIFY2(least.width() <= 1024 && least.height() <= 768,
             qPrintable(QString("%1 needs %2x%3").arg(dialog).arg(least.width()).arg(least.height())));
  });
}

void TestMainWindowForms::entryFields_data() {
  QTest::addColumn<QString>("opener"); // a handler, or "sheet:<name>"
  QTest::addColumn<QString>("dialog"); // the dialog it opens ("" a sheet)
  QTest::newRow("收入支出 and its find and final income panels") << "sheet:spSkinTabSheet8" << "";
  QTest::newRow("stock query panel") << "sheet:spSkinTabSheet3" << "";
  QTest::newRow("customer profit find panel") << "sheet:TabSheetKHLR" << "";
  QTest::newRow("staff performance find panel") << "sheet:TabSheetYGLR" << "";
  QTest::newRow("员工销售统计") << "sheet:spSkinTabSheet5" << "";
  QTest::newRow("月销售统计") << "sheet:spSkinTabSheet6" << "";
  QTest::newRow("客户销售统计") << "sheet:spSkinTabSheet9" << "";
  QTest::newRow("日销售统计") << "sheet:spSkinTabSheet10" << "";
  QTest::newRow("commission ratio") << "BTYGTCClick" << "TFrmYGTC";
  QTest::newRow("debt statistics find panels") << "KHQKTJClick" << "TFrmKHqkhk";
  QTest::newRow("supplier debt statistics find panels") << "GHSQKTJClick" << "TFrmGHSqkhk";
  QTest::newRow("bulk SMS") << "NQFDXClick" << "TFrmQFDXPT";
  QTest::newRow("stored SMS texts") << "NQFDXClick" << "TFrmCYDX";
  QTest::newRow("income and expense items") << "items" << "TFrmHdlx";
  QTest::newRow("income and expense item") << "items" << "TFrmHdmc";
}

// Every entry field of the forms built in code has its caption as buddy, and
// Tab moves on from every text area, as from every other field.
void TestMainWindowForms::entryFields() {
  QFETCH(QString, opener);
  QFETCH(QString, dialog);
  auto w = open();
  if (opener.startsWith("sheet:")) {
    QWidget *s = w->sheet(opener.mid(6));
    QVERIFY(s);
    QCOMPARE(unlabelledFields(s), QStringList());
    QCOMPARE(tabTraps(s), QStringList());
    return;
  }
  // The bulk SMS form keeps its duplicate numbers in a hidden edit that is
  // never shown nor typed into.
  const QStringList stores = dialog == "TFrmQFDXPT" ? QStringList{"EDCF"} : QStringList();
  runDialog(w.get(), opener, dialog, [&](QDialog *d) {
    QStringList missing = unlabelledFields(d);
    for (const QString &name : stores) {
      QVERIFY(d->findChild<QWidget *>(name)->isHidden());
      missing.removeAll(name);
    }
    QCOMPARE(missing, QStringList());
    QCOMPARE(tabTraps(d), QStringList());
  });
}

void TestMainWindowForms::runDialog(TFrm_shopmanage *w, const QString &opener, const QString &dialog,
                                    const std::function<void(QDialog *)> &check) {
  bool seen = false;
  m_onDialog = [&](QDialog *d) {
    // The second dialog of a pair opens from the first.
    const QHash<QString, QPair<QString, QString>> via{{"TFrmHdmc", {"TFrmHdlx", "btnadd"}},
                                                       {"TFrmCYDX", {"TFrmQFDXPT", "BtnEditCK"}}};
    if (via.contains(dialog) && d->objectName() == via[dialog].first) {
      QTest::mouseClick(d->findChild<QPushButton *>(via[dialog].second), Qt::LeftButton);
      return;
    }
    if (d->objectName() != dialog)
      return;
    seen = true;
    check(d);
  };
  if (opener == "items") {
    QVERIFY(w->runHandler("SBSZClick"));
    QTest::mouseClick(w->sheet("spSkinTabSheet8")->findChild<QPushButton *>("spSkinSpeedButton3"), Qt::LeftButton);
  } else {
    for (const QString &h : opener.split(','))
      QVERIFY2(w->runHandler(h), qPrintable(h));
  }
  QVERIFY2(seen, qPrintable(dialog + " did not open"));
}

namespace {

// The accessible object of a widget, looked for from an interface down.
QAccessibleInterface *findAccessible(QAccessibleInterface *node, QObject *target, int depth = 0) {
  if (!node || depth > 60)
    return nullptr;
  if (node->object() == target)
    return node;
  const QAccessible::Role role = node->role();
  if (role == QAccessible::Cell || role == QAccessible::ColumnHeader || role == QAccessible::RowHeader)
    return nullptr;
  for (int i = 0; i < node->childCount(); ++i)
    if (QAccessibleInterface *found = findAccessible(node->child(i), target, depth + 1))
      return found;
  return nullptr;
}

} // namespace

// The painted footer row of a list tells its texts to screen readers too.
void TestMainWindowForms::footerTextsAreAccessible() {
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"入库数量", 2.0}, {"合计", 6.5}, {"入库日期", "2024-03-05"}});
  auto w = open();
  QVERIFY(w->runHandler("SBCgjhClick"));
  QVERIFY(w->runHandler("But_findall1Click"));
  auto *g = w->sheet("spSkinTabSheet1")->findChild<DataGrid *>("DBGridEh1");
  QVERIFY(g);
  QWidget *footer = g->footerRow();
  QCOMPARE(footer->accessibleName(), QString("合计行"));
  const QString said = footer->accessibleDescription();
  QVERIFY2(said.contains("合计：6.5") && said.contains("进货数量：2"), qPrintable(said));
  // A screen reader finds it from the window, as the grid's last child.
  QAccessibleInterface *row = findAccessible(QAccessible::queryAccessibleInterface(w.get()), footer);
  QVERIFY(row);
  QCOMPARE(row->text(QAccessible::Name), QString("合计行"));
  QCOMPARE(row->text(QAccessible::Description), said);
  QCOMPARE(row->parent()->object(), g);
  QCOMPARE(row->parent()->indexOfChild(row), row->parent()->childCount() - 1);
  QVERIFY(row->parent()->tableInterface()); // still the table it was
  // It follows the list.
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"入库数量", 1.0}, {"合计", 1.0}, {"入库日期", "2024-03-06"}});
  QVERIFY(w->runHandler("But_findall1Click"));
  QVERIFY2(footer->accessibleDescription().contains("合计：7.5"), qPrintable(footer->accessibleDescription()));
}

// Footers of large totals show whole on the trading lists and a profit sheet:
// every footer cell shows its text uncut (no leading digits lost).
void TestMainWindowForms::footersShowWhole_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("opener");
  QTest::addColumn<QString>("lister");
  QTest::addColumn<QString>("grid");
  QTest::addColumn<double>("total");
  for (double total : {1e6, 1e9, -1e9}) {
    const QByteArray t = QByteArray::number(total, 'g', 3);
    QTest::newRow("purchases " + t) << "yprk" << "SBCgjhClick" << "But_findall1Click" << "DBGridEh1" << total;
    QTest::newRow("sales " + t) << "ypck" << "SBXschClick" << "qbxsjlClick" << "DBGridEh2" << total;
    QTest::newRow("customer profit " + t) << "ypck" << "MenuKHLRClick" << "BTQBKHLRClick" << "DGkhlr" << total;
  }
}

void TestMainWindowForms::footersShowWhole() {
  QFETCH(QString, table);
  QFETCH(QString, opener);
  QFETCH(QString, lister);
  QFETCH(QString, grid);
  QFETCH(double, total);
  const bool purchase = table == "yprk";
  // 250 lines of total / 250 each, and one of 0.5: the sum has decimals too.
  db::Transaction tr;
  for (int i = 0; i <= 250; ++i) {
    const double line = i == 250 ? 0.5 : total / 250;
    seed::insertRow(table, {{"商品大类", "电器"},
                            {"商品名称", "电视机"},
                            {"商品规格", "42寸"},
                            {"商品编码", "DSJ"},
                            {purchase ? "入库数量" : "出库数量", 1.0},
                            {purchase ? "入库单价" : "出库单价", line},
                            {"合计", line},
                            {"已付金额", line},
                            {"欠款金额", 0.0},
                            {purchase ? "入库日期" : "出库日期", "2024-03-05"},
                            {purchase ? "入库人" : "出库人", "超级用户"},
                            {purchase ? "供货商" : "客户", "李四"}});
  }
  tr.commit();
  auto w = open();
  QVERIFY(w->runHandler(opener));
  QVERIFY(w->runHandler(lister));
  auto *g = w->findChild<DataGrid *>(grid);
  QVERIFY(g);
  QApplication::processEvents();
  const QString whole = QString::number(total + 0.5, 'f', 1);
  bool shown = false;
  for (int c = 0; c < g->columnCount(); ++c) {
    const QString text = g->gridModel()->footerText(c);
    if (!g->isColumnVisible(g->fields().value(c)) || text.isEmpty())
      continue;
    QCOMPARE(g->footerRow()->shownText(c), text);
    shown = shown || text == whole;
  }
  QVERIFY2(shown, qPrintable(g->footerTexts().join(" ")));
}

QTEST_MAIN(TestMainWindowForms)
#include "tst_mainwindowforms.moc"
