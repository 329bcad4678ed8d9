#include "documents/querypanel.h"
#include "core/TFrm_shopmanage.h"
#include "core/rights.h"
#include "documents/cgsheet.h"
#include "documents/modifypanel.h"
#include "documents/productlookup.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "ui_CgSheet.h"
#include "ui_XsSheet.h"

#include <QApplication>

using querylists::PeriodKind;

QueryPanel::QueryPanel(QWidget *sheet, TFrm_shopmanage *w, Side side, const Widgets &ui)
    : QObject(sheet), m_w(w), m_side(side), m_ui(ui) {
  setObjectName(QStringLiteral("QueryPanel"));
  const auto guarded = [this](auto fn) {
    return [this, fn] { msg::guarded(m_w, [this, fn] { (this->*fn)(); }); };
  };
  for (int i = 0; i < 5; ++i)
    connect(ui.kinds[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on)
        msg::guarded(m_w, [this, i] { timeTypeClick(PeriodKind(i)); });
    });
  connect(ui.cls, &ComboBox::click, this, guarded(&QueryPanel::classClick));
  connect(ui.name, &ComboBox::click, this, guarded(&QueryPanel::nameClick));
  connect(ui.spec, &ComboBox::click, this, guarded(&QueryPanel::specClick));
  connect(ui.code, &ComboBox::change, this, guarded(&QueryPanel::codeChange));
  connect(ui.find, &QPushButton::clicked, this, guarded(&QueryPanel::findClick));
  connect(ui.cancel, &QPushButton::clicked, this, guarded(&QueryPanel::cancelClick));

}

// --- period ----------------------------------------------------------------------

void QueryPanel::timeTypeClick(PeriodKind kind) {
  const Widgets &u = m_ui;
  const QDate today = QDate::currentDate();
  u.pick->setVisible(kind != PeriodKind::All);
  u.day->setVisible(kind == PeriodKind::Day);
  u.seltime->setVisible(kind == PeriodKind::Month || kind == PeriodKind::Year);
  u.yearPanel->setVisible(kind == PeriodKind::Month);
  u.rangePanel->setVisible(kind == PeriodKind::Range);
  switch (kind) {
  case PeriodKind::Day: u.day->setDate(today); break;
  case PeriodKind::Month: {
    QStringList months;
    for (int m = 1; m <= 12; ++m)
      months << QString::number(m);
    u.seltime->setItems(months);
    u.seltime->setText(QString::number(today.month()));
    u.year->setItems(querylists::monthKindYears());
    u.year->setText(QString::number(today.year()));
    break;
  }
  case PeriodKind::Year:
    u.seltime->setItems(querylists::yearKindYears(m_side));
    u.seltime->setText(QString::number(today.year()));
    break;
  case PeriodKind::Range: u.from->setDate(today.addDays(-30)); break;
  case PeriodKind::All: break;
  }
}

// --- product cascade ------------------------------------------------------------

void QueryPanel::classClick() {
  const Widgets &u = m_ui;
  for (ComboBox *c : {u.name, u.spec, u.code}) {
    c->setText(QString());
    c->clear();
  }
  u.name->setItems(productlookup::nameList(u.cls->text()));
}

void QueryPanel::nameClick() {
  const Widgets &u = m_ui;
  u.spec->setText(QString());
  u.code->setText(QString());
  const QStringList specs = productlookup::specList(u.cls->text(), u.name->text());
  u.spec->setItems(specs);
  // A product without specifications goes straight on to its codes.
  if (specs.size() == 1 && specs.first().isEmpty()) {
    specClick();
    u.code->setText(QString());
  }
}

void QueryPanel::specClick() {
  const Widgets &u = m_ui;
  u.code->setItems(productlookup::codeList(u.cls->text(), u.name->text(), u.spec->text()));
  u.code->setItemIndex(0);
}

void QueryPanel::codeChange() {
  const Widgets &u = m_ui;
  const QString code = u.code->text();
  if (code.isEmpty())
    return;
  const querylists::CodeProduct p = querylists::productOfCode(code);
  if (!p.found)
    return;
  if (u.cls->text() == p.cls && u.name->text() == p.name && u.spec->text() == p.spec)
    return;
  u.cls->setText(p.cls);
  u.name->setText(p.name);
  if (u.spec->indexOf(p.spec) >= 0)
    return;
  u.spec->setText(p.spec);
  u.name->setItems(productlookup::nameList(p.cls));
  u.spec->setItems(productlookup::specList(p.cls, p.name));
}

// --- query ------------------------------------------------------------------------

querylists::Query QueryPanel::query() const {
  const Widgets &u = m_ui;
  querylists::Query q;
  q.side = m_side;
  q.mode = mode() == 2 ? 2 : 1;
  q.tradesOnly = u.tradesOnly->isChecked();
  q.owedOnly = u.owed->isChecked();
  q.ownOnly = m_w->rights().Nockqtyhright;
  q.dqyhm = m_w->dqyhm();
  q.cls = u.cls->text();
  q.name = u.name->text();
  q.spec = u.spec->text();
  q.code = u.code->text();
  q.number = u.number->text();
  q.partner = u.partner->text();
  q.clerk = u.clerk->text();
  q.note = u.note->toPlainText();
  for (int i = 0; i < 5; ++i)
    if (u.kinds[i]->isChecked())
      q.period = PeriodKind(i);
  q.day = u.day->date();
  if (q.period == PeriodKind::Month) {
    q.month = u.seltime->text();
    q.year = u.year->text();
  } else {
    q.year = u.seltime->text();
  }
  q.from = u.from->date();
  q.to = u.to->date();
  return q;
}

