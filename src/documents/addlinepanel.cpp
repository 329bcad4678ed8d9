/*
 * Handles the add button of a trading sheet's entry panel. addClick builds an addline::Context
 * from the sheet, its TradingState and the main window's rights, reads the panel into an Entry and
 * passes both to addline::add. It then branches on the result's kind: a question either switches
 * the sheet to return mode or resets the panel, a refusal is shown with the focus on the field it
 * names, and a store updates the shared state, refreshes the records and figures and clears the
 * panel. The static helpers take the sheet as a parameter and need no AddLinePanel object;
 * writeTotal is handed to addline::add as a callback.
 */
#include "documents/addlinepanel.h"
#include "core/TFrm_shopmanage.h"
#include "documents/amountpanel.h"
#include "documents/productpanelwidgets.h"
#include "documents/tradingsheet.h"
#include "documents/tradingstate.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/combobox.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

AddLinePanel::AddLinePanel(TradingSheet *sheet) : QObject(sheet), m_sheet(sheet) {
  setObjectName(QStringLiteral("AddLinePanel"));
  QPushButton *add = sheet->widgets().add;
  TFrm_shopmanage *w = sheet->mainWindow();
  // The button click is wrapped in msg::guarded. The handler registered under the button's object
  // name plus "Click" calls addClick directly, without that wrapper.
  connect(add, &QPushButton::clicked, this, [this, w] { msg::guarded(w, [this] { addClick(); }); });
  w->registerHandler(add->objectName() + QLatin1String("Click"), [this] { addClick(); });
}

TradingState *AddLinePanel::state() const { return m_sheet->state(); }

addline::Entry AddLinePanel::readEntry(const TradingSheet *sheet) {
  const SheetWidgets &u = sheet->widgets();
  addline::Entry e;
  e.quantityCaption = u.quantityCaption->text();
  productpanel::readProduct(e, u.productClass, u.product, u.spec, u.code);
  // The date goes into the entry as text through numtext::dateText, like every other panel value.
  e.date = numtext::dateText(u.date->date());
  e.quantity = u.quantity->text();
  e.price = u.price->text();
  e.total = u.total->text();
  e.paid = u.paid->text();
  e.owed = u.owed->text();
  e.partner = u.partner->text();
  e.clerk = u.clerk->text();
  e.note = u.note->toPlainText();
  // paidChosen keeps its Entry default when the sheet has no AmountPanel child.
  if (const AmountPanel *a = AmountPanel::of(sheet))
    e.paidChosen = a->paidChosen();
  return e;
}

QWidget *AddLinePanel::field(const TradingSheet *sheet, addline::Field fld) {
  const SheetWidgets &u = sheet->widgets();
  // Class and name of the sales panel are labels the code fills in.
  const auto entry = [&u](QWidget *w) { return qobject_cast<QLabel *>(w) ? u.code : w; };
  using F = addline::Field;
  switch (fld) {
  case F::None: return nullptr;
  case F::ProductClass: return entry(u.productClass);
  case F::Product: return entry(u.product);
  case F::Spec: return u.spec;
  case F::Code: return u.code;
  case F::Date: return u.date;
  case F::Quantity: return u.quantity;
  case F::Price: return u.price;
  case F::Total: return u.total;
  case F::Paid: return u.paid;
  case F::Partner: return u.partner;
  case F::Clerk: return u.clerk;
  case F::Note: return u.note;
  }
  // Reached only for a Field value outside the listed cases.
  return nullptr;
}

void AddLinePanel::writeTotal(const TradingSheet *sheet, addline::Entry &e) {
  const SheetWidgets &u = sheet->widgets();
  // Setting the total can fire the AmountPanel's total change rule, which rewrites paid and owed.
  // The entry then takes those updated texts, so the add check continues with them.
  u.total->setText(e.total);
  e.paid = u.paid->text();
  e.owed = u.owed->text();
}

void AddLinePanel::showRefused(const TradingSheet *sheet, const addline::Result &r, QWidget *focus) {
  TFrm_shopmanage *w = sheet->mainWindow();
  switch (r.box) {
  case addline::Result::Box::Info: msg::info(w, r.message); break;
  case addline::Result::Box::Plain: msg::plain(w, r.message); break;
  case addline::Result::Box::Error: msg::error(w, r.message); break;
  }
  // The focus moves before the corrected texts are written, so those writes land with the named
  // field already focused.
  if (focus)
    focus->setFocus(Qt::OtherFocusReason);
  const SheetWidgets &u = sheet->widgets();
  // The debt read by the check first: the paid field written next shows it.
  if (r.yyqk)
    sheet->state()->yyqk = *r.yyqk;
  if (r.total)
    u.total->setText(*r.total);
  if (r.paid)
    u.paid->setText(*r.paid);
  // The code is emptied through productpanel::setFieldText rather than a call on a specific widget
  // type.
  if (r.clearCode)
    productpanel::setFieldText(u.code, QString());
}

