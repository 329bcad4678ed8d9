/*
 * A dialog for editing one batch document on the purchase or sales side: product entry fields, a
 * grid of lines, and total, paid and owed amounts with the partner's debt. setup wires every
 * widget to a handler, and most handlers run under runGuarded. Every line and checkout handler
 * returns early until setDocument has supplied the document. Add, modify and delete read the entry
 * fields, pass them with a Context of the form's flags to the document, and then either show the
 * refusal or reload the grid and total. FormShow holds m_loadflag while it fills the fields, so
 * the amount handlers don't recompute during the fill. A checkout that saves leaves partpaid,
 * savedNumber and savedIds set for the caller, then accepts.
 */
#include "documents/batchform.h"

#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/TFrm_findcodepl.h"
#include "documents/amounts.h"
#include "documents/productpanelwidgets.h"
#include "documents/quickaddpartner.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"

#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

using batchdoc::Cell;
using batchdoc::Line;

namespace {

// Settings section shared by the print option key and the "zddkqk" offset key.
const QString kSys = QStringLiteral("Sys");

QString amountText(double x) { return numtext::floatToStr(x); }

} // namespace

// Only the side and main window are kept here; the widgets arrive later through setup.
BatchForm::BatchForm(Side side, TFrm_shopmanage *w, QWidget *parent) : QDialog(parent), m_side(side), m_main(w) {}

BatchForm::~BatchForm() = default;

// Handlers connected through run and the grid lambdas pass through here, so msg::guarded handles
// what they throw with this dialog as parent.
void BatchForm::runGuarded(const std::function<void()> &fn) { msg::guarded(this, fn); }

