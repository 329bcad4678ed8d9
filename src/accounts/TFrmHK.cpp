/*
 * Runs the repayment dialog and the openers that show it. loadGrid fills the owed-lines grid from
 * a repayment::Statement, shows the totals in its footer and in the debt label, and marks the tick
 * column. Each tick is stored through repayment::setTicks as soon as it changes. While zdjeflag is
 * 1 the amount follows the ticks, and the first key typed into a filled amount stops this. 还款
 * builds a repayment::Request from every grid row, has repayment::check approve it and
 * repayment::pay spread it. Every close goes through done(), which clears the stored ticks. The
 * openers keep one dialog per main window and find it again by its object name.
 */
#include "accounts/TFrmHK.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/sheetinit.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/keyfilter.h"
#include "ui_TFrmHK.h"

#include <QKeyEvent>
#include <QShowEvent>

using repayment::Kind;

namespace {

// Grid column names. kTick holds 0 or 1 for each owed line, and kOwed is that line's amount.
const QString kTick = QStringLiteral("是否还款");
const QString kOwed = QStringLiteral("欠款金额");

// The help text in the memo: one question, followed by the answer for the current kind.
const QString kQuestion = QStringLiteral("问：还款时，如果不能全部还清，先还一部分欠款时，该如何操作？");
const QString kCustomerAnswer = QStringLiteral(
    "答：先在“欠款客户”下拉选中需要还款的客户，下面点“全部还清”按钮，系统默认将“本次还款金额”显示为全部欠款金额 "
    "如“1000”，再手工把“1000”改为本次还款的金额如“200”，然后点界面最下面的“还款”按钮，则系统默认将表格中的欠款"
    "记录自动还款200。（本次还款后，系统将显示该客户欠款“800”）");
const QString kSupplierAnswer = QStringLiteral(
    "答：先在“欠款供货商”下拉选中需要还款的供货商，下面点“全部还清”按钮，系统默认将“本次还款金额”显示为全部欠款金"
    "额 如“1000”，再手工把“1000”改为本次还款的金额如“200”，然后点界面最下面的“还款”按钮，则系统默认将表格中的欠"
    "款记录自动还款200。（本次还款后，系统将显示还欠该供货商款“800”）");

} // namespace

TFrmHK::TFrmHK(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmHK>()) {
  ui->setupUi(this);
  // of() finds the kept dialog by this name among the window's direct children.
  setObjectName(QStringLiteral("TFrmHK"));
  DataGrid *g = ui->DBqkhk;
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Every click on a row inverts its tick (when the amount follows the
  // ticks), the tick box included; the grid itself toggles nothing.
  g->setTickToggleEnabled(false);
  connect(g, &DataGrid::rowClicked, this, [this](int row, const QString &) {
    msg::guarded(this, [this, row] { DBqkhkCellClick(row); });
  });

  KeyFilter::install(ui->hkje, KeyFilter::Numeric);
  // Installed after the key filter, so it sees every key first.
  ui->hkje->installEventFilter(this);

  connect(ui->hykh, &ComboBox::change, this, msg::guardedSlot(this, [this] { hykhChange(); }));
  connect(ui->hykh, &ComboBox::click, this, msg::guardedSlot(this, [this] { hykhClick(); }));
  connect(ui->btmhcxkh, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { btmhcxkhClick(); }));
  connect(ui->btmhcx, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { btmhcxClick(); }));
  connect(ui->btnqbhq, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { btnqbhqClick(); }));
  connect(ui->btnbc, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { btnbcClick(); }));
  connect(ui->But_findcancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmHK::~TFrmHK() = default;

TFrmHK *TFrmHK::of(const TFrm_shopmanage *w) {
  return w ? w->findChild<TFrmHK *>(QStringLiteral("TFrmHK"), Qt::FindDirectChildrenOnly) : nullptr;
}

DataGrid *TFrmHK::DBqkhk() const { return ui->DBqkhk; }

void TFrmHK::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // Only a show the program asks for runs FormShow; a show sent by the window system, such as
  // restoring the window, keeps the dialog's state.
  if (!e->spontaneous())
    msg::guarded(this, [this] { FormShow(); });
}

