// What the trading tabs and the batch forms show about stored data, in the
// program as main() builds it: after an action changed it elsewhere -- a
// repayment, 修改 moving a line to another partner, 删除, a batch document
// saved -- the partner's debt shown for the next line, and the stock shown
// for the product still on the panel, are what the file holds, not what the
// panel read before the action.
#include "accounts/TFrmHK.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "documents/TFplch.h"
#include "documents/TFpljh.h"
#include "documents/productlookup.h"
#include "documents/tradingsheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/numtext.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "support/batchforms.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "support/program.h"
#include "ui_TFplch.h"
#include "ui_TFpljh.h"
#include "ui_TFrmHK.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

enum class Action { Repay, Move, Remove, Batch };

// The panel looked at: a tab in a mode, or a side's batch form (opened from
// the tab in trade mode).
struct Panel {
  bool purchase = false;
  bool returns = false;
  bool batch = false;
};

struct Names {
  QString a, b, c; // a owes on two lines, b on one, c nothing
};

Names namesOf(bool purchase) {
  return purchase ? Names{"甲公司", "乙公司", "丙公司"} : Names{"张三", "李四", "王五"};
}

QString tableOf(bool purchase) { return purchase ? "yprk" : "ypck"; }
QString partnerColOf(bool purchase) { return purchase ? "供货商" : "客户"; }

// One line of the product; a return is stored negated.
qint64 line(bool purchase, const QString &partner, double qty, double total, double owed, const QString &date) {
  return seed::insertRow(tableOf(purchase), {{"商品大类", "电器"},
                                             {"商品名称", "电视机"},
                                             {"商品规格", "39寸"},
                                             {"商品编码", "DSJ"},
                                             {purchase ? "入库数量" : "出库数量", qty},
                                             {purchase ? "入库单价" : "出库单价", std::abs(total / qty)},
                                             {"合计", total},
                                             {"已付金额", total - owed},
                                             {"欠款金额", owed},
                                             {purchase ? "入库日期" : "出库日期", date},
                                             {purchase ? "入库人" : "出库人", "超级用户"},
                                             {partnerColOf(purchase), partner}});
}

// The partner's debt and the product's stock as the file holds them.
QString debtInFile(bool purchase, const QString &partner) {
  const QVariant v = db::scalar(QStringLiteral("SELECT round(coalesce(sum(欠款金额), 0), 4) FROM %1 WHERE %2 = ?")
                                    .arg(tableOf(purchase), partnerColOf(purchase)),
                                {partner});
  return numtext::floatToStr(v.toDouble());
}

// The newest price of the partner's purchases or sales of the product.
QString lastPriceInFile(bool purchase, const QString &partner) {
  return numtext::floatToStr(
      db::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE 商品编码 = 'DSJ' AND 商品规格 = '39寸' AND %3 >= 0 AND %4 = ? "
                                "ORDER BY %5 DESC, ID DESC LIMIT 1")
                     .arg(purchase ? "入库单价" : "出库单价", tableOf(purchase), purchase ? "入库数量" : "出库数量",
                          partnerColOf(purchase), purchase ? "入库日期" : "出库日期"),
                 {partner})
          .toDouble());
}

QString stockInFile() {
  const double in = db::scalar("SELECT coalesce(sum(入库数量), 0) FROM yprk WHERE 商品编码 = 'DSJ'").toDouble();
  const double out = db::scalar("SELECT coalesce(sum(出库数量), 0) FROM ypck WHERE 商品编码 = 'DSJ'").toDouble();
  return productlookup::stockCaption() + numtext::floatToStr(in - out);
}

void clickRow(DataGrid *g, int row) {
  QVERIFY(row >= 0);
  QVERIFY(g->isVisible());
  int column = 0;
  while (column < g->columnCount() && g->isColumnHidden(column))
    ++column;
  const QRect cell = g->visualRect(g->model()->index(row, column));
  QVERIFY(cell.isValid());
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestShownFigures : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void figuresReadAfterAction_data();
  void figuresReadAfterAction();
  void typedPriceStaysAfterBatch();
  void keptBatchFormShowsNoOldStock();

private:
  void run(const char *handler);
  // The tab of a side in a mode, with every record listed.
  void openTab(bool purchase, bool returns);
  // Runs a handler that shows a dialog; drive acts while it shows.
  void withDialog(const char *handler, std::function<void(QDialog *)> drive);
  void act(Action action, const Panel &p, const Names &n, qint64 lineA, qint64 lineB);
  void batchDocument(bool purchase, bool returns, const QString &partner);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  TFrm_shopmanage *m_w = nullptr;
  std::function<void(QDialog *)> m_drive;
};

