/*
 * Binds the entry panel's amount fields, partner combo and buttons to the rules in amounts. Each
 * handler snapshots the widgets and TradingState into an amounts::Panel through panel() and runs
 * one rule. run() then writes the result back through apply() and shows its message or error
 * through report(). apply() raises m_writing while it writes, and changed() and partnerChange()
 * return early while it is set, so the textChanged signals those writes emit start no second
 * chain. The partner's input and fill flags live per side in TradingState and are shared with the
 * combo's click, enter and exit signals. A loaded line's paid amount is tracked in m_keptLine,
 * m_keptPaid and m_paidChosen.
 */
#include "documents/amountpanel.h"
#include "core/TFrm_shopmanage.h"
#include "documents/productlookup.h"
#include "documents/quickaddpartner.h"
#include "documents/tradingstate.h"
#include "documents/productpanelwidgets.h"
#include "documents/tradingsheet.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// Writing only on a real difference keeps textChanged from firing for fields the rule left as they
// were.
void setIfDiffers(QLineEdit *e, const QString &text) {
  if (e->text() != text)
    e->setText(text);
}

void setIfDiffers(QLabel *l, const QString &text) {
  if (l->text() != text)
    l->setText(text);
}

// The red text colour of the partner's line edit is itself the flag read back into
// Panel::partnerRed.
bool isRed(const ComboBox *c) { return c->lineEdit()->palette().color(QPalette::Text) == QColor(Qt::red); }

void setRed(ComboBox *c, bool red) {
  if (isRed(c) == red)
    return;
  QPalette pal = c->lineEdit()->palette();
  pal.setColor(QPalette::Text, red ? Qt::red : Qt::black);
  c->lineEdit()->setPalette(pal);
}

// Focus moves that are no entering or leaving by the user: a window or a
// message box taking the activation, a popup opening.
bool userFocusMove(const QEvent *e) {
  // The event must be a focus event; eventFilter checks the type before calling this.
  const Qt::FocusReason r = static_cast<const QFocusEvent *>(e)->reason();
  return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

} // namespace

AmountPanel::AmountPanel(TradingSheet *sheet) : QObject(sheet), m_sheet(sheet), m_w(sheet->mainWindow()) {
  setObjectName(QStringLiteral("AmountPanel"));
  const SheetWidgets &u = sheet->widgets();
  const bool purchase = sheet->side() == Side::Purchase;
  using Rule = amounts::Result (*)(const amounts::Panel &);
  // Each of the four amount edits runs its own rule on every text change, subject to the guards in
  // changed().
  auto onChange = [this](QLineEdit *e, Rule rule) {
    connect(e, &QLineEdit::textChanged, this, [this, rule] { changed(rule); });
  };
  onChange(u.quantity, &amounts::quantityChanged);
  onChange(u.price, &amounts::priceChanged);
  onChange(u.total, &amounts::totalChanged);
  onChange(u.paid, &amounts::paidChanged);

  // Leaving the purchase quantity checks it; entering the purchase total
  // checks the price.
  if (purchase)
    u.quantity->installEventFilter(this);
  // The price is watched on both sides, so its exit check also runs for sales.
  u.price->installEventFilter(this);
  if (purchase)
    u.total->installEventFilter(this);

  connect(u.offset, &QAbstractButton::clicked, this, [this] { msg::guarded(m_w, [this] { offsetClick(); }); });
  connect(u.quickAdd, &QAbstractButton::clicked, this, [this] { msg::guarded(m_w, [this] { quickAddClick(); }); });
  m_w->registerHandler(u.offset->objectName() + QLatin1String("Click"), [this] { offsetClick(); });
  m_w->registerHandler(u.quickAdd->objectName() + QLatin1String("Click"), [this] { quickAddClick(); });

  ComboBox *partner = u.partner;
  connect(partner, &ComboBox::change, this, [this] { msg::guarded(m_w, [this] { partnerChange(); }); });
  connect(partner, &ComboBox::dropDown, this, [this] { msg::guarded(m_w, [this] { partnerDropDown(); }); });
  // A click sets the fill flag, so the next drop-down reloads the full list. Entering and leaving
  // the combo bracket the input flag that partnerChange reads.
  connect(partner, &ComboBox::click, this, [this] { fillFlag() = true; });
  connect(partner, &ComboBox::enter, this, [this] { inputFlag() = true; });
  connect(partner, &ComboBox::exit, this, [this] { inputFlag() = false; });

  // Enter walks the panel: quantity, price, total, paid, partner, date,
  // clerk, note. The four amounts take only the characters of a number.
  KeyFilter::install(u.quantity, KeyFilter::Numeric, u.price);
  KeyFilter::install(u.price, KeyFilter::Numeric, u.total);
  KeyFilter::install(u.total, KeyFilter::Numeric, u.paid);
  KeyFilter::install(u.paid, KeyFilter::Numeric, u.partner);
  KeyFilter::install(u.partner, KeyFilter::EnterOnly, u.date);
  KeyFilter::install(u.date, KeyFilter::EnterOnly, u.clerk);
  KeyFilter::install(u.clerk, KeyFilter::EnterOnly, u.note);
  // chainProduct adds the product fields' links; the amount, partner, date and clerk links above
  // are common to both sides.
  chainProduct();
}