bool TFrmHK::eventFilter(QObject *watched, QEvent *e) {
  // hkjeKeyPress: a key typed into a filled amount stops it following the ticks.
  if (watched == ui->hkje && e->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(e)->text().isEmpty())
    zdjeflag = ui->hkje->text().isEmpty() ? 1 : 0;
  return QDialog::eventFilter(watched, e);
}

void TFrmHK::done(int r) {
  // FormClose runs before the base class closes the dialog, whatever the result code.
  msg::guarded(this, [this] { FormClose(); });
  QDialog::done(r);
}

void TFrmHK::FormShow() {
  const bool supplier = hklx == Kind::Supplier;
  ui->btnqbhq->setText(QStringLiteral("全部还清"));
  ui->hkje->clear();
  // Every opening starts with an empty amount that follows the ticks.
  zdjeflag = 1;
  ui->HKRQ->setDate(QDate::currentDate());

  ui->SZJSR->setItems(sheetinit::clerkNames());
  ui->SZJSR->setText(dqyhm);
  // The clerk field can be changed only when ggyhright is false.
  ui->SZJSR->setEnabled(!ggyhright);

  ui->hykh->setText(QString());
  ui->edbz->clear();
  ui->hykh->clear();
  setWindowTitle(words().hdlx);
  ui->LQKKH->setText(supplier ? QStringLiteral("    欠款供货商") : QStringLiteral("    欠款客户"));
  ui->labbz->setText(supplier ? QStringLiteral("采购进货备注") : QStringLiteral("销售出货备注"));
  ui->spSkinMemo1->setPlainText(kQuestion + QLatin1Char('\n') + (supplier ? kSupplierAnswer : kCustomerAnswer));

  ui->hykh->setItems(repayment::debtors(hklx));
  // The lines are loaded for whatever text the party box shows once its items are set.
  loadGrid(repayment::linesOf(hklx, ui->hykh->text()), ui->hykh->text());
}

void TFrmHK::FormClose() { repayment::clearTicks(hklx); }

void TFrmHK::loadGrid(const repayment::Statement &s, const QString &text) {
  // The returns hint matches the party by search (mhcxflag 1) or as picked (mhcxflag 0).
  ui->LABTHDXQK->setText(repayment::hasReturns(hklx, text, mhcxflag == 1)
                             ? QStringLiteral("提示：下表中的负数代表退货抵消欠款")
                             : QString());
  DataGrid *g = ui->DBqkhk;
  g->setQuery(s.sql, s.binds);
  // Fetches every row, so the footer sums and later loops over the rows cover the whole list.
  g->fetchAll();
  ui->LKHHJQK->clear();
  g->setColumnVisible(QStringLiteral("ID"), false);
  g->setTickColumn(kTick);
  const QStringList sums{kOwed, QStringLiteral("已付金额"), QStringLiteral("合计")};
  // With no rows the footers are emptied and the debt label stays cleared.
  if (g->isEmpty()) {
    g->clearFooter(kTick);
    for (const QString &f : sums)
      g->clearFooter(f);
    return;
  }
  g->setFooterText(kTick, QStringLiteral("合计"));
  for (const QString &f : sums)
    g->setFooterSum(f);
  // The label shows the footer sum of the owed column.
  ui->LKHHJQK->setText((hklx == Kind::Supplier ? QStringLiteral("累计欠该供货商金额：")
                                                : QStringLiteral("该客户累计欠款金额：")) +
                       numtext::floatToStr(g->footerValue(kOwed)));
  g->setSortMarker(words().partyCol, DataGrid::Marker::Down);
}

// --- picking and searching -------------------------------------------------------------

void TFrmHK::hykhChange() { partyPicked(false); }

void TFrmHK::hykhClick() { partyPicked(true); }