void BatchForm::setup(const Widgets &widgets) {
  m_w = widgets;
  const Widgets &u = m_w;
  // Turns a member pointer into a slot that calls it under runGuarded; run(&BatchForm::ADDJLClick)
  // gives a lambda that calls ADDJLClick inside msg::guarded.
  auto run = [this](void (BatchForm::*fn)()) { return [this, fn] { runGuarded([this, fn] { (this->*fn)(); }); }; };

  connect(u.partner, &ComboBox::change, this, run(&BatchForm::partnerChange));
  // m_partnerFill lets partnerDropDown reload the full name list instead of the filtered one.
  connect(u.partner, &ComboBox::click, this, [this] { m_partnerFill = true; });
  connect(u.partner, &ComboBox::dropDown, this, run(&BatchForm::partnerDropDown));
  // m_partnerInput is true only while focus is in the combo, so partnerChange filters names only
  // for the user's own typing.
  connect(u.partner, &ComboBox::enter, this, [this] { m_partnerInput = true; });
  connect(u.partner, &ComboBox::exit, this, [this] { m_partnerInput = false; });
  connect(u.newPartner, &QPushButton::clicked, this, run(&BatchForm::spSkinButton15Click));
  connect(u.multiAdd, &QPushButton::clicked, this, run(&BatchForm::btnPLXZSPClick));
  connect(u.findCode, &QPushButton::clicked, this, [this] { runGuarded([this] { But_FCodeClick(); }); });
  connect(u.quantity, &QLineEdit::textChanged, this, run(&BatchForm::CEdit_productcountChange));
  connect(u.price, &QLineEdit::textChanged, this, run(&BatchForm::CEdit_productmoneyChange));
  connect(u.add, &QPushButton::clicked, this, run(&BatchForm::ADDJLClick));
  connect(u.edit, &QPushButton::clicked, this, run(&BatchForm::BtnEditCKClick));
  connect(u.del, &QPushButton::clicked, this, run(&BatchForm::cButton_delClick));
  connect(u.total, &QLineEdit::textChanged, this, run(&BatchForm::EDZJEChange));
  connect(u.paid, &QLineEdit::textChanged, this, run(&BatchForm::EdhjjeChange));
  // textEdited fires only for user edits and not for setText, so only a typed amount reaches
  // keepPaid, while textChanged above fires for both.
  connect(u.paid, &QLineEdit::textEdited, this, [this] { keepPaid(); });
  connect(u.offset, &CheckBox::clicked, this, run(&BatchForm::ckdkqkClick));
  connect(u.print, &CheckBox::clicked, this, run(&BatchForm::printOptionClick));
  connect(u.sure, &QPushButton::clicked, this, run(&BatchForm::SBSureClick));
  connect(u.cancel, &QPushButton::clicked, this, run(&BatchForm::But_cancelClick));

  // Amount fields take digits and "." only; Enter moves on, never presses
  // a button from a field (no button of the form is a default one).
  KeyFilter::install(u.quantity, KeyFilter::Numeric, u.price);
  KeyFilter::install(u.price, KeyFilter::Numeric, u.sum);
  KeyFilter::install(u.sum, KeyFilter::Numeric, u.add);
  KeyFilter::install(u.total, KeyFilter::Numeric, u.paid);
  KeyFilter::install(u.paid, KeyFilter::Numeric, u.memo);
  // Only buttons already parented to the dialog when setup runs are found here.
  for (QPushButton *b : findChildren<QPushButton *>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  DataGrid *g = u.grid;
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The id field is the row key; keyAt gives the line id used for m_lines lookups and deletion.
  g->setKeyField(QStringLiteral("id"));
  connect(g, &DataGrid::rowClicked, this,
          [this](int row, const QString &) { runGuarded([this, row] { DBGridEh2CellClick(row); }); });
  // cellCommit's return value goes back to the grid as the commit handler's result.
  g->setCommitHandler([this](const DataGrid::CellEdit &e) { return cellCommit(e.row, e.field, e.text); });
  connect(g, &DataGrid::cellTextEdited, this, [this](int row, const QString &field, const QString &text) {
    // Capturing by reference is fine because runGuarded calls the lambda before this slot returns.
    runGuarded([&] { cellTyped(row, field, text); });
  });
  // A cancelled cell changes nothing: the total goes back to the lines' sum.
  connect(g, &DataGrid::cellEditCancelled, this, [this] {
    m_previewing = false;
    runGuarded([this] { showTotal(); });
  });
  // The paid amount goes over the lines in the order shown.
  connect(g, &DataGrid::titleClicked, this, [this] { runGuarded([this] { showAmounts(); }); });
  // A key on a read-only cell shows a message only for columns in refusedColumns, then moves focus
  // to the first entry widget; other read-only columns ignore the key.
  connect(g, &DataGrid::readOnlyKeyPressed, this, [this](int, const QString &field, const QString &) {
    if (!refusedColumns().contains(field, Qt::CaseInsensitive))
      return;
    msg::plain(this, m_w.productColumnText);
    m_w.firstEntry->setFocus();
  });
  connect(g, &DataGrid::cellButtonClicked, this, [this] { runGuarded([this] { btnPLXZSPClick(); }); });

  // Creation: without a settings file beside the program the print option
  // is written as no.
  if (!QFile::exists(QStringLiteral("filename.ini")))
    m_main->sysini().writeBool(kSys, kind().printKey, false);
}

// The document is taken by value and moved in; its mode becomes plmode, and editflag becomes 1 for
// an existing document and 0 otherwise.
void BatchForm::setDocument(batchdoc::Document doc) {
  m_doc = std::move(doc);
  m_w.posdjh->setText(m_doc->number());
  plmode = m_doc->mode();
  editflag = m_doc->isEdit() ? 1 : 0;
}

// Built fresh on every call, so add and modify always see the line selected at that moment.
batchdoc::Context BatchForm::context() const {
  batchdoc::Context c;
  c.mode = plmode;
  c.fkcflag = fkcflag;
  c.ggyhflag = ggyhflag;
  c.ggrqright = ggrqright;
  c.dqyhm = dqyhm;
  c.selectedLine = currentId();
  return c;
}

void BatchForm::setText(QLineEdit *e, const QString &text) { productpanel::setText(e, text); }

QString BatchForm::stockOf(const QString &code, const QString &spec) const {
  // Without a document the stock text is empty.
  return m_doc ? m_doc->stockText(code, spec) : QString();
}

QString BatchForm::lastPriceOf(const QString &code, const QString &spec) const {
  // The last price depends on the partner text, which is why partnerChange refreshes the price.
  return productlookup::priceText(productlookup::lastPrice(m_side, code, spec, m_w.partner->text()));
}

void BatchForm::showStock(const QString &stock) {
  m_stockText = stock.trimmed();
  productpanel::showStock(m_w.stockLabel, productlookup::stockLabel(m_side, m_stockText));
}

void BatchForm::showRefusal(const batchdoc::Result &r) {
  using Box = batchdoc::Result::Box;
  // The code is cleared before the message box opens.
  if (r.clearCode)
    clearCode();
  if (r.box == Box::Plain)
    msg::plain(this, r.message);
  else if (r.box == Box::Error)
    msg::error(this, r.message);
  else
    msg::info(this, r.message);
  // After the message, focus moves to the widget matching r.focus; a focus field outside this
  // table moves nothing.
  const std::pair<addline::Field, QWidget *> focus[]{{addline::Field::Quantity, m_w.quantity},
                                                     {addline::Field::Price, m_w.price},
                                                     {addline::Field::Total, m_w.sum},
                                                     {addline::Field::Clerk, m_w.clerk}};
  for (const auto &[field, widget] : focus)
    if (r.focus == field)
      widget->setFocus();
}

void BatchForm::clearCode() { productpanel::setFieldText(m_w.code, QString()); }

// --- opening
// -------------------------------------------------------------------------

void BatchForm::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  runGuarded([this] { FormShow(); });
}

