/*
 * Runs the staff commission statement. Each show restores the base, ratio and period from the Sys
 * ini section and computes the statement at once. RBYGTCSJDClick shows the date controls of the
 * chosen period and fills them. BtsureClick stores the choices, builds a query from the controls
 * through commission::statement, loads all rows into DBYGTC, titles the columns with the period
 * text and adds footer sums. BTYGTCClick is the main window's entry: it resets the trading modes,
 * checks the right, makes the dialog once and passes the export right before each modal run.
 */
#include "accounts/TFrmYGTC.h"
#include "accounts/gridoutput.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/TFrmKCDD.h"
#include "documents/periodfilter.h"
#include "documents/tradingstate.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/widgets/buttongroup.h"
#include "ui_TFrmYGTC.h"

#include <QDateEdit>
#include <QShortcut>

namespace {

// The ini section of the three stored choices.
const QString kSys = QStringLiteral("Sys");

} // namespace

TFrmYGTC::TFrmYGTC(TFrm_shopmanage *w) : QDialog(w), ui(std::make_unique<Ui::TFrmYGTC>()), m_w(w) {
  ui->setupUi(this);
  bindWidgets();
  // The ids these assign are cast directly to commission::Base and commission::Period in query().
  numberButtons(RBYGTC);
  numberButtons(RBYGTCSJD);
  // A range ends today until the user picks another day: an unset end
  // (2000-01-01) would find nothing in the last 30 days.
  for (QDateEdit *d : {com_seldayYGLR, DateEditFromYGLR, DateEditToYGLR})
    d->setDate(QDate::currentDate());

  // Picking a base only moves the focus to the ratio; BTCSTC or Enter recomputes.
  connect(RBYGTC, &QButtonGroup::idClicked, this, [this] { EdYGTCBL->setFocus(); });
  connect(RBYGTCSJD, &QButtonGroup::idClicked, this, [this] { RBYGTCSJDClick(); });
  connect(BTCSTC, &QPushButton::clicked, this, [this] { BtsureClick(); });
  connect(EXCYGlr, &QPushButton::clicked, this, [this] { EXCYGlrClick(); });
  connect(BTPrintYGLR, &QPushButton::clicked, this, [this] { BTPrintYGLRClick(); });
  connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
  // Enter runs the computation from any box and from the list (the default
  // button; a focused button takes Enter itself, as everywhere in the
  // program), Esc closes (QDialog's own key).
  connect(EdYGTCBL, &QLineEdit::returnPressed, BTCSTC, &QPushButton::click);
  // F8 and F9 click the buttons, so the export right check still applies.
  auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(f8, &QShortcut::activated, EXCYGlr, &QPushButton::click);
  auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  connect(f9, &QShortcut::activated, BTPrintYGLR, &QPushButton::click);
}

TFrmYGTC::~TFrmYGTC() = default;

void TFrmYGTC::bindWidgets() {
  RBYGTC = ui->RBYGTC;
  RBYGTCSJD = ui->RBYGTCSJD;
  LABQXZYGLR = ui->LABQXZYGLR;
  com_seldayYGLR = ui->com_seldayYGLR;
  com_seltimeYGLR = ui->com_seltimeYGLR;
  xspanYGlr = ui->xspanYGlr;
  cbbcomyearYGLR = ui->cbbcomyearYGLR;
  PnlAsjdYGlr = ui->PnlAsjdYGlr;
  DateEditFromYGLR = ui->DateEditFromYGLR;
  DateEditToYGLR = ui->DateEditToYGLR;
  EdYGTCBL = ui->EdYGTCBL;
  GBTCB = ui->GBTCB;
  DBYGTC = ui->DBYGTC;
  BTCSTC = ui->BTCSTC;
  EXCYGlr = ui->EXCYGlr;
  BTPrintYGLR = ui->BTPrintYGLR;
  spSkinButton2 = ui->spSkinButton2;
}

TFrmYGTC *TFrmYGTC::of(const TFrm_shopmanage *w) {
  // Matches by type alone, returning the first direct TFrmYGTC child of the window.
  return w ? w->findChild<TFrmYGTC *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TFrmYGTC::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  IniFile &ini = m_w->sysini();
  auto check = [](QButtonGroup *g, int id) {
    if (QAbstractButton *b = g->button(id))
      b->setChecked(true);
  };
  // Restores the base (default 0), the ratio (default 0.05) and the period (default 1); an id with
  // no button leaves its group as it was.
  check(RBYGTC, ini.readInteger(kSys, QStringLiteral("RBYGTC"), 0));
  EdYGTCBL->setText(ini.readString(kSys, QStringLiteral("EdYGTCBL"), QStringLiteral("0.05")));
  check(RBYGTCSJD, ini.readInteger(kSys, QStringLiteral("RBYGTCSJD"), 1));
  // Called directly because setChecked emits no idClicked; BtsureClick then recomputes on every
  // show.
  RBYGTCSJDClick();
  BtsureClick();
}