void QueryPanel::findClick() { showList(querylists::queryStatement(query())); }

void QueryPanel::cancelClick() {
  m_ui.panel->hide();
  m_ui.grid->setFocus(Qt::OtherFocusReason);
}

// --- purchase -------------------------------------------------------------------

PurchaseQueryPanel::PurchaseQueryPanel(CgSheet *sheet)
    : QueryPanel(sheet, sheet->mainWindow(), Side::Purchase,
                 [f = sheet->form(), sheet] {
                   return Widgets{f->Panel_find1,
                                  {f->RB_SeltimeType1_0, f->RB_SeltimeType1_1, f->RB_SeltimeType1_2,
                                   f->RB_SeltimeType1_3, f->RB_SeltimeType1_4},
                                  f->spSkinLabel29,
                                  f->com_selday1,
                                  f->com_seltime1,
                                  f->cgpansely,
                                  f->cgcbbcomyear,
                                  f->PnlAsjdCxJH,
                                  f->DateEditFromJH,
                                  f->DateEditToJH,
                                  f->Com_productClass1,
                                  f->Com_product1,
                                  f->Com_model1,
                                  f->Com_number1,
                                  f->edcgdjh,
                                  f->Com_Ghs1,
                                  f->Com_jhr1,
                                  f->BZCG,
                                  f->RBCGQK,
                                  f->RGJJH,
                                  f->But_find1,
                                  f->spSkinButton1,
                                  sheet->DBGridEh1()};
                 }()),
      m_sheet(sheet) {
  connect(sheet->form()->Button_find, &QPushButton::clicked, this,
          [this] { msg::guarded(mainWindow(), [this] { Button_findClick(); }); });
  TFrm_shopmanage *w = sheet->mainWindow();
  w->registerHandler(QStringLiteral("Button_findClick"), [this] { Button_findClick(); });
  w->registerHandler(QStringLiteral("But_find1Click"), [this] { findClick(); });
  w->registerHandler(QStringLiteral("spSkinButton1Click"), [this] { cancelClick(); });
}

void PurchaseQueryPanel::Button_findClick() {
  Ui::CgSheet *f = m_sheet->form();
  if (f->Panel_find1->isVisibleTo(m_sheet))
    return;
  TFrm_shopmanage *w = mainWindow();
  f->Com_Ghs1->clear();
  f->Com_Ghs1->addItems(querylists::querySuppliers());
  f->Com_jhr1->clear();
  f->Com_jhr1->addItems(sheetinit::clerkNames());
  if (w->rights().Nockqtyhright) {
    f->Com_jhr1->setText(w->dqyhm());
    f->Com_jhr1->setEnabled(false);
  }
  f->Com_productClass1->clear();
  f->Com_productClass1->addItems(sheetinit::purchaseClasses());
  f->Panel_find1->show();
  f->But_find1->setFocus(Qt::OtherFocusReason);
}

void PurchaseQueryPanel::showAll() { m_sheet->But_findall1Click(); }

int PurchaseQueryPanel::mode() const { return m_sheet->state()->cgmode; }

void PurchaseQueryPanel::showList(const ListStatement &s) {
  m_sheet->showList(s, querylists::queryCaption(), querylists::queryCaption());
}

// --- sales ----------------------------------------------------------------------

SalesQueryPanel::SalesQueryPanel(XsSheet *sheet)
    : QueryPanel(sheet, sheet->mainWindow(), Side::Sales,
                 [f = sheet->form(), sheet] {
                   return Widgets{f->Panel_find,
                                  {f->RB_SeltimeType_0, f->RB_SeltimeType_1, f->RB_SeltimeType_2, f->RB_SeltimeType_3,
                                   f->RB_SeltimeType_4},
                                  f->spSkinLabel24,
                                  f->com_selday,
                                  f->com_seltime,
                                  f->xspansely,
                                  f->xscbbcomyear,
                                  f->PnlAsjdCxCH,
                                  f->DateEditFromCH,
                                  f->DateEditToCH,
                                  f->Com_productClass2,
                                  f->Com_product2,
                                  f->Com_model2,
                                  f->Com_number2,
                                  f->eddjh,
                                  f->Com_Kh1,
                                  f->Com_chr1,
                                  f->BZXS,
                                  f->RBQK,
                                  f->RGJCH,
                                  f->But_find,
                                  f->But_findcancel,
                                  sheet->DBGridEh2()};
                 }()),
      m_sheet(sheet) {
  const auto all = [this] { msg::guarded(mainWindow(), [this] { showAll(); }); };
  connect(sheet->form()->But_findall, &QToolButton::clicked, this, all);
  connect(sheet->form()->spSkinButton5, &QPushButton::clicked, this, all);
  TFrm_shopmanage *w = sheet->mainWindow();
  w->registerHandler(QStringLiteral("But_findClick"), [this] { findClick(); });
  w->registerHandler(QStringLiteral("But_findcancelClick"), [this] { cancelClick(); });
  w->registerHandler(QStringLiteral("But_findallClick"), [this] { showAll(); });
}

void SalesQueryPanel::openPanel() {
  if (auto *p = m_sheet->findChild<SalesModifyPanel *>())
    p->cButton_findClick();
}

void SalesQueryPanel::showAll() { m_sheet->loadxsrecords(QStringLiteral("0"), QStringLiteral("0")); }

int SalesQueryPanel::mode() const { return m_sheet->state()->xsmode; }

void SalesQueryPanel::showList(const ListStatement &s) {
  m_sheet->showList(s, querylists::queryCaption(), querylists::queryCaption());
}