void BatchForm::FormShow() {
  const Widgets &u = m_w;
  m_loadflag = true;
  // The guard clears m_loadflag on every exit, including a throw caught by runGuarded. While the
  // flag is set, EDZJEChange, EdhjjeChange and ckdkqkClick return at once and partnerChange skips
  // the debt, so the texts set below cause no knock-on recomputation.
  struct Unload {
    bool &flag;
    ~Unload() { flag = false; }
  } unload{m_loadflag};

  showModeCaptions();
  fkcflag = sheetinit::fkcOption();
  resetEntry();

  showLines();
  // A new document keeps no paid amount; an edited one keeps storedPaid, so later total changes go
  // through followTotal.
  m_keptPaid.reset();
  m_paidChosen = false;
  if (editflag == 1 && m_doc) {
    u.total->setText(amountText(m_doc->total()));
    m_keptPaid = m_doc->storedPaid();
    u.paid->setText(amountText(m_doc->paidSum()));
    u.owed->setText(amountText(m_doc->owedSum()));
  } else {
    u.total->clear();
    u.paid->clear();
    u.owed->setText(QStringLiteral("0"));
  }

  if (editflag == 1) {
    u.sure->setText(QStringLiteral("保存(F5)"));
    u.partner->setText(curpartner);
    u.memo->setPlainText(curmemo);
    // An invalid date, or a date field disabled by the restriction, keeps today's date set by
    // resetEntry.
    const QDate d = numtext::parseDate(curdate);
    if (d.isValid() && u.date->isEnabled())
      u.date->setDate(d);
  } else {
    u.sure->setText(QStringLiteral("结帐(F5)"));
  }

  u.debtLabel->clear();
  u.partner->setStyleSheet(QString());
  // The debt is read only when there is both a partner and a document, and it is shown only when
  // it is nonzero.
  if (!u.partner->text().trimmed().isEmpty() && m_doc) {
    m_yyqk = m_doc->partnerDebt(u.partner->text());
    if (m_yyqk != 0)
      showdebtinfo();
  }

  IniFile &ini = m_main->sysini();
  u.print->setCheckedNotify(ini.readBool(kSys, kind().printKey, false));
  if (editflag == 1) {
    // When editing, the offset box is checked whenever the owed text is anything but exactly "0".
    const bool owes = u.owed->text() != QLatin1String("0");
    u.offset->setCheckedNotify(owes);
    u.offset->setText(owes ? QStringLiteral("自动抵扣欠款") : amounts::undoOffsetCaption);
  } else {
    // A new document takes the "zddkqk" setting that ckdkqkClick writes.
    u.offset->setCheckedNotify(ini.readBool(kSys, QStringLiteral("zddkqk"), false));
  }
  // Runs last, so the rows reflect the final paid amount.
  showAmounts();
}