void TFrmYGTC::RBYGTCSJDClick() {
  BTCSTC->setFocus();
  const QDate today = QDate::currentDate();
  // Period ids are 0 for a day, 1 for a month with a year box, 2 for a year and 3 for a date
  // range. The hint label is hidden only for commission::Period::All.
  const int kind = RBYGTCSJD->checkedId();
  LABQXZYGLR->setVisible(kind != int(commission::Period::All));
  com_seldayYGLR->setVisible(kind == 0);
  com_seltimeYGLR->setVisible(kind == 1 || kind == 2);
  xspanYGlr->setVisible(kind == 1);
  PnlAsjdYGlr->setVisible(kind == 3);
  msg::guarded(this, [&] {
    switch (kind) {
    case 0:
      com_seldayYGLR->setDate(today);
      break;
    case 1:
      com_seltimeYGLR->clear();
      // The month list is rebuilt each time, and the current month and year are preset.
      for (int m = 1; m <= 12; ++m)
        com_seltimeYGLR->addItem(QString::number(m));
      com_seltimeYGLR->setEditText(QString::number(today.month()));
      cbbcomyearYGLR->clear();
      cbbcomyearYGLR->addItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
      cbbcomyearYGLR->setEditText(QString::number(today.year()));
      break;
    case 2:
      com_seltimeYGLR->clear();
      com_seltimeYGLR->addItems(periodfilter::years(periodfilter::YearsOf::Sales));
      com_seltimeYGLR->setEditText(QString::number(today.year()));
      break;
    case 3:
      // Only the start moves back 30 days; the end keeps its date.
      DateEditFromYGLR->setDate(today.addDays(-30));
      break;
    default:
      break;
    }
  });
}

commission::Query TFrmYGTC::query() const {
  commission::Query q;
  // An unchecked group (-1) falls back to id 0.
  q.base = commission::Base(qMax(0, RBYGTC->checkedId()));
  q.period = commission::Period(qMax(0, RBYGTCSJD->checkedId()));
  q.ratio = EdYGTCBL->text();
  q.day = com_seldayYGLR->date();
  if (q.period == commission::Period::Month) {
    q.month = com_seltimeYGLR->currentText();
    q.year = cbbcomyearYGLR->currentText();
  } else {
    // For every period except a month, com_seltimeYGLR holds the year, even while it is hidden.
    q.year = com_seltimeYGLR->currentText();
  }
  q.from = DateEditFromYGLR->date();
  q.to = DateEditToYGLR->date();
  return q;
}

void TFrmYGTC::BtsureClick() {
  // The choices are kept first, so a bad ratio stays stored until corrected.
  IniFile &ini = m_w->sysini();
  {
    IniFile::Batch batch(ini); // one save, one message when it fails
    ini.writeInteger(kSys, QStringLiteral("RBYGTC"), qMax(0, RBYGTC->checkedId()));
    ini.writeString(kSys, QStringLiteral("EdYGTCBL"), EdYGTCBL->text());
    ini.writeInteger(kSys, QStringLiteral("RBYGTCSJD"), qMax(0, RBYGTCSJD->checkedId()));
  }
  // Emptied first, so a statement that fails leaves the grid blank.
  DBYGTC->clear();
  msg::guarded(this, [this] {
    const commission::Query q = query();
    const commission::Statement st = commission::statement(q);
    // A year, a range or all time of a large shop: under the wait box.
    const LongWork::Run wait(this, q.period >= commission::Period::Year && manyLines());
    wait.progress(0, 1);
    DBYGTC->setQuery(st.sql, st.binds);
    // All rows are fetched, so the row count below covers the whole result.
    DBYGTC->fetchAll();
    wait.progress(1, 1);
    const QString t = st.periodtext;
    GBTCB->setTitle(commission::listTitle(t));
    for (const QString &f : DBYGTC->fields())
      DBYGTC->setTitle(f, commission::columnTitle(f, t, q.base));
    if (DBYGTC->model()->rowCount() > 0) {
      DBYGTC->setFooterText(QStringLiteral("员工"), QStringLiteral("合计"));
      const QStringList sums{QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"),
                             QStringLiteral("已付金额合计"), QStringLiteral("员工利润"), QStringLiteral("还款金额")};
      for (const QString &f : sums) {
        // The last field, 还款金额, gets a footer sum with no format and keeps its display format; the
        // other four show #0.## in the footer and in the cells.
        DBYGTC->setFooterSum(f, f == sums.last() ? QString() : QStringLiteral("#0.##"));
        DBYGTC->setFooterAlignment(f, Qt::AlignLeft | Qt::AlignVCenter);
        if (f != sums.last())
          DBYGTC->setDisplayFormat(f, QStringLiteral("#0.##"));
      }
      DBYGTC->setSortMarker(QStringLiteral("已付金额合计"), DataGrid::Marker::Down);
    }
    // The titles carry the period ("12月员工业绩(利润)").
    gridlayouts::fitColumns(DBYGTC);
  });
}

void TFrmYGTC::EXCYGlrClick() {
  // A true DCexcelright refuses the export; BTYGTCClick copies the flag from the rights on every
  // opening.
  if (DCexcelright) {
    msg::info(this, QStringLiteral("对不起，您无此权限"));
    return;
  }
  exportShownGrid(DBYGTC, GBTCB->title());
}

void TFrmYGTC::BTPrintYGLRClick() { previewDatedGrid(DBYGTC, GBTCB->title(), this); }

void BTYGTCClick(TFrm_shopmanage *w) {
  if (Navigation *n = Navigation::of(w))
    n->setHint(QStringLiteral("界面导航--可按不同的提成方式来统计各员工的销售提成"));
  TradingState *st = TradingState::of(w);
  // Both modes are reset before the right check, so they are cleared even when the opening is
  // refused.
  st->cgmode = 0;
  st->xsmode = 0;
  if (!w->rights().splrright) {
    msg::info(w, QStringLiteral("对不起，您无此权限"));
    return;
  }
  TFrmYGTC *d = TFrmYGTC::of(w);
  // Made once per main window and reused afterwards.
  if (!d)
    d = new TFrmYGTC(w);
  d->DCexcelright = w->rights().DCexcelright;
  Navigation::runModal(d);
}

void installCommission(TFrm_shopmanage *w) {
  // Registers the entry under its handler name, run under the window's guard.
  w->registerHandler(QStringLiteral("BTYGTCClick"), [w] { msg::guarded(w, [w] { BTYGTCClick(w); }); });
}