void AmountPanel::chainProduct() {
  const SheetWidgets &u = m_sheet->widgets();
  if (m_sheet->side() == Side::Purchase) {
    // The product cascade leads into the quantity.
    KeyFilter::install(u.productClass, KeyFilter::EnterOnly, u.product);
    KeyFilter::install(u.product, KeyFilter::EnterOnly, u.spec);
    KeyFilter::install(u.spec, KeyFilter::EnterOnly, u.code);
    KeyFilter::install(u.code, KeyFilter::EnterOnly, u.quantity);
  } else {
    // From the code to the price, from the specification to the quantity.
    KeyFilter::install(u.code, KeyFilter::EnterOnly, u.price);
    KeyFilter::install(u.spec, KeyFilter::EnterOnly, u.quantity);
  }
}

AmountPanel *AmountPanel::of(const QWidget *sheet) {
  // Only direct children are searched, so the panel must be parented to the sheet itself, as the
  // constructor does through QObject(sheet).
  return sheet ? sheet->findChild<AmountPanel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Side AmountPanel::side() const { return m_sheet->side(); }

// The state comes from the main window, so both sides' panels share one TradingState. Per-side
// values are selected through side().
TradingState *AmountPanel::state() const { return TradingState::of(m_w); }

// Returned by reference so the signal handlers can set the flag in place.
bool &AmountPanel::inputFlag() const { return state()->partnerInputFlag(side()); }

bool &AmountPanel::fillFlag() const { return state()->partnerFillFlag(side()); }

const SheetWidgets &AmountPanel::ui() const { return m_sheet->widgets(); }

amounts::Panel AmountPanel::panel() const {
  const TradingState *st = state();
  amounts::Panel p;
  p.side = side();
  p.mode = m_sheet->mode();
  p.zddkqkflag = st->zddkqkflag;
  p.quantity = ui().quantity->text();
  p.price = ui().price->text();
  p.total = ui().total->text();
  p.paid = ui().paid->text();
  p.owed = ui().owed->text();
  p.partner = ui().partner->text();
  p.debtText = ui().debt->text();
  p.offsetButton = ui().offset->text();
  p.offsetVisible = !ui().offset->isHidden();
  p.partnerRed = isRed(ui().partner);
  // The debt is read each time it is shown or used: one kept from the
  // partner change misses repayments, lines changed or deleted and batch
  // documents saved since.
  const QString partner = p.partner.trimmed();
  p.yyqk = p.ljqk = 0;
  if (!partner.isEmpty()) {
    p.yyqk = amounts::partnerDebt(side(), partner);
    const QString loaded = st->loadedLine(side());
    p.ljqk = loaded.isEmpty() ? p.yyqk : amounts::partnerDebt(side(), partner, loaded.toLongLong());
  }
  // keptPaid stays empty unless the loaded line is still the one lineLoaded recorded, so a value
  // left from an earlier line is ignored.
  if (keeping())
    p.keptPaid = m_keptPaid;
  return p;
}

bool AmountPanel::keeping() const {
  // An empty m_keptLine never matches, even when no line is loaded.
  return !m_keptLine.isEmpty() && state()->loadedLine(side()) == m_keptLine;
}

void AmountPanel::lineLoaded(const QString &id) {
  m_keptLine = id;
  m_paidChosen = false;
  // A line stored without a paid amount was paid nothing.
  m_keptPaid = numtext::tryStrToFloat(ui().paid->text()).value_or(0.0);
}

void AmountPanel::apply(const amounts::Result &r) {
  {
    // The rollback restores the previous m_writing at the block's end, even when a setter throws.
    QScopedValueRollback<bool> pause(m_writing, true);
    const amounts::Panel &p = r.panel;
    setIfDiffers(ui().quantity, p.quantity);
    setIfDiffers(ui().price, p.price);
    setIfDiffers(ui().total, p.total);
    setIfDiffers(ui().paid, p.paid);
    setIfDiffers(ui().owed, p.owed);
    setIfDiffers(ui().debt, p.debtText);
    if (ui().offset->text() != p.offsetButton)
      ui().offset->setText(p.offsetButton);
    // Visibility is set every time; the rule decides it anew on each run.
    ui().offset->setVisible(p.offsetVisible);
    setRed(ui().partner, p.partnerRed);
  }
  TradingState *st = state();
  st->yyqk = r.panel.yyqk;
  st->ljqk = r.panel.ljqk;
  // An empty keptPaid leaves m_keptPaid as it was; any value, 0 included, replaces it.
  if (keeping() && r.panel.keptPaid)
    m_keptPaid = r.panel.keptPaid;
}

void AmountPanel::report(const amounts::Result &r) {
  // The focus moves only after the message box closes, and only for a message, not for an error.
  if (!r.message.isEmpty()) {
    msg::info(m_w, r.message);
    if (r.focus == amounts::Field::Quantity)
      ui().quantity->setFocus(Qt::OtherFocusReason);
    else if (r.focus == amounts::Field::Price)
      ui().price->setFocus(Qt::OtherFocusReason);
  }
  if (!r.error.isEmpty())
    msg::error(m_w, r.error);
}

void AmountPanel::run(const amounts::Result &r) {
  apply(r);
  report(r);
}

void AmountPanel::changed(amounts::Result (*rule)(const amounts::Panel &)) {
  // loadflag blocks every change rule while a row is being loaded. The exit and enter checks in
  // eventFilter do not test it.
  if (m_writing || state()->loadflag)
    return;
  // A paid text written from outside the panel's own rules: typed, or a
  // refusal's correction.
  if (rule == &amounts::paidChanged)
    m_paidChosen = true;
  // panel() runs inside the guard because its debt queries can throw.
  msg::guarded(m_w, [this, rule] { run(rule(panel())); });
}

void AmountPanel::check(amounts::Result (*rule)(const amounts::Panel &)) {
  msg::guarded(m_w, [this, rule] { run(rule(panel())); });
}

bool AmountPanel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusOut && userFocusMove(event)) {
    if (watched == ui().quantity)
      check(&amounts::quantityExit);
    else if (watched == ui().price)
      check(&amounts::priceExit);
  } else if (event->type() == QEvent::FocusIn && userFocusMove(event) && watched == ui().total) {
    check(&amounts::totalEnter);
  }
  // The event always goes on to the widget; the checks only add a message.
  return QObject::eventFilter(watched, event);
}