void BatchForm::showModeCaptions() {
  const Widgets &u = m_w;
  const batchdoc::Kind &k = kind();
  // Mode 2 is the return mode; it changes the window title and the paid and owed captions.
  const bool ret = plmode == 2;
  const QString word = k.word(plmode);
  u.labDate->setText(word + QStringLiteral("日期"));
  u.labQty->setText(word + QStringLiteral("数量"));
  u.labPrice->setText(word + QStringLiteral("单价"));
  u.labClerk->setText(word + QStringLiteral("人"));
  setWindowTitle(ret ? k.returnCaption : k.caption);
  u.paidLabel->setText(
      ret ? (m_side == Side::Purchase ? QStringLiteral("供货商退还金额:") : QStringLiteral("退还给客户金额:"))
          : QStringLiteral("已付金额:"));
  u.owedLabel->setText(ret ? QStringLiteral("抵扣欠款:") : QStringLiteral("欠款金额:"));
}

void BatchForm::resetEntry() {
  const Widgets &u = m_w;
  u.debtLabel->clear();
  u.partner->setStyleSheet(QString());
  // Uses the same side-dependent argument as partnerDropDown and spSkinButton15Click.
  u.partner->setItems(sheetinit::partnerNames(m_side == Side::Purchase ? 2 : 1));
  u.partner->setText(QString());
  m_yyqk = 0;

  // The clerk list always starts with 超级用户; removeDuplicates keeps that first copy if clerkNames
  // also returns it.
  QStringList clerks{QStringLiteral("超级用户")};
  clerks << sheetinit::clerkNames();
  clerks.removeDuplicates();
  u.clerk->setItems(clerks);
  u.clerk->setText(dqyhm);
  // With ggyhflag set, the clerk stays fixed to the current user dqyhm.
  u.clerk->setEnabled(!ggyhflag);

  openProductEntry();
  u.quantity->setText(QStringLiteral("1"));
  u.date->setDate(QDate::currentDate());
  // The sales date is today's under the date restriction.
  u.date->setEnabled(!(m_side == Side::Sales && ggrqright));
  u.memo->clear();
  u.sum->clear();
  u.del->setEnabled(false);
  u.edit->setEnabled(false);
  // No line is selected after a reset; edit and delete stay disabled until a row is clicked.
  m_curid.clear();
}

// --- lines
// ---------------------------------------------------------------------------

addline::Entry BatchForm::entry() const {
  // Texts are passed raw, and the document's add or modify judges them.
  addline::Entry e;
  productpanel::readProduct(e, m_w.productClass, m_w.product, m_w.spec, m_w.code);
  e.date = numtext::dateText(m_w.date->date());
  e.quantity = m_w.quantity->text();
  e.price = m_w.price->text();
  e.total = m_w.sum->text();
  e.clerk = m_w.clerk->text();
  return e;
}

void BatchForm::ADDJLClick() {
  // A pending cell edit is committed first; if the commit fails, nothing is added.
  if (!m_doc || !commitGrid())
    return;
  const addline::Entry e = entry();
  const batchdoc::Result r = m_doc->add(e, context());
  if (!r.stored())
    return showRefusal(r);
  showLines(r.lineId);
  clearAfterAdd();
  showTotal();
}