void TestShownFigures::init() {
  m_folder = std::make_unique<TempProgramFolder>();
  m_messages = std::make_unique<MessageRecorder>();
  m_login = startProgram();
  m_drive = nullptr;
  Navigation::setModalRunner([this](QDialog *d) {
    d->show();
    if (m_drive)
      m_drive(d);
    d->hide();
  });
  m_w = logIn(m_login.get());
  if (!m_w)
    FAIL_SETUP("the login failed");
  showWindow(m_w, Shown::Active);
}

void TestShownFigures::cleanup() {
  resetHooks();
  m_login.reset();
  m_messages.reset();
  m_folder.reset();
}

void TestShownFigures::run(const char *handler) {
  if (!m_w->runHandler(QString::fromLatin1(handler)))
    QFAIL(qPrintable(QStringLiteral("no handler ") + QString::fromLatin1(handler)));
}

void TestShownFigures::openTab(bool purchase, bool returns) {
  run(purchase ? (returns ? "MenuItem2Click" : "SBCgjhClick") : (returns ? "MenuItem4Click" : "SBXschClick"));
  run(purchase ? "But_findall1Click" : "But_findallClick");
}

void TestShownFigures::withDialog(const char *handler, std::function<void(QDialog *)> drive) {
  m_drive = std::move(drive);
  run(handler);
  m_drive = nullptr;
}

// A batch document of one line worth 6 for the partner, owing 4 (a return
// sets its whole worth off against the debt).
void TestShownFigures::batchDocument(bool purchase, bool returns, const QString &partner) {
  withDialog(purchase ? "CGADDPLMenuClick" : "XSADDPLMenuClick", [&](QDialog *d) {
    if (auto *f = qobject_cast<TFpljh *>(d)) {
      Ui::TFpljh *u = f->form();
      batchforms::addPurchaseLine(f, "1", "6");
      u->Com_Ghs->setText(partner);
      if (returns)
        u->ckdkqk->setCheckedNotify(true);
      else
        u->Edhjje->setText("2");
      u->SBSure->click();
    } else if (auto *f = qobject_cast<TFplch *>(d)) {
      Ui::TFplch *u = f->form();
      u->Edit_productNumber->setText("DSJ");
      u->CEdit_productcount->setText("1");
      u->CEdit_productmoney->setText("6");
      u->ADDJL->click();
      u->Com_Kh->setText(partner);
      if (returns)
        u->ckdkqk->setCheckedNotify(true);
      else
        u->Edhjje->setText("2");
      u->SBSure->click();
    }
    QCOMPARE(d->result(), int(QDialog::Accepted));
  });
}

void TestShownFigures::act(Action action, const Panel &p, const Names &n, qint64 lineA, qint64 lineB) {
  const SheetWidgets &u = TradingSheet::of(m_w, p.purchase ? Side::Purchase : Side::Sales)->widgets();
  switch (action) {
  case Action::Repay:
    withDialog(p.purchase ? "btncghkClick" : "btnhyhkClick", [&](QDialog *d) {
      Ui::TFrmHK *f = qobject_cast<TFrmHK *>(d)->form();
      f->hykh->setItemIndex(f->hykh->indexOf(n.a));
      f->btnqbhq->click();
      f->btnbc->click();
    });
    QVERIFY(m_messages->texts().contains("还款成功"));
    return;
  case Action::Move:
    clickRow(u.grid, u.grid->rowOfKey(lineB));
    QCOMPARE(u.partner->text(), n.b);
    // The new partner brings its own last price: the line keeps its 5, unpaid
    // (a return's 5 set off).
    u.partner->setText(n.c);
    u.price->setText("5");
    u.paid->setText("0");
    u.edit->click();
    QVERIFY(m_messages->texts().contains("修改成功！"));
    return;
  case Action::Remove:
    clickRow(u.grid, u.grid->rowOfKey(lineA));
    QCOMPARE(u.partner->text(), n.a);
    m_messages->answer(msg::Answer::Yes);
    u.del->click();
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = ?").arg(tableOf(p.purchase)), {lineA}).toInt(),
             0);
    return;
  case Action::Batch:
    batchDocument(p.purchase, p.returns && !p.batch, n.a);
    return;
  }
}