void TFrmHK::partyPicked(bool fromList) {
  // Picking a party ends search mode and restarts the amount, which then follows the ticks again.
  mhcxflag = 0;
  ui->hkje->clear();
  zdjeflag = 1;
  const QString text = ui->hykh->text();
  if (!text.isEmpty()) {
    const std::optional<double> debt = repayment::partyDebt(hklx, text);
    // A party with a debt of exactly 0 gets the message and the grid is left as it was.
    if (debt && *debt == 0) {
      msg::info(this, QStringLiteral("此客户无欠款，不需要进行还款操作"));
      return;
    }
    // A typed name that owes nothing anywhere leaves the list as it was.
    if (!debt && !fromList)
      return;
  }
  // An empty party text, or a name picked from the list with no debt record, still loads the grid
  // for that text.
  loadGrid(repayment::linesOf(hklx, text), text);
}

void TFrmHK::btmhcxkhClick() {
  mhcxflag = 1;
  ui->hkje->clear();
  zdjeflag = 1;
  // 还款 is enabled again by every search; only the case below disables it.
  ui->btnbc->setEnabled(true);
  const QString text = ui->hykh->text();
  if (text.isEmpty()) {
    msg::info(this, QStringLiteral("请输入要模糊查询的客户名称"));
    return;
  }
  const auto found = repayment::debtsLike(hklx, text);
  // With no match the grid is left as it was; the amount has already been cleared.
  if (found.isEmpty())
    return;
  // Only a single match whose debt is within 1e-7 of zero is refused; several matches load even
  // when none of them owes anything.
  if (found.size() == 1 && std::abs(found.first().second) <= 0.0000001) {
    msg::info(this, text + QStringLiteral("无欠款，不需要进行还款操作"));
    ui->btnbc->setEnabled(false);
    return;
  }
  loadGrid(repayment::linesLike(hklx, text), text);
}

void TFrmHK::btmhcxClick() {
  mhcxflag = 1;
  ui->hkje->clear();
  zdjeflag = 1;
  const QString text = ui->hykh->text();
  if (text.isEmpty())
    return;
  // Also filters the lines by the note typed in edbz.
  loadGrid(repayment::linesLike(hklx, text, ui->edbz->text()), text);
}

// --- ticks and amount ------------------------------------------------------------------

void TFrmHK::DBqkhkCellClick(int row) {
  DataGrid *g = ui->DBqkhk;
  if (g->isEmpty() || row < 0 || row >= g->rowCount())
    return;
  // An empty amount counts as 0, so ticking a line of 200 into an empty field gives 200.
  const std::optional<double> typed =
      ui->hkje->text().isEmpty() ? std::optional<double>(0) : numtext::tryStrToFloat(ui->hkje->text());
  if (!typed) {
    // The amount holds no number: nothing is ticked.
    msg::info(this, numtext::notANumberText(QStringLiteral("本次还款金额")));
    return;
  }
  const double current = *typed;
  // The amount is checked before the mode, so a bad amount is reported even when clicks do not
  // follow it; while not following, a click changes no tick.
  if (zdjeflag == 0)
    return;
  // The new tick state: a line at 0 becomes ticked.
  const bool ticked = g->value(row, kTick).toInt() == 0;
  // The tick is stored first, then shown in the grid, then added to the amount.
  repayment::setTicks(hklx, {g->keyAt(row)}, ticked);
  g->setValue(row, kTick, ticked ? 1 : 0);
  const double owed = g->value(row, kOwed).toDouble();
  // Amount 300 and a line owing 200: ticking gives 500, unticking gives 100.
  ui->hkje->setText(numtext::floatToStr(ticked ? current + owed : current - owed));
}

void TFrmHK::btnqbhqClick() {
  zdjeflag = 1;
  DataGrid *g = ui->DBqkhk;
  if (ui->hykh->count() == 0) {
    msg::info(this, QStringLiteral("没有需要还款的") + words().partyWord);
    return;
  }
  if (g->isEmpty()) {
    msg::info(this, QStringLiteral("表格记录为空，选中的") + words().partyWord + QStringLiteral("没有欠款"));
    return;
  }
  // The button's own text holds the state: 全部还清 ticks every line and 取消全部还清 unticks them all.
  const bool all = ui->btnqbhq->text() == QStringLiteral("全部还清");
  repayment::setTicks(hklx, g->rowKeys(), all);
  for (int r = 0; r < g->rowCount(); ++r)
    g->setValue(r, kTick, all ? 1 : 0);
  // Ticking everything sets the amount to the whole owed total; unticking sets it to "0".
  ui->hkje->setText(all ? numtext::floatToStr(g->footerValue(kOwed)) : QStringLiteral("0"));
  ui->btnqbhq->setText(all ? QStringLiteral("取消全部还清") : QStringLiteral("全部还清"));
}