void BatchForm::BtnEditCKClick() {
  if (!m_doc || !commitGrid())
    return;
  const addline::Entry e = entry();
  // Modifies the line whose id currentId gives, using the same entry fields as add.
  const batchdoc::Result r = m_doc->modify(currentId(), e, context());
  if (!r.stored())
    return showRefusal(r);
  showLines(r.lineId);
  showTotal();
  clearAfterModify();
  // Clicking the modified line's row again refills the entry fields from the stored line; rowOfKey
  // gives -1 when the line isn't shown.
  const int row = m_w.grid->rowOfKey(r.lineId);
  if (row >= 0)
    DBGridEh2CellClick(row);
}

void BatchForm::cButton_delClick() {
  if (!m_doc || !commitGrid())
    return;
  DataGrid *g = m_w.grid;
  QList<qint64> ids;
  // Placeholder rows never give an id.
  for (int row : g->selectedRows())
    if (!g->isPlaceholder(row))
      ids << g->keyAt(row).toLongLong();
  const int current = g->currentRow();
  // With zero or one selected line, the current row decides, so deleting one line needs a real
  // current line and a confirmation.
  if (ids.size() <= 1) {
    if (current >= 0 && g->isPlaceholder(current)) {
      msg::info(this, QStringLiteral("此记录为提示，无需删除。"));
      return;
    }
    const qint64 id = currentId();
    if (!id) {
      msg::info(this, QStringLiteral("当前表记录为空。"));
      return;
    }
    if (!msg::question(this, QStringLiteral("您确定要删除这条记录吗？！")))
      return;
    ids = {id};
  } else if (!msg::question(this, QStringLiteral("您确定要删除选中的这%1条记录吗？！").arg(ids.size()))) {
    return;
  }
  const batchdoc::Result r = m_doc->remove(ids);
  if (!r.stored())
    return showRefusal(r);
  showLines();
  m_curid.clear();
  m_w.del->setEnabled(false);
  m_w.edit->setEnabled(false);
  msg::info(this, r.message);
  showTotal();
  // The paid amount then follows: a kept amount goes through followTotal, outside return mode paid
  // becomes the total, and a return with no kept amount keeps its paid text.
  if (m_keptPaid)
    followTotal();
  else if (plmode != 2)
    setText(m_w.paid, m_w.total->text());
  m_w.stockLabel->clear();
}

void BatchForm::DBGridEh2CellClick(int row) {
  const Widgets &u = m_w;
  DataGrid *g = u.grid;
  // A negative row or a placeholder row clears the code and disables delete, leaving the other
  // fields as they are.
  if (row < 0 || g->isPlaceholder(row)) {
    clearCode();
    u.del->setEnabled(false);
    return;
  }
  const auto it = m_lines.constFind(g->keyAt(row).toLongLong());
  if (it == m_lines.constEnd())
    return;
  const Line l = *it;
  loadProduct(l);
  u.memo->setPlainText(l.note);
  if (!l.partner.trimmed().isEmpty())
    u.partner->setText(l.partner);
  // Outside return mode a negative line shows magnitudes: quantity -3 with total -30 shows 3 and
  // 30. A return shows the stored signs.
  const bool magnitude = plmode != 2 && l.quantity < 0;
  setText(u.price, amountText(l.price));
  setText(u.quantity, amountText(magnitude ? std::fabs(l.quantity) : l.quantity));
  setText(u.sum, amountText(magnitude ? std::fabs(l.total) : l.total));
  const QDate d = numtext::parseDate(l.date);
  if (u.date->isEnabled())
    u.date->setDate(d.isValid() ? d : QDate::currentDate());
  u.clerk->setText(l.clerk);
  u.del->setEnabled(true);
  u.edit->setEnabled(true);
  // The selected line's id is kept as text.
  m_curid = QString::number(l.id);
}