void TestShownFigures::figuresReadAfterAction_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<bool>("returns");
  QTest::addColumn<bool>("batch");
  QTest::addColumn<int>("action");
  const struct {
    const char *name;
    Panel panel;
  } panels[] = {{"采购进货", {true, false, false}}, {"采购退货", {true, true, false}}, {"销售出货", {false, false, false}},
                {"客户退货", {false, true, false}}, {"批量采购", {true, false, true}},  {"批量销售", {false, false, true}}};
  const struct {
    const char *name;
    Action action;
  } actions[] = {{"还款", Action::Repay}, {"修改到另一伙伴", Action::Move}, {"删除", Action::Remove},
                 {"批量结帐", Action::Batch}};
  for (const auto &p : panels)
    for (const auto &a : actions)
      QTest::addRow("%s, %s", p.name, a.name) << p.panel.purchase << p.panel.returns << p.panel.batch << int(a.action);
}

void TestShownFigures::figuresReadAfterAction() {
  QFETCH(bool, purchase);
  QFETCH(bool, returns);
  QFETCH(bool, batch);
  QFETCH(int, action);
  const Panel p{purchase, returns, batch};
  const Action act = Action(action);
  const Names n = namesOf(purchase);
  for (const QString &name : {n.a, n.b, n.c})
    seed::insertRow("KhGHS", {{"Peocode", name}, {"Peotype", purchase ? "2" : "1"}});
  // Stock to sell and return; a owes 10 on a purchase or sale, and the lines
  // acted on are of the tab's kind: a's owes 4, b's 5 (returns set them off).
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                           {"入库数量", 20.0}, {"入库单价", 1.0}, {"合计", 20.0}, {"已付金额", 20.0},
                           {"欠款金额", 0.0}, {"入库日期", "2026-01-01"}, {"供货商", ""}});
  line(purchase, n.a, 1, 10, 10, "2026-01-02");
  const bool returnLines = returns && !batch;
  const double sign = returnLines ? -1 : 1;
  const qint64 lineA = line(purchase, n.a, sign * 1, sign * 4, sign * 4, "2026-01-03");
  const qint64 lineB = line(purchase, n.b, sign * 1, sign * 5, sign * 5, "2026-01-04");
  openTab(purchase, returnLines);
  const SheetWidgets &u = TradingSheet::of(m_w, purchase ? Side::Purchase : Side::Sales)->widgets();

  // The partner whose debt the action changes is on the panel beforehand,
  // its debt read then.
  const QString shown = act == Action::Move ? n.c : n.a;
  const QString before = debtInFile(purchase, shown);
  u.partner->setText(shown);
  QCOMPARE(u.partner->text(), shown);
  // A batch document leaves the panel as it was: with the product picked, its
  // last price suggested and its stock shown.
  if (act == Action::Batch && !batch) {
    TradingSheet::of(m_w, purchase ? Side::Purchase : Side::Sales)->loadProduct("电器", "电视机", "39寸", "DSJ");
    QCOMPARE(u.price->text(), lastPriceInFile(purchase, shown));
  }

  this->act(act, p, n, lineA, lineB);
  if (QTest::currentTestFailed())
    return;
  const QString now = debtInFile(purchase, shown);
  QVERIFY2(now != before, "the action changes the shown partner's debt");

  if (batch) {
    // A batch form opened afterwards shows the debt when its partner is chosen.
    withDialog(purchase ? "CGADDPLMenuClick" : "XSADDPLMenuClick", [&](QDialog *d) {
      ComboBox *partner = d->findChild<ComboBox *>(purchase ? "Com_Ghs" : "Com_Kh");
      QLabel *debt = d->findChild<QLabel *>("Labkhqkje");
      QVERIFY(partner && debt);
      partner->setText(shown);
      QCOMPARE(debt->text().section('\n', 0, 0),
               (purchase ? QString("该供货商往期欠款:") : QString("该客户往期欠款:")) + now);
    });
    return;
  }

  // A debt text left on show (a deleted line's, the partner's own beside a
  // batch document) is written again with the debt now.
  const QString left = u.debt->text();
  if (act == Action::Remove || (act == Action::Batch && now != "0"))
    QVERIFY(!left.isEmpty());
  if (!left.isEmpty())
    QVERIFY2(left.endsWith(":" + now) || left.endsWith("：" + now), qPrintable(left));

  // The stock of the product a deleted line leaves on the panel, or the one
  // picked before a batch document, with its price suggested again.
  if (act == Action::Remove || act == Action::Batch)
    QCOMPARE(u.stock->text(), stockInFile());
  if (act == Action::Batch)
    QCOMPARE(u.price->text(), lastPriceInFile(purchase, shown));

  // The next line for the partner: its debt before the line.
  if (u.partner->text() != shown)
    u.partner->setText(shown);
  u.price->clear();
  u.price->setText("3");
  const QString colon = returnLines ? "：" : ":";
  QCOMPARE(u.debt->text(), (purchase ? "该供货商原有欠款" : "该客户原有欠款") + colon + now);
}