void AmountPanel::showDebtAfterLoad(double loadedOwed) { run(amounts::showDebtAfterLoad(panel(), loadedOwed)); }

void AmountPanel::debtOffset(double debt) { run(amounts::debtOffset(panel(), debt)); }

void AmountPanel::offsetClick() {
  m_paidChosen = true;
  run(amounts::offsetClicked(panel()));
}

void AmountPanel::refreshDebt() {
  const amounts::Panel p = panel();
  TradingState *st = state();
  st->yyqk = p.yyqk;
  st->ljqk = p.ljqk;
  const QString shown = ui().debt->text();
  // Nothing is written when no debt text is on show or no partner is set, though the state still
  // takes the newly read debts.
  if (shown.isEmpty() || p.partner.trimmed().isEmpty())
    return;
  const QString caption = amounts::partnerDebtCaption(side());
  // Example: with the caption followed by 120 on show and the debt now 80, the text becomes the
  // caption followed by 80. At 0 it is emptied. Any other form is rebuilt by showDebt.
  if (shown.startsWith(caption)) {
    QScopedValueRollback<bool> pause(m_writing, true);
    setIfDiffers(ui().debt, p.yyqk != 0 ? caption + numtext::floatToStr(p.yyqk) : QString());
    return;
  }
  run(amounts::showDebt(p));
}

void AmountPanel::partnerChange() {
  // Partner texts written by apply() or during a load must not start the look-up again.
  if (m_writing || state()->loadflag)
    return;
  bool &fill = fillFlag();
  // Cleared before the rule, so a drop-down opened below does not reload the full list.
  fill = false;
  const Side side = m_sheet->side();
  const QString code = productpanel::fieldText(ui().code), spec = ui().spec->text();
  const amounts::PartnerResult r =
      amounts::partnerChanged(panel(), inputFlag(), [side, code, spec](const QString &partner) {
        return productlookup::lastPrice(side, code, spec, partner);
      });
  // A price the partner's look-up wrote is a suggestion (TradingSheet::refreshFigures).
  if (r.panel.price != ui().price->text())
    state()->priceSuggested(side) = r.panel.price;
  // apply() also writes the suggested price with the handlers paused, so no price change rule runs
  // for it.
  apply(r);
  if (r.items)
    ui().partner->setItems(*r.items);
  // Opening runs the drop-down handler, which must not put the full list
  // back over the matches: the fill flag is still clear here.
  if (r.dropDown == amounts::PartnerResult::DropDown::Close)
    ui().partner->setDroppedDown(false);
  else if (r.dropDown == amounts::PartnerResult::DropDown::Open)
    ui().partner->setDroppedDown(true);
  // The flag takes the rule's value only after the combo has been opened or closed.
  fill = r.fillFlag;
  report(r);
}

void AmountPanel::partnerDropDown() {
  // The list is replaced only when the fill flag is set; otherwise it keeps the typed filter's
  // matches.
  if (fillFlag())
    ui().partner->setItems(amounts::partnerList(side()));
}

void AmountPanel::quickAddClick() {
  const amounts::QuickAdd qa = amounts::quickAdd(side());
  const std::optional<QString> name = quickaddpartner::open(m_w, {qa.caption, qa.dwlx, qa.dwlxmc, m_w->dqyhm()});
  // A cancelled dialog changes nothing.
  if (!name)
    return;
  // The new partner has no debt yet; its change shows that.
  ui().partner->setText(name->trimmed());
  ui().partner->setItems(amounts::partnerList(side()));
}

