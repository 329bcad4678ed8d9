#include "accounts/TFrmYGTC.h"
#include "accounts/OLEExpExcel.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/periodfilter.h"
#include "documents/tradingstate.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/fieldlabel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString kSys = QStringLiteral("Sys");

QButtonGroup *radioGroup(QWidget *parent, QBoxLayout *into, const char *name, const QString &label,
                         const QStringList &items) {
  auto *box = new QGroupBox(label, parent);
  box->setObjectName(QString::fromLatin1(name));
  auto *lay = new QHBoxLayout(box);
  auto *g = new QButtonGroup(box);
  g->setObjectName(QString::fromLatin1(name));
  for (int i = 0; i < items.size(); ++i) {
    auto *r = new QRadioButton(items[i], box);
    lay->addWidget(r);
    g->addButton(r, i);
  }
  into->addWidget(box);
  return g;
}

QPushButton *button(QWidget *parent, QBoxLayout *into, const char *name, const QString &text) {
  auto *b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  into->addWidget(b);
  return b;
}

QDateEdit *dateBox(QWidget *parent, const char *name) {
  auto *d = new QDateEdit(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

} // namespace

TFrmYGTC::TFrmYGTC(TFrm_shopmanage *w) : QDialog(w), m_w(w) {
  setObjectName(QStringLiteral("TFrmYGTC"));
  setWindowTitle(QStringLiteral("员工提成"));
  resize(900, 600);
  auto *top = new QVBoxLayout(this);
  RBYGTC = radioGroup(this, top, "RBYGTC", QStringLiteral("选择员工提成方式："), commission::baseCaptions());
  RBYGTCSJD =
      radioGroup(this, top, "RBYGTCSJD", QStringLiteral("选择要统计提成的时间段："), commission::periodCaptions());

  auto *row = new QHBoxLayout;
  top->addLayout(row);
  LABQXZYGLR = new QLabel(QStringLiteral("    请选择"), this);
  LABQXZYGLR->setObjectName(QStringLiteral("LABQXZYGLR"));
  row->addWidget(LABQXZYGLR);
  com_seldayYGLR = dateBox(this, "com_seldayYGLR");
  LABQXZYGLR->setBuddy(com_seldayYGLR);
  row->addWidget(com_seldayYGLR);
  com_seltimeYGLR = new QComboBox(this);
  com_seltimeYGLR->setObjectName(QStringLiteral("com_seltimeYGLR"));
  com_seltimeYGLR->setEditable(true);
  com_seltimeYGLR->hide();
  row->addWidget(com_seltimeYGLR);
  xspanYGlr = new QWidget(this);
  xspanYGlr->setObjectName(QStringLiteral("xspanYGlr"));
  {
    auto *l = new QHBoxLayout(xspanYGlr);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(fieldLabel(QStringLiteral("月"), com_seltimeYGLR, xspanYGlr));
    cbbcomyearYGLR = new QComboBox(xspanYGlr);
    cbbcomyearYGLR->setObjectName(QStringLiteral("cbbcomyearYGLR"));
    cbbcomyearYGLR->setEditable(true);
    l->addWidget(cbbcomyearYGLR);
    l->addWidget(fieldLabel(QStringLiteral("年"), cbbcomyearYGLR, xspanYGlr));
  }
  xspanYGlr->hide();
  row->addWidget(xspanYGlr);
  PnlAsjdYGlr = new QWidget(this);
  PnlAsjdYGlr->setObjectName(QStringLiteral("PnlAsjdYGlr"));
  {
    auto *l = new QHBoxLayout(PnlAsjdYGlr);
    l->setContentsMargins(0, 0, 0, 0);
    DateEditFromYGLR = dateBox(PnlAsjdYGlr, "DateEditFromYGLR");
    DateEditToYGLR = dateBox(PnlAsjdYGlr, "DateEditToYGLR");
    l->addWidget(fieldLabel(QStringLiteral("从"), DateEditFromYGLR, PnlAsjdYGlr));
    l->addWidget(DateEditFromYGLR);
    l->addWidget(fieldLabel(QStringLiteral("至"), DateEditToYGLR, PnlAsjdYGlr));
    l->addWidget(DateEditToYGLR);
  }
  PnlAsjdYGlr->hide();
  row->addWidget(PnlAsjdYGlr);
  EdYGTCBL = new QLineEdit(QStringLiteral("0.05"), this);
  EdYGTCBL->setObjectName(QStringLiteral("EdYGTCBL"));
  EdYGTCBL->setMaxLength(10);
  row->addWidget(fieldLabel(QStringLiteral("提成比例"), EdYGTCBL, this));
  row->addWidget(EdYGTCBL);
  row->addWidget(fieldLabel(QStringLiteral("如输入\"0.05\" 则按%5的比例进行提成"), EdYGTCBL, this));
  row->addStretch();

  GBTCB = new QGroupBox(QStringLiteral("员工销售业绩提成表"), this);
  GBTCB->setObjectName(QStringLiteral("GBTCB"));
  auto *gl = new QVBoxLayout(GBTCB);
  DBYGTC = new DataGrid(GBTCB);
  DBYGTC->setObjectName(QStringLiteral("DBYGTC"));
  DBYGTC->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  DBYGTC->setSelectionMode(QAbstractItemView::ExtendedSelection);
  gl->addWidget(DBYGTC);
  top->addWidget(GBTCB, 1);

  auto *buttons = new QHBoxLayout;
  top->addLayout(buttons);
  buttons->addStretch();
  BTCSTC = button(this, buttons, "BTCSTC", QStringLiteral("产生提成(Enter)"));
  BTCSTC->setDefault(true);
  EXCYGlr = button(this, buttons, "EXCYGlr", QStringLiteral("导出EXCEL(F8)"));
  BTPrintYGLR = button(this, buttons, "BTPrintYGLR", QStringLiteral("打印(F9)"));
  spSkinButton2 = button(this, buttons, "spSkinButton2", QStringLiteral("关闭(ESC)"));

  connect(RBYGTC, &QButtonGroup::idClicked, this, [this] { EdYGTCBL->setFocus(); });
  connect(RBYGTCSJD, &QButtonGroup::idClicked, this, [this] { RBYGTCSJDClick(); });
  connect(BTCSTC, &QPushButton::clicked, this, [this] { BtsureClick(); });
  connect(EXCYGlr, &QPushButton::clicked, this, [this] { EXCYGlrClick(); });
  connect(BTPrintYGLR, &QPushButton::clicked, this, [this] { BTPrintYGLRClick(); });
  connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
  // Enter runs the computation from any box (the default button), Esc
  // closes (QDialog's own key).
  connect(EdYGTCBL, &QLineEdit::returnPressed, BTCSTC, &QPushButton::click);
  auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(f8, &QShortcut::activated, EXCYGlr, &QPushButton::click);
  auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  connect(f9, &QShortcut::activated, BTPrintYGLR, &QPushButton::click);
}

TFrmYGTC *TFrmYGTC::of(const TFrm_shopmanage *w) {
  return w ? w->findChild<TFrmYGTC *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TFrmYGTC::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  IniFile &ini = m_w->sysini();
  auto check = [](QButtonGroup *g, int id) {
    if (QAbstractButton *b = g->button(id))
      b->setChecked(true);
  };
  check(RBYGTC, ini.readInteger(kSys, QStringLiteral("RBYGTC"), 0));
  EdYGTCBL->setText(ini.readString(kSys, QStringLiteral("EdYGTCBL"), QStringLiteral("0.05")));
  check(RBYGTCSJD, ini.readInteger(kSys, QStringLiteral("RBYGTCSJD"), 1));
  RBYGTCSJDClick();
  BtsureClick();
}

void TFrmYGTC::RBYGTCSJDClick() {
  BTCSTC->setFocus();
  const QDate today = QDate::currentDate();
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
      DateEditFromYGLR->setDate(today.addDays(-30));
      break;
    default:
      break;
    }
  });
}