void AddLinePanel::addClick() {
  const TradingState *st = state();
  TFrm_shopmanage *w = m_sheet->mainWindow();
  addline::Context c;
  c.side = m_sheet->side();
  c.mode = m_sheet->mode();
  c.fkcflag = st->fkcflag;
  c.ggyhright = w->rights().ggyhright;
  c.ggrqright = w->rights().ggrqright;
  c.dqyhm = w->dqyhm();
  // Today is taken once per click, so every date check inside addline::add compares against the
  // same day.
  c.today = QDate::currentDate();
  // addline::add calls this back when its rules fill in a total. The panel's own change handlers
  // then recompute paid and owed before the entry carries on.
  c.totalWritten = [this](addline::Entry &e) { writeTotal(m_sheet, e); };
  const addline::Result r = addline::add(readEntry(m_sheet), c);
  switch (r.kind) {
  case addline::Result::Kind::AskReturnMode:
    // Yes hands over to the sheet's return-mode click. No clears the product and amounts through
    // resetPanel.
    if (msg::question(w, r.message))
      m_sheet->returnModeClick();
    else
      resetPanel();
    return;
  case addline::Result::Kind::Refused:
    refused(r);
    return;
  case addline::Result::Kind::Stored:
    stored(r);
    return;
  }
}

void AddLinePanel::refused(const addline::Result &r) { showRefused(m_sheet, r, field(m_sheet, r.focus)); }

void AddLinePanel::stored(const addline::Result &r) {
  TFrm_shopmanage *w = m_sheet->mainWindow();
  msg::info(w, r.message);
  TradingState *st = state();
  // 2 for purchase and 1 for sales, the same codes the Peotype column holds for partners.
  st->curpeotype = m_sheet->side() == Side::Purchase ? 2 : 1;
  // Without a debt in the result, the previous ljqk stays. yyqk is then set from it, so both hold
  // the same value after a store.
  st->ljqk = r.ljqk.value_or(st->ljqk);
  st->yyqk = st->ljqk;
  // A line loaded before is no longer the one on the panel.
  st->curid.clear();
  // The line is stored whatever becomes of the list: the panel is cleared
  // either way, so the same line is not added twice.
  msg::guarded(w, [this, &r] { m_sheet->refreshRecords({r.lineId}); });
  m_sheet->clearEntryPanel();
  // The stock still shown is the added product's, now changed.
  msg::guarded(w, [this] { m_sheet->refreshFigures(); });
}

void AddLinePanel::resetPanel() {
  const SheetWidgets &u = m_sheet->widgets();
  if (m_sheet->side() == Side::Purchase) {
    // The purchase panel lets the whole product, its query fields and the
    // supplier go.
    for (QWidget *c : {u.productClass, u.product, static_cast<QWidget *>(u.spec), u.code,
                       static_cast<QWidget *>(u.queryClass), static_cast<QWidget *>(u.queryName),
                       static_cast<QWidget *>(u.querySpec), static_cast<QWidget *>(u.partner)})
      productpanel::setFieldText(c, QString());
  } else {
    // Sales clears only the four product fields; the partner stays.
    for (QWidget *c : {u.productClass, u.product, u.code, static_cast<QWidget *>(u.spec)})
      productpanel::setFieldText(c, QString());
  }
  u.price->clear();
  u.total->clear();
  u.paid->clear();
  // Owed gets the sheet's empty text rather than a blank.
  productpanel::setFieldText(u.owed, m_sheet->emptyOwed());
  u.note->clear();
  // Quantity starts at 1 and stock at 0. These writes can run the AmountPanel change rules just
  // like typed text.
  u.quantity->setText(QStringLiteral("1"));
  u.date->setDateTime(QDateTime::currentDateTime());
  u.stock->setText(QStringLiteral("0"));
  u.debt->clear();
  m_sheet->setEntryCaptions(false, QStringLiteral("已付金额"), QStringLiteral("欠款金额"));
  // The panel no longer shows the line loaded (a return, now under the
  // trade words): 修改 must not write it over that line.
  state()->curid.clear();
}