// A price the user typed is no suggestion: a batch document saved meanwhile
// leaves it, while the stock beside it is read again.
void TestShownFigures::typedPriceStaysAfterBatch() {
  seed::insertRow("KhGHS", {{"Peocode", "张三"}, {"Peotype", "1"}});
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                           {"入库数量", 20.0}, {"入库单价", 1.0}, {"合计", 20.0}, {"已付金额", 20.0},
                           {"欠款金额", 0.0}, {"入库日期", "2026-01-01"}, {"供货商", ""}});
  line(false, "张三", 1, 4, 0, "2026-01-02");
  openTab(false, false);
  const SheetWidgets &u = TradingSheet::of(m_w, Side::Sales)->widgets();
  u.partner->setText("张三");
  TradingSheet::of(m_w, Side::Sales)->loadProduct("电器", "电视机", "39寸", "DSJ");
  QCOMPARE(u.price->text(), QString("4"));
  u.price->setText("7");
  batchDocument(false, false, "张三");
  QCOMPARE(lastPriceInFile(false, "张三"), QString("6"));
  QCOMPARE(u.price->text(), QString("7"));
  QCOMPARE(u.stock->text(), stockInFile());
}

// The batch sales form is kept for edits; opened again it shows no stock of
// the product its last opening showed (which has changed since).
void TestShownFigures::keptBatchFormShowsNoOldStock() {
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"}, {"商品编码", "DSJ"},
                           {"入库数量", 20.0}, {"入库单价", 1.0}, {"合计", 20.0}, {"已付金额", 20.0},
                           {"欠款金额", 0.0}, {"入库日期", "2026-01-01"}, {"供货商", ""}});
  const qint64 sold = line(false, "张三", 2, 20, 0, "2026-01-02");
  line(false, "李四", 3, 30, 0, "2026-01-03");
  openTab(false, false);
  const SheetWidgets &u = TradingSheet::of(m_w, Side::Sales)->widgets();
  QString first;
  clickRow(u.grid, u.grid->rowOfKey(sold));
  withDialog("XSEDITPLMenuClick", [&](QDialog *d) {
    Ui::TFplch *f = qobject_cast<TFplch *>(d)->form();
    f->Edit_productNumber->setText("DSJ");
    first = f->Labkc->text();
  });
  QCOMPARE(first, stockInFile());
  clickRow(u.grid, u.grid->rowOfKey(sold));
  m_messages->answer(msg::Answer::Yes);
  u.del->click();
  clickRow(u.grid, 0);
  withDialog("XSEDITPLMenuClick", [&](QDialog *d) {
    QCOMPARE(qobject_cast<TFplch *>(d)->form()->Labkc->text(), productlookup::stockPrompt());
  });
}

QTEST_MAIN(TestShownFigures)
#include "tst_shownfigures.moc"