commission::Query TFrmYGTC::query() const {
  commission::Query q;
  q.base = commission::Base(qMax(0, RBYGTC->checkedId()));
  q.period = commission::Period(qMax(0, RBYGTCSJD->checkedId()));
  q.ratio = EdYGTCBL->text();
  q.day = com_seldayYGLR->date();
  if (q.period == commission::Period::Month) {
    q.month = com_seltimeYGLR->currentText();
    q.year = cbbcomyearYGLR->currentText();
  } else {
    q.year = com_seltimeYGLR->currentText();
  }
  q.from = DateEditFromYGLR->date();
  q.to = DateEditToYGLR->date();
  return q;
}

void TFrmYGTC::BtsureClick() {
  // The choices are kept first, so a bad ratio stays stored until corrected.
  IniFile &ini = m_w->sysini();
  ini.writeInteger(kSys, QStringLiteral("RBYGTC"), qMax(0, RBYGTC->checkedId()));
  ini.writeString(kSys, QStringLiteral("EdYGTCBL"), EdYGTCBL->text());
  ini.writeInteger(kSys, QStringLiteral("RBYGTCSJD"), qMax(0, RBYGTCSJD->checkedId()));
  DBYGTC->clear();
  msg::guarded(this, [this] {
    const commission::Query q = query();
    const commission::Statement st = commission::statement(q);
    DBYGTC->setQuery(st.sql, st.binds);
    DBYGTC->fetchAll();
    const QString t = st.periodtext;
    GBTCB->setTitle(commission::listTitle(t));
    for (const QString &f : DBYGTC->fields())
      DBYGTC->setTitle(f, commission::columnTitle(f, t, q.base));
    if (DBYGTC->model()->rowCount() == 0)
      return;
    DBYGTC->setFooterText(QStringLiteral("员工"), QStringLiteral("合计"));
    const QStringList sums{QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"), QStringLiteral("已付金额合计"),
                           QStringLiteral("员工利润"), QStringLiteral("还款金额")};
    for (const QString &f : sums) {
      DBYGTC->setFooterSum(f, f == sums.last() ? QString() : QStringLiteral("#0.##"));
      DBYGTC->setFooterAlignment(f, Qt::AlignLeft | Qt::AlignVCenter);
      if (f != sums.last())
        DBYGTC->setDisplayFormat(f, QStringLiteral("#0.##"));
    }
    DBYGTC->setSortMarker(QStringLiteral("已付金额合计"), DataGrid::Marker::Down);
  });
}

