#include "documents/amountpanel.h"
#include "core/TFrm_shopmanage.h"
#include "documents/cgsheet.h"
#include "documents/productlookup.h"
#include "documents/quickaddpartner.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/messages.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

void setIfDiffers(QLineEdit *e, const QString &text) {
  if (e->text() != text)
    e->setText(text);
}

void setIfDiffers(QLabel *l, const QString &text) {
  if (l->text() != text)
    l->setText(text);
}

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
  const Qt::FocusReason r = static_cast<const QFocusEvent *>(e)->reason();
  return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

} // namespace

AmountPanel::AmountPanel(QWidget *sheet, TFrm_shopmanage *w, Side side, Widgets widgets)
    : QObject(sheet), m_sheet(sheet), m_w(w), m_side(side), m_ui(std::move(widgets)) {
  setObjectName(QStringLiteral("AmountPanel"));
  const Widgets &u = m_ui;
  using Rule = amounts::Result (*)(const amounts::Panel &);
  auto onChange = [this](QLineEdit *e, Rule rule) {
    connect(e, &QLineEdit::textChanged, this, [this, rule] { changed(rule); });
  };
  onChange(u.quantity, &amounts::quantityChanged);
  onChange(u.price, &amounts::priceChanged);
  onChange(u.total, &amounts::totalChanged);
  onChange(u.paid, &amounts::paidChanged);

  if (u.quantityExit)
    u.quantity->installEventFilter(this);
  u.price->installEventFilter(this);
  if (u.totalEnter)
    u.total->installEventFilter(this);

  connect(u.offset, &QAbstractButton::clicked, this, [this] { msg::guarded(m_w, [this] { offsetClick(); }); });
  connect(u.quickAdd, &QAbstractButton::clicked, this, [this] { msg::guarded(m_w, [this] { quickAddClick(); }); });
  w->registerHandler(u.offsetHandler, [this] { offsetClick(); });
  w->registerHandler(u.quickAddHandler, [this] { quickAddClick(); });

  ComboBox *partner = u.partner;
  connect(partner, &ComboBox::change, this, [this] { msg::guarded(m_w, [this] { partnerChange(); }); });
  connect(partner, &ComboBox::dropDown, this, [this] { msg::guarded(m_w, [this] { partnerDropDown(); }); });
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
}

AmountPanel *AmountPanel::of(const QWidget *sheet) {
  return sheet ? sheet->findChild<AmountPanel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TradingState *AmountPanel::state() const { return TradingState::of(m_w); }

int AmountPanel::mode() const { return m_side == Side::Purchase ? state()->cgmode : state()->xsmode; }

bool &AmountPanel::inputFlag() const {
  return m_side == Side::Purchase ? state()->ghsinputflag : state()->khinputflag;
}

bool &AmountPanel::fillFlag() const { return m_side == Side::Purchase ? state()->ghsfillflag : state()->khfillflag; }

amounts::Panel AmountPanel::panel() const {
  const TradingState *st = state();
  amounts::Panel p;
  p.side = m_side;
  p.mode = mode();
  p.zddkqkflag = st->zddkqkflag;
  p.quantity = m_ui.quantity->text();
  p.price = m_ui.price->text();
  p.total = m_ui.total->text();
  p.paid = m_ui.paid->text();
  p.owed = m_ui.owed->text();
  p.partner = m_ui.partner->text();
  p.debtText = m_ui.debt->text();
  p.offsetButton = m_ui.offset->text();
  p.offsetVisible = !m_ui.offset->isHidden();
  p.partnerRed = isRed(m_ui.partner);
  p.yyqk = st->yyqk;
  p.ljqk = st->ljqk;
  return p;
}

void AmountPanel::apply(const amounts::Result &r) {
  {
    QScopedValueRollback<bool> pause(m_writing, true);
    const amounts::Panel &p = r.panel;
    setIfDiffers(m_ui.quantity, p.quantity);
    setIfDiffers(m_ui.price, p.price);
    setIfDiffers(m_ui.total, p.total);
    setIfDiffers(m_ui.paid, p.paid);
    setIfDiffers(m_ui.owed, p.owed);
    setIfDiffers(m_ui.debt, p.debtText);
    if (m_ui.offset->text() != p.offsetButton)
      m_ui.offset->setText(p.offsetButton);
    m_ui.offset->setVisible(p.offsetVisible);
    setRed(m_ui.partner, p.partnerRed);
  }
  TradingState *st = state();
  st->yyqk = r.panel.yyqk;
  st->ljqk = r.panel.ljqk;
}

void AmountPanel::report(const amounts::Result &r) {
  if (!r.message.isEmpty()) {
    msg::info(m_w, r.message);
    if (r.focus == amounts::Field::Quantity)
      m_ui.quantity->setFocus(Qt::OtherFocusReason);
    else if (r.focus == amounts::Field::Price)
      m_ui.price->setFocus(Qt::OtherFocusReason);
  }
  if (!r.error.isEmpty())
    msg::error(m_w, r.error);
}

void AmountPanel::run(const amounts::Result &r) {
  apply(r);
  report(r);
}

void AmountPanel::changed(amounts::Result (*rule)(const amounts::Panel &)) {
  if (m_writing || state()->loadflag)
    return;
  run(rule(panel()));
}

void AmountPanel::check(amounts::Result (*rule)(const amounts::Panel &)) { run(rule(panel())); }

bool AmountPanel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusOut && userFocusMove(event)) {
    if (watched == m_ui.quantity)
      check(&amounts::quantityExit);
    else if (watched == m_ui.price)
      check(&amounts::priceExit);
  } else if (event->type() == QEvent::FocusIn && userFocusMove(event) && watched == m_ui.total) {
    check(&amounts::totalEnter);
  }
  return QObject::eventFilter(watched, event);
}