void BatchForm::btnPLXZSPClick() {
  if (!m_doc || !commitGrid())
    return;
  TFrm_findcodepl *picker = findCodeplDialog(m_main);
  // Presetting Rejected means only an accept during this run adds products.
  picker->setResult(QDialog::Rejected);
  Navigation::runModal(picker);
  if (picker->result() != QDialog::Accepted)
    return;
  QList<batchdoc::Product> products;
  for (const TFrm_findcodepl::Product &p : picker->chosen())
    products << batchdoc::Product{p.cls, p.name, p.spec, p.code};
  // Every picked product takes the form's partner, clerk and date.
  const batchdoc::Result r =
      m_doc->addProducts(products, m_w.partner->text(), m_w.clerk->text(), numtext::dateText(m_w.date->date()));
  if (!r.stored())
    return showRefusal(r);
  showLines(r.lineId);
  showTotal();
}

// --- amounts
// -------------------------------------------------------------------------

void BatchForm::amountChanged(QLineEdit *changed, const QString &word) {
  const Widgets &u = m_w;
  const QString text = changed->text();
  // The other factor of the sum: the price when the quantity changed, otherwise the quantity.
  const QString other = changed == u.quantity ? u.price->text() : u.quantity->text();
  // Non-numeric text warns and takes focus back, leaving the sum as it was; empty text is allowed.
  if (!text.isEmpty() && !numtext::tryStrToFloat(text)) {
    msg::info(this, word + QStringLiteral("输入有误,应为合法的数字值"));
    changed->setFocus();
    return;
  }
  if (text.isEmpty() || other.isEmpty())
    return;
  const std::optional<double> a = numtext::tryStrToFloat(text), b = numtext::tryStrToFloat(other);
  if (!a || !b)
    return;
  // Quantity 2 with price 3.5 sets the sum to floatToStr(7).
  setText(u.sum, numtext::floatToStr(*a * *b));
}

void BatchForm::CEdit_productcountChange() {
  amountChanged(m_w.quantity, kind().word(plmode) + QStringLiteral("数量"));
}

void BatchForm::CEdit_productmoneyChange() { amountChanged(m_w.price, kind().word(plmode) + QStringLiteral("单价")); }

void BatchForm::EDZJEChange() {
  if (m_loadflag)
    return;
  const Widgets &u = m_w;
  // Checked in order: a kept paid amount follows the total; outside returns, paid equals the
  // total; a return with the offset checked deducts the debt; any other return pays the total and
  // owes 0.
  if (m_keptPaid) {
    followTotal();
  } else if (plmode != 2) {
    setText(u.paid, u.total->text());
  } else if (u.offset->isChecked()) {
    applydebtdeduction(m_yyqk);
  } else {
    setText(u.paid, u.total->text());
    setText(u.owed, QStringLiteral("0"));
  }
  showdebtinfo();
  showAmounts();
}

void BatchForm::followTotal() {
  const Widgets &u = m_w;
  // With no kept amount, or when keptPaid gives none, paid simply becomes the total.
  const std::optional<batchdoc::Offset> kept =
      m_keptPaid ? batchdoc::keptPaid(u.total->text(), *m_keptPaid) : std::nullopt;
  if (!kept) {
    setText(u.paid, u.total->text());
    return;
  }
  setText(u.paid, kept->paid);
  // The owed amount follows also where the paid text stays as it was.
  setText(u.owed, kept->owed);
}

void BatchForm::keepPaid() {
  // Nothing happens until a paid amount is kept; then a typed value that the range check doesn't
  // refuse replaces it and marks the paid amount as chosen.
  if (m_keptPaid)
    if (const std::optional<double> v = numtext::tryStrToFloat(m_w.paid->text()))
      if (batchdoc::rangeRefusal(QString(), *v).isEmpty()) {
        m_keptPaid = *v;
        m_paidChosen = true;
        // The rows showed the paid amount before it was the user's.
        showAmounts();
      }
}

void BatchForm::EdhjjeChange() {
  if (m_loadflag)
    return;
  const Widgets &u = m_w;
  // The owed amount changes only when both texts are present and owedText gives a value.
  if (!u.total->text().isEmpty() && !u.paid->text().isEmpty())
    if (const std::optional<QString> owed = batchdoc::owedText(u.total->text(), u.paid->text()))
      setText(u.owed, *owed);
  showdebtinfo();
  showAmounts();
}