void TFrmYGTC::EXCYGlrClick() {
  if (DCexcelright) {
    msg::info(this, QStringLiteral("对不起，您无此权限"));
    return;
  }
  QList<int> columns;
  for (const DataGrid::ColumnInfo &c : DBYGTC->visibleColumns())
    columns << DBYGTC->fields().indexOf(c.field);
  TOLEExcel x;
  x.CreateExcelApp();
  x.setVisible(true);
  x.Title = {GBTCB->title()};
  x.ExportDBGridEh(DBYGTC->model(), columns);
}

void TFrmYGTC::BTPrintYGLRClick() {
  GridPrintSettings s;
  s.title = GBTCB->title();
  s.pageHeaderFontSize = 12;
  s.afterGridText = QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  GridPrinter(DataGridPrintSource(*DBYGTC), s).showPreview(this);
}

void BTYGTCClick(TFrm_shopmanage *w) {
  if (Navigation *n = Navigation::of(w))
    n->setHint(QStringLiteral("界面导航--可按不同的提成方式来统计各员工的销售提成"));
  TradingState *st = TradingState::of(w);
  st->cgmode = 0;
  st->xsmode = 0;
  if (!w->rights().splrright) {
    msg::info(w, QStringLiteral("对不起，您无此权限"));
    return;
  }
  TFrmYGTC *d = TFrmYGTC::of(w);
  if (!d)
    d = new TFrmYGTC(w);
  d->DCexcelright = w->rights().DCexcelright;
  Navigation::runModal(d);
}

void installCommission(TFrm_shopmanage *w) {
  w->registerHandler(QStringLiteral("BTYGTCClick"), [w] { msg::guarded(w, [w] { BTYGTCClick(w); }); });
}