void AmountPanel::showDebtAfterLoad(double loadedOwed) { run(amounts::showDebtAfterLoad(panel(), loadedOwed)); }

void AmountPanel::debtOffset(double debt) { run(amounts::debtOffset(panel(), debt)); }

void AmountPanel::offsetClick() { run(amounts::offsetClicked(panel())); }

void AmountPanel::partnerChange() {
  if (m_writing || state()->loadflag)
    return;
  bool &fill = fillFlag();
  fill = false;
  const Side side = m_side;
  const QString code = m_ui.code(), spec = m_ui.spec();
  const amounts::PartnerResult r =
      amounts::partnerChanged(panel(), inputFlag(), [side, code, spec](const QString &partner) {
        return productlookup::lastPrice(side, code, spec, partner);
      });
  apply(r);
  if (r.items)
    m_ui.partner->setItems(*r.items);
  // Opening runs the drop-down handler, which must not put the full list
  // back over the matches: the fill flag is still clear here.
  if (r.dropDown == amounts::PartnerResult::DropDown::Close)
    m_ui.partner->setDroppedDown(false);
  else if (r.dropDown == amounts::PartnerResult::DropDown::Open)
    m_ui.partner->setDroppedDown(true);
  fill = r.fillFlag;
  report(r);
}

void AmountPanel::partnerDropDown() {
  if (fillFlag())
    m_ui.partner->setItems(amounts::partnerList(m_side));
}

void AmountPanel::quickAddClick() {
  const amounts::QuickAdd qa = amounts::quickAdd(m_side);
  const std::optional<QString> name = quickaddpartner::open(m_w, {qa.caption, qa.dwlx, qa.dwlxmc, m_w->dqyhm()});
  if (!name)
    return;
  // The new partner has no debt yet; its change shows that.
  m_ui.partner->setText(name->trimmed());
  m_ui.partner->setItems(amounts::partnerList(m_side));
}

// --- the two panels ---------------------------------------------------------------

PurchaseAmountPanel::PurchaseAmountPanel(CgSheet *sheet)
    : AmountPanel(sheet, sheet->mainWindow(), Side::Purchase, [sheet] {
        Ui::CgSheet *f = sheet->form();
        Widgets u;
        u.quantity = f->Edit_productcount;
        u.price = f->Edit_productmoney;
        u.total = f->Edit_sum;
        u.paid = f->Edit_sumYF;
        u.owed = f->cgqkje;
        u.offset = f->cgdkqk;
        u.partner = f->Com_Ghs;
        u.debt = f->Labghsqkje;
        u.quickAdd = f->spSkinButton15;
        u.date = f->Edit_Date;
        u.clerk = f->Com_jhr;
        u.note = f->memo_rk;
        u.code = [f] { return f->Com_number->text(); };
        u.spec = [f] { return f->Com_model->text(); };
        u.quantityExit = true;
        u.totalEnter = true;
        u.offsetHandler = QStringLiteral("cgdkqkClick");
        u.quickAddHandler = QStringLiteral("spSkinButton15Click");
        return u;
      }()) {
  // The rest of the panel's Enter chain: the product cascade leads into the
  // quantity.
  Ui::CgSheet *f = sheet->form();
  KeyFilter::install(f->Com_productClass, KeyFilter::EnterOnly, f->Com_product);
  KeyFilter::install(f->Com_product, KeyFilter::EnterOnly, f->Com_model);
  KeyFilter::install(f->Com_model, KeyFilter::EnterOnly, f->Com_number);
  KeyFilter::install(f->Com_number, KeyFilter::EnterOnly, f->Edit_productcount);
}

SalesAmountPanel::SalesAmountPanel(XsSheet *sheet)
    : AmountPanel(sheet, sheet->mainWindow(), Side::Sales, [sheet] {
        Ui::XsSheet *f = sheet->form();
        Widgets u;
        u.quantity = f->CEdit_productcount;
        u.price = f->CEdit_productmoney;
        u.total = f->CEdit_sumHJ;
        u.paid = f->CEdit_sum;
        u.owed = f->edqkje;
        u.offset = f->xsdkqk;
        u.partner = f->Com_Kh;
        u.debt = f->Labkhqkje;
        u.quickAdd = f->spSkinButton13;
        u.date = f->cEdit_Date;
        u.clerk = f->Com_chr;
        u.note = f->memo_ck;
        u.code = [f] { return f->Edit_productNumber->text(); };
        u.spec = [f] { return f->Edit_productmodul->text(); };
        u.offsetHandler = QStringLiteral("xsdkqkClick");
        u.quickAddHandler = QStringLiteral("spSkinButton13Click");
        return u;
      }()) {
  // The rest of the panel's Enter chain: from the code to the price, from
  // the specification to the quantity.
  Ui::XsSheet *f = sheet->form();
  KeyFilter::install(f->Edit_productNumber, KeyFilter::EnterOnly, f->CEdit_productmoney);
  KeyFilter::install(f->Edit_productmodul, KeyFilter::EnterOnly, f->CEdit_productcount);
}