void BatchForm::applydebtdeduction(double d) {
  const Widgets &u = m_w;
  // An empty total is set to 0 before the offset is worked out.
  if (u.total->text().isEmpty())
    setText(u.total, QStringLiteral("0"));
  const batchdoc::Offset o = batchdoc::debtOffset(u.total->text(), d);
  setText(u.paid, o.paid);
  setText(u.owed, o.owed);
}

void BatchForm::showdebtinfo() {
  const Widgets &u = m_w;
  // Every call colours the partner red; only partnerChange, for an empty partner, clears the
  // colour.
  u.partner->setStyleSheet(QStringLiteral("color: red;"));
  u.debtLabel->setText(batchdoc::debtInfo(kind(), plmode, m_yyqk, u.owed->text()));
}

void BatchForm::ckdkqkClick() {
  if (m_loadflag)
    return;
  const Widgets &u = m_w;
  const bool on = u.offset->isChecked();
  // Both the setting and the shared TradingState flag follow the box, so other forms see the
  // choice.
  m_main->sysini().writeBool(kSys, QStringLiteral("zddkqk"), on);
  TradingState::of(m_main)->zddkqkflag = on;
  u.offset->setText(on ? QStringLiteral("自动抵扣欠款") : amounts::undoOffsetCaption);
  // With paid or total empty, only the caption and the setting change.
  if (u.paid->text().trimmed().isEmpty() || u.total->text().trimmed().isEmpty())
    return;
  if (on) {
    applydebtdeduction(m_yyqk);
  } else {
    setText(u.paid, u.total->text());
    setText(u.owed, QStringLiteral("0"));
  }
  // If a paid amount is kept, it takes the paid value just set.
  keepPaid();
}

void BatchForm::printOptionClick() { m_main->sysini().writeBool(kSys, kind().printKey, m_w.print->isChecked()); }

// --- partner
// -------------------------------------------------------------------------

void BatchForm::partnerChange() {
  const Widgets &u = m_w;
  // Every change resets the fill flag; the branches below set it again where the full list may be
  // reloaded.
  m_partnerFill = false;
  const QString text = u.partner->text().trimmed();
  bool known = true;
  if (m_partnerInput) {
    const QStringList rows = amounts::partnerMatches(m_side, text);
    // The debt for an unknown name is still read below, but the price isn't refreshed.
    if (rows.isEmpty()) {
      // No such partner: the price stays; its debt is read for the name all
      // the same (its lines may outlive its partner row).
      u.partner->setDroppedDown(false);
      m_partnerFill = true;
      known = false;
    } else {
      u.partner->setItems(rows);
      if (rows.contains(text, Qt::CaseSensitive)) {
        u.partner->setDroppedDown(false);
        m_partnerFill = true;
      } else if (text.isEmpty()) {
        u.partner->setDroppedDown(false);
      } else {
        u.partner->setDroppedDown(true);
        m_partnerFill = true;
      }
    }
  }
  if (!m_loadflag) {
    // The debt is 0 for an empty partner or without a document.
    m_yyqk = text.isEmpty() || !m_doc ? 0.0 : m_doc->partnerDebt(text);
    // Only a return recomputes its paid amount when the partner changes.
    if (plmode == 2) {
      if (m_keptPaid) {
        // A stored return keeps what it paid back; the new partner's debt
        // shows in the text.
        followTotal();
      } else if (u.offset->isChecked()) {
        applydebtdeduction(m_yyqk);
      } else {
        setText(u.paid, u.total->text());
        setText(u.owed, QStringLiteral("0"));
      }
    }
    if (!text.isEmpty())
      showdebtinfo();
    else {
      u.debtLabel->clear();
      u.partner->setStyleSheet(QString());
    }
  }
  const QString code = productpanel::fieldText(u.code);
  // The last price is refreshed only for a known partner and a filled code, since it is looked up
  // by partner.
  if (known && !code.isEmpty())
    setText(u.price, lastPriceOf(code, u.spec->text()));
}