// --- the repayment ---------------------------------------------------------------------

void TFrmHK::btnbcClick() {
  DataGrid *g = ui->DBqkhk;
  // Fetches every row, so the request carries every line and not only the loaded ones.
  g->fetchAll();
  repayment::Request r;
  r.kind = hklx;
  r.hasDebtors = ui->hykh->count() > 0;
  for (int i = 0; i < g->rowCount(); ++i)
    r.rows.append({g->keyAt(i), g->value(i, kOwed).toDouble(), g->value(i, kTick).toInt() != 0,
                   g->value(i, words().partyCol).toString()});
  // An empty grid has no footer sum, so the listed debt is 0.
  r.listedDebt = g->isEmpty() ? 0 : g->footerValue(kOwed);
  r.amountText = ui->hkje->text();
  r.party = ui->hykh->text();
  r.clerk = ui->SZJSR->text();
  r.note = ui->BZ->text();
  r.date = ui->HKRQ->date();
  const repayment::Verdict v = repayment::check(r);
  if (!v.ok()) {
    msg::info(this, v.message);
    return;
  }
  int gone = 0;
  // gone counts ticked lines that were deleted meanwhile; shares lists the payments made.
  const QList<repayment::Share> shares = repayment::pay(r, v.amount, &gone);
  if (gone > 0 && shares.isEmpty()) {
    // Every ticked line was deleted meanwhile: nothing was paid.
    msg::info(this, QStringLiteral("勾选的记录已经不在了，没有还款。"));
    // Reloads the lines as if the party had been picked from the list.
    hykhClick();
    return;
  }
  msg::info(this, gone > 0 ? QStringLiteral("还款成功（其中%1条勾选的记录已经不在了，未还款）").arg(gone)
                           : QStringLiteral("还款成功"));
  // Accepting passes through done(), so the ticks are cleared, and the opener then sees Accepted.
  accept();
}

// --- openers ---------------------------------------------------------------------------

namespace {

void openRepayment(TFrm_shopmanage *w, Kind kind) {
  // The right is checked before any dialog is found or made.
  if (w->rights().NoHKright) {
    msg::info(w, restrictedText());
    return;
  }
  TFrmHK *d = TFrmHK::of(w);
  // A new dialog gets w as its parent, so of() finds it next time.
  if (!d)
    d = new TFrmHK(w);
  d->hklx = kind;
  d->dqyhm = w->dqyhm();
  d->ggyhright = w->rights().ggyhright;
  // The settings are already applied when this refuses; a dialog made here stays kept even though
  // it is not shown.
  if (repayment::debtors(kind).isEmpty()) {
    msg::info(w, QStringLiteral("没有需要还款的") + repayment::words(kind).partyWord);
    return;
  }
  // Clears an earlier Accepted, so closing without paying does not run the handler.
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  if (d->result() == QDialog::Accepted)
    w->runHandler(kind == Kind::Supplier ? QStringLiteral("cgsheetinit") : QStringLiteral("xssheetinit"));
}

} // namespace

void btncghkClick(TFrm_shopmanage *w) { openRepayment(w, Kind::Supplier); }

void btnhyhkClick(TFrm_shopmanage *w) { openRepayment(w, Kind::Customer); }

void installRepayment(TFrm_shopmanage *w) {
  // Each opener is registered under its own name and runs guarded by msg::guarded.
  w->registerHandler(QStringLiteral("btncghkClick"), [w] { msg::guarded(w, [w] { btncghkClick(w); }); });
  w->registerHandler(QStringLiteral("btnhyhkClick"), [w] { msg::guarded(w, [w] { btnhyhkClick(w); }); });
}