void BatchForm::partnerDropDown() {
  // The full name list comes back only after a click or a settled match, not while the list is
  // filtered.
  if (m_partnerFill)
    m_w.partner->setItems(sheetinit::partnerNames(m_side == Side::Purchase ? 2 : 1));
}

void BatchForm::spSkinButton15Click() {
  const amounts::QuickAdd qa = amounts::quickAdd(m_side);
  const std::optional<QString> name = quickaddpartner::open(m_main, {qa.caption, qa.dwlx, qa.dwlxmc, dqyhm});
  if (!name)
    return;
  // The new partner is shown trimmed, and the list is reloaded so it includes that partner.
  m_w.partner->setText(name->trimmed());
  m_w.partner->setItems(sheetinit::partnerNames(m_side == Side::Purchase ? 2 : 1));
}

TFrm_findcode *BatchForm::openFindCode(const QString &findmode) {
  // The find-code dialog gets the document number from the form.
  return productpanel::runFindCode(m_main, findmode, m_w.posdjh->text());
}

// --- checkout
// ------------------------------------------------------------------------

batchdoc::CheckoutInput BatchForm::checkoutInput() {
  const Widgets &u = m_w;
  batchdoc::CheckoutInput in;
  in.total = u.total->text();
  in.paid = u.paid->text();
  in.owed = u.owed->text();
  in.partner = u.partner->text();
  in.note = u.memo->toPlainText();
  in.yyqk = m_yyqk;
  in.paidChosen = m_paidChosen;
  // The grid's current row order goes in as order, so the paid amount is spread in the order
  // shown.
  for (const QVariant &id : u.grid->rowKeys())
    in.order << id.toLongLong();
  return in;
}

void BatchForm::SBSureClick() {
  if (!m_doc || !commitGrid())
    return;
  const Widgets &u = m_w;
  const batchdoc::Checkout c = m_doc->checkout(checkoutInput(), context());
  switch (c.kind) {
  case batchdoc::Checkout::Kind::Saved:
    // Saved: the part-paid flag, number and added ids are kept for the caller before the dialog
    // accepts.
    partpaid = c.partpaid;
    savedNumber = c.number;
    savedIds = c.added;
    accept();
    return;
  case batchdoc::Checkout::Kind::Question:
    // Question: on yes the suggested paid amount is filled in and kept; checkout doesn't run again
    // until the user confirms once more.
    if (msg::question(this, c.message)) {
      u.paid->setText(c.paid);
      keepPaid();
    }
    return;
  case batchdoc::Checkout::Kind::Refused:
    if (c.box == batchdoc::Result::Box::Error)
      msg::error(this, c.message);
    else
      msg::info(this, c.message);
    // Lines the checkout may have left changed are shown as they are.
    showLines();
    showAmounts();
    return;
  }
}

void BatchForm::But_cancelClick() { reject(); }

// --- keys
// ----------------------------------------------------------------------------

bool BatchForm::batchshortcut(int key) {
  // F5 checks out and F11 opens find code; Esc cancels only when escCancels is set, but is
  // consumed either way.
  switch (key) {
  case Qt::Key_F5:
    runGuarded([this] { SBSureClick(); });
    return true;
  case Qt::Key_F11:
    runGuarded([this] { But_FCodeClick(); });
    return true;
  case Qt::Key_Escape:
    if (m_w.escCancels)
      But_cancelClick();
    return true;
  default:
    return false;
  }
}

void BatchForm::keyPressEvent(QKeyEvent *e) {
  if (batchshortcut(e->key())) {
    e->accept();
    return;
  }
  // Enter presses no button from a field: there is no default button, and
  // the dialog's own Enter and Esc handling is not used. (A focused button
  // takes Enter itself, as everywhere in the program: 增加 after quantity,
  // price and total.)
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  // Any other key goes to QDialog's own handling.
  QDialog::keyPressEvent(e);
}
