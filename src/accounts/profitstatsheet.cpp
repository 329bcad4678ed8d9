#include "accounts/profitstatsheet.h"

#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/Tfpreview.h"
#include "documents/periodfilter.h"
#include "documents/printing.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/report/datalink.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/fieldlabel.h"
#include "platform/widgets/scrollcontent.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <span>

using namespace profitstats;

namespace {

QPushButton *button(QWidget *parent, const QString &name, const QString &text) {
  auto *b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

ComboBox *combo(QWidget *parent, const QString &name) {
  auto *c = new ComboBox(parent);
  c->setObjectName(name);
  return c;
}

QDateEdit *dateEdit(QWidget *parent, const QString &name) {
  auto *d = new QDateEdit(QDate::currentDate(), parent);
  d->setObjectName(name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

} // namespace

// --- the wait box ------------------------------------------------------------------

TFrmKCDD::TFrmKCDD(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TFrmKCDD"));
  setWindowTitle(QStringLiteral("提醒"));
  setModal(false);
  auto *panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("paldd"));
  auto *label = new QLabel(QStringLiteral("正在计算中，请等待......."), panel);
  label->setObjectName(QStringLiteral("labdd"));
  // The steps of a long run (the totals, then the lines behind the first row).
  m_bar = new QProgressBar(panel);
  m_bar->setObjectName(QStringLiteral("pbdd"));
  m_bar->setRange(0, 1);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  auto *pl = new QVBoxLayout(panel);
  pl->addWidget(label);
  pl->addWidget(m_bar);
  auto *l = new QVBoxLayout(this);
  l->addWidget(panel);
}

void TFrmKCDD::setProgress(int done, int total) {
  m_bar->setRange(0, std::max(1, total));
  m_bar->setValue(done);
  if (isVisible())
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TFrmKCDD::progress() const { return m_bar->value(); }

TFrmKCDD *TFrmKCDD::of(TFrm_shopmanage *w) {
  if (auto *box = w->findChild<TFrmKCDD *>(QString(), Qt::FindDirectChildrenOnly))
    return box;
  return new TFrmKCDD(w);
}

// --- the sheet -----------------------------------------------------------------------

ProfitSheet::ProfitSheet(By by, TFrm_shopmanage *w, QWidget *parent) : QWidget(parent), m_by(by), m_w(w) {
  setObjectName(name("TabSheetKHLR", "TabSheetYGLR"));
  build();
  registerHandlers();
}

QString ProfitSheet::name(const char *customer, const char *staff) const {
  return QString::fromUtf8(m_by == By::Customer ? customer : staff);
}

void ProfitSheet::build() {
  const bool cust = m_by == By::Customer;
  auto *top = new QGroupBox(cust ? QStringLiteral("客户利润") : QStringLiteral("员工销售业绩"), this);
  top->setObjectName(name("spSkinGroupBox23", "spSkinGroupBox24"));
  auto *hint = new QLabel(cust ? QStringLiteral("操作提示：点以下行开头的加号“+”可看到该客户的详细销售记录")
                               : QStringLiteral("操作提示：点以下行开头的加号“+”可看到该员工的详细销售记录"),
                          top);
  hint->setObjectName(name("Label30", "Label34"));
  m_label = new QLabel(cust ? QStringLiteral("客户利润") : QStringLiteral("员工业绩(利润)"), top);
  m_label->setObjectName(name("LabKHLR", "LabYGLR"));
  m_findButton = button(top, name("BTFindKHLR", "BTFindYGLR"), QStringLiteral("查询(F5)"));
  auto *all = button(top, name("BTQBKHLR", "BTQBYGLR"), cust ? QStringLiteral("全部客户利润(F6)") : QStringLiteral("全部员工销售业绩(F6)"));
  auto *month = button(top, name("BTBykhlr", "BTByYGlr"), cust ? QStringLiteral("本月客户利润统计(F7)") : QStringLiteral("本月员工销售业绩(F7)"));
  auto *print = button(top, name("BTPrintKHLR", "BTPrintYGLR"), QStringLiteral("打印(F9)"));
  auto *tl = new QHBoxLayout;
  for (QWidget *x : std::initializer_list<QWidget *>{hint, m_label})
    tl->addWidget(x);
  tl->addStretch();
  for (QWidget *x : std::initializer_list<QWidget *>{m_findButton, all, month, print})
    tl->addWidget(x);
  auto *tv = new QVBoxLayout(top);
  tv->addLayout(tl);
  tv->addLayout(crossButtons(top));

  // The find panel.
  m_panel = new QWidget(this);
  m_panel->setObjectName(name("PaneLfindKHLR", "PaneLfindYGLR"));
  m_panel->hide();
  auto *pl = new QVBoxLayout(m_panel);
  auto *kinds = new QGroupBox(QStringLiteral("按时间查询"), m_panel);
  kinds->setObjectName(name("RB_SeltimeTypeKHLR", "RB_SeltimeTypeYGLR"));
  auto *kl = new QHBoxLayout(kinds);
  const char *kindTexts[] = {"按日查询", "按月查询", "按年查询", "按时间段查询", "所有时间"};
  for (int i = 0; i < 5; ++i) {
    m_kind[i] = new QRadioButton(QString::fromUtf8(kindTexts[i]), kinds);
    kl->addWidget(m_kind[i]);
    connect(m_kind[i], &QRadioButton::clicked, this, msg::guardedSlot(this, [this] { periodKindClick(); }));
  }
  m_kind[0]->setChecked(true);
  auto *pick = new QLabel(QStringLiteral("请选择"), kinds);
  pick->setObjectName(name("LABQXZKHLR", "LABQXZYGLR"));
  kl->addWidget(pick);
  m_day = dateEdit(kinds, name("com_SeldayKHLR", "com_seldayYGLR"));
  pick->setBuddy(m_day);
  kl->addWidget(m_day);
  m_monthPanel = new QWidget(kinds);
  m_monthPanel->setObjectName(name("xspankhlr", "xspanYGlr"));
  m_month = combo(m_monthPanel, name("com_seltimeKHLR", "com_seltimeYGLR"));
  m_year = combo(m_monthPanel, name("cbbcomyearKHLR", "cbbcomyearYGLR"));
  auto *ml = new QHBoxLayout(m_monthPanel);
  ml->addWidget(m_year);
  ml->addWidget(fieldLabel(QStringLiteral("年"), m_year, m_monthPanel));
  ml->addWidget(m_month);
  ml->addWidget(fieldLabel(QStringLiteral("月"), m_month, m_monthPanel));
  m_monthPanel->hide();
  kl->addWidget(m_monthPanel);
  m_rangePanel = new QWidget(kinds);
  m_rangePanel->setObjectName(name("PnlAsjdkhlr", "PnlAsjdYGlr"));
  m_from = dateEdit(m_rangePanel, name("DateEditFromKHLR", "DateEditFromYGLR"));
  m_to = dateEdit(m_rangePanel, name("DateEditToKHLR", "DateEditToYGLR"));
  auto *rl = new QHBoxLayout(m_rangePanel);
  rl->addWidget(fieldLabel(QStringLiteral("从"), m_from, m_rangePanel));
  rl->addWidget(m_from);
  rl->addWidget(fieldLabel(QStringLiteral("至"), m_to, m_rangePanel));
  rl->addWidget(m_to);
  m_rangePanel->hide();
  kl->addWidget(m_rangePanel);
  pl->addWidget(kinds);

  auto *people = new QHBoxLayout;
  m_customer = combo(m_panel, name("Com_KhKHLR", "Com_KhYGLR"));
  m_seller = combo(m_panel, name("Com_CHRKHLR", "Com_chrYGLR"));
  people->addWidget(
      fieldLabel(cust ? QStringLiteral("   客     户") : QStringLiteral("客     户"), m_customer, m_panel));
  people->addWidget(m_customer);
  people->addWidget(fieldLabel(QStringLiteral("出货人"), m_seller, m_panel));
  people->addWidget(m_seller);
  const char *productNames[2][4] = {
      {"Com_productClassKHLR", "Com_productKHLR", "Com_modelKHLR", "Com_numberKHLR"},
      {"Com_productClassYGLR", "Com_productYGLR", "Com_modelYGLR", "Com_numberYGLR"}};
  const char *productLabels[] = {"商品大类", "商品名称", "规格(型号颜色)", "商品编码"};
  for (int i = 0; i < 4; ++i) {
    m_product[i] = combo(m_panel, QString::fromUtf8(productNames[cust ? 0 : 1][i]));
    people->addWidget(fieldLabel(QString::fromUtf8(productLabels[i]), m_product[i], m_panel));
    people->addWidget(m_product[i]);
  }
  pl->addLayout(people);
  auto *pb = new QHBoxLayout;
  m_runButton = button(m_panel, name("btnCXKHLR", "btnCXYGLR"), QStringLiteral("查询(F5)"));
  auto *cancel = button(m_panel, name("Btnkhlrcancel", "BtnYGlrcancel"), QStringLiteral("取消(ESC)"));
  auto *pall = button(m_panel, name("btnallkhlr", "BTCXQBYGLR"), all->text());
  auto *pmonth = button(m_panel, name("btnbykhlr", "BTCXByYGlr"), month->text());
  for (QWidget *x : std::initializer_list<QWidget *>{m_runButton, cancel, pall, pmonth})
    pb->addWidget(x);
  pb->addStretch();
  pl->addLayout(pb);

  m_master = new DataGrid(this);
  m_master->setObjectName(name("DGkhlr", "DGYGLR"));
  m_detail = new DataGrid(this);
  m_detail->setObjectName(name("DGkhlrmx", "DGYGlrmx"));
  auto *split = new QSplitter(Qt::Vertical, this);
  split->addWidget(m_master);
  split->addWidget(m_detail);
  auto *l = new QVBoxLayout(scrollContent(this));
  l->addWidget(top);
  l->addWidget(m_panel);
  l->addWidget(split, 1);

  connect(m_findButton, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { findClick(); }));
  connect(cancel, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { cancelClick(); }));
  connect(m_runButton, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { run(); }));
  for (QPushButton *b : {all, pall})
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { allTimeClick(); }));
  for (QPushButton *b : {month, pmonth})
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { monthClick(); }));
  connect(print, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { printClick(); }));
  connect(m_master, &DataGrid::rowClicked, this, msg::guardedSlot(this, [this] { showDetail(m_master->currentRow()); }));
}

QHBoxLayout *ProfitSheet::crossButtons(QWidget *top) {
  // The other profit views and the commission, each opened by its own
  // handler; the keyboard presses these buttons by name.
  struct Cross {
    const char *name, *caption, *hint, *handler;
  };
  static const Cross customer[] = {
      {"btSPLR", "商品利润", "按商品统计利润", "SBKCLRClick"},
      {"BTKHKHLR", "客户利润", "按客户统计利润", "MenuKHLRClick"},
      {"spSkinButton36", "员工销售业绩", "按员工统计利润", "MenuYGLRClick"},
      {"btKHygTC", "员工提成", "按员工销售提成", "BTYGTCClick"},
  };
  static const Cross staff[] = {
      {"BTYGTC", "员工提成(F10)", "", "BTYGTCClick"},
      {"btygsplr", "商品利润", "按商品统计利润", "SBKCLRClick"},
      {"btygkhlr", "客户利润", "按客户统计利润", "MenuKHLRClick"},
      {"BTYGLR", "员工销售业绩", "按员工统计利润", "MenuYGLRClick"},
      {"BTYGYGTC", "员工提成", "按员工销售提成", "BTYGTCClick"},
  };
  auto *row = new QHBoxLayout;
  row->addStretch();
  for (const Cross &c : m_by == By::Customer ? std::span<const Cross>(customer) : std::span<const Cross>(staff)) {
    QPushButton *b = button(top, QString::fromLatin1(c.name), QString::fromUtf8(c.caption));
    b->setToolTip(QString::fromUtf8(c.hint));
    const QString handler = QString::fromLatin1(c.handler);
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this, handler] { m_w->runHandler(handler); }));
    row->addWidget(b);
  }
  // The Excel button of these sheets has no function in this program.
  QPushButton *excel = button(top, name("EXCkhlr", "EXCYGlr"), QStringLiteral("导出EXCEL(F8)"));
  excel->setEnabled(false);
  row->addWidget(excel);
  return row;
}

void ProfitSheet::registerHandlers() {
  const bool cust = m_by == By::Customer;
  const std::vector<std::pair<const char *, void (ProfitSheet::*)()>> handlers{
      {cust ? "MenuKHLRClick" : "MenuYGLRClick", &ProfitSheet::menuClick},
      {cust ? "BTFindKHLRClick" : "BTFindYGLRClick", &ProfitSheet::findClick},
      {cust ? "BtnkhlrcancelClick" : "BtnYGlrcancelClick", &ProfitSheet::cancelClick},
      {cust ? "RB_SeltimeTypeKHLRClick" : "RB_SeltimeTypeYGLRClick", &ProfitSheet::periodKindClick},
      {cust ? "btnCXKHLRClick" : "btnCXYGLRClick", &ProfitSheet::run},
      {cust ? "BTQBKHLRClick" : "BTQBYGLRClick", &ProfitSheet::allTimeClick},
      {cust ? "BTBykhlrClick" : "BTByYGlrClick", &ProfitSheet::monthClick},
      {cust ? "BTPrintKHLRClick" : "BTPrintYGLRClick", &ProfitSheet::printClick},
  };
  for (const auto &[n, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(n), [this, fn = fn] { (this->*fn)(); });
}

void ProfitSheet::menuClick() {
  if (Navigation *nav = Navigation::of(m_w))
    nav->setHint(m_by == By::Customer
                     ? QStringLiteral("界面导航--可查看所有客户的利润，按表格下面的加号“+”。可展开此客户的详细销售记录哦！")
                     : QStringLiteral("界面导航--可查看所有员工的销售业绩情况，按表格下面的加号“+”。可展开此员工的详细销售记录哦！"));
  TradingState *st = TradingState::of(m_w);
  st->cgmode = 0;
  st->xsmode = 0;
  if (!m_w->rights().splrright) {
    msg::info(m_w, noRightText());
    return;
  }
  m_w->activateSheet(objectName());
  m_customer->setText(QString());
  m_seller->setText(QString());
  monthClick();
}

void ProfitSheet::findClick() {
  if (m_panel->isVisible())
    return;
  m_product[0]->setItems(db::column(QStringLiteral("SELECT 商品大类 FROM yprk GROUP BY 商品大类 ORDER BY 商品大类 COLLATE pinyin")));
  m_customer->setItems(db::column(QStringLiteral(
      "SELECT Peocode AS 客户 FROM KhGHS WHERE Peotype = '1' UNION SELECT 客户 FROM ypck GROUP BY 客户")));
  m_seller->setItems(sheetinit::clerkNames());
  m_panel->show();
  m_runButton->setFocus();
}

void ProfitSheet::cancelClick() {
  m_panel->hide();
  m_findButton->setFocus();
}

int ProfitSheet::kind() const {
  for (int i = 0; i < 5; ++i)
    if (m_kind[i]->isChecked())
      return i;
  return 0;
}

void ProfitSheet::setKind(int k) {
  const bool changed = kind() != k;
  m_kind[k]->setChecked(true);
  if (changed)
    periodKindClick();
}

void ProfitSheet::periodKindClick() {
  const int k = kind();
  m_day->setVisible(k == 0);
  m_monthPanel->setVisible(k == 1 || k == 2);
  m_month->setVisible(k == 1);
  m_rangePanel->setVisible(k == 3);
  const QDate today = QDate::currentDate();
  if (k == 1 || k == 2) {
    // The month kind offers the years of sales and purchases, the year kind those of sales.
    m_year->setItems(periodfilter::years(k == 1 ? periodfilter::YearsOf::SalesAndPurchases
                                                : periodfilter::YearsOf::Sales));
    m_year->setText(QString::number(today.year()));
    if (k == 1) {
      QStringList months;
      for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
      m_month->setItems(months);
      m_month->setText(QString::number(today.month()));
    }
  } else if (k == 3) {
    m_from->setDate(today.addDays(-30));
  }
}

Query ProfitSheet::query() const {
  Query q;
  q.kind = static_cast<StockPeriodKind>(kind());
  q.day = m_day->date();
  q.month = m_month->text();
  q.year = m_year->text();
  q.from = m_from->date();
  q.to = m_to->date();
  q.customer = m_customer->text();
  q.seller = m_seller->text();
  q.productClass = m_product[0]->text();
  q.name = m_product[1]->text();
  q.spec = m_product[2]->text();
  q.code = m_product[3]->text();
  q.shortcut = m_shortcut;
  return q;
}

void ProfitSheet::run() {
  m_master->clear();
  m_detail->clear();
  const Query q = query();
  const auto [kind, text] = periodTexts(q);
  const Statement ms = master(m_by, q);
  m_last = q;
  m_periodkind = kind;
  m_periodtext = text;
  // The wait box of an all-time run follows the two steps.
  TFrmKCDD *box = m_w->findChild<TFrmKCDD *>(QString(), Qt::FindDirectChildrenOnly);
  const bool waiting = box && box->isVisible();
  if (waiting)
    box->setProgress(0, 2);
  m_master->setQuery(ms.sql, ms.binds);
  m_master->fetchAll();
  if (waiting)
    box->setProgress(1, 2);

  const QString profit = profitColumn(m_by);
  m_master->setTitle(QStringLiteral("销售数量合计"), text + QStringLiteral("销售数量合计"));
  m_master->setTitle(QStringLiteral("销售金额合计"), text + QStringLiteral("销售金额合计"));
  m_master->setTitle(QStringLiteral("销售成本"), text + QStringLiteral("销售成本"));
  m_master->setTitle(profit, text + (m_by == By::Customer ? QStringLiteral("客户利润") : QStringLiteral("员工业绩(利润)")));
  m_master->setDisplayFormat(QStringLiteral("销售成本"), QStringLiteral("#0.##"));
  m_master->setDisplayFormat(profit, QStringLiteral("#0.##"));
  if (!m_master->isEmpty()) {
    m_master->setFooterText(keyColumn(m_by), QStringLiteral("合计"));
    for (const QString &f : {QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"), QStringLiteral("销售成本"), profit}) {
      m_master->setFooterSum(f);
      m_master->setFooterAlignment(f, Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_master->setSortMarker(profit, DataGrid::Marker::Down);
    m_master->setCurrentRow(0);
  }
  m_label->setText(runLabel(m_by, text, q.shortcut ? QString() : q.customer, q.shortcut ? QString() : q.seller));
  showDetail(m_master->isEmpty() ? -1 : 0);
  if (waiting)
    box->setProgress(2, 2);
  m_panel->hide();
  m_master->setFocus();
}

void ProfitSheet::showDetail(int row) {
  m_detail->clear();
  if (row < 0 || row >= m_master->rowCount())
    return;
  const Statement ds = detail(m_by, m_last, m_master->value(row, keyColumn(m_by)));
  // Read as the grid scrolls: the walk-in customer or a clerk may have
  // hundreds of thousands of lines, and the footers sum them in one
  // aggregate over the lines without holding them.
  m_detail->setQuery(ds.sql, ds.binds);
  m_detail->setDisplayFormat(QStringLiteral("单件成本"), QStringLiteral("#0.##"));
  m_detail->setDisplayFormat(QStringLiteral("销售成本"), QStringLiteral("#0.##"));
  if (m_detail->isEmpty())
    return;
  m_detail->setFooterText(m_detail->fieldAt(0), QStringLiteral("合计"));
  for (const char *f : {"出货数量", "出货合计", "单件成本", "销售成本", "利润", "已付金额"}) {
    m_detail->setFooterSum(QString::fromUtf8(f));
    m_detail->setFooterAlignment(QString::fromUtf8(f), Qt::AlignLeft | Qt::AlignVCenter);
  }
  m_detail->setSortMarker(QStringLiteral("出货日期"), DataGrid::Marker::Down);
}

void ProfitSheet::monthClick() {
  m_shortcut = true;
  // A failed run leaves no shortcut state behind.
  struct Reset { bool &flag; ~Reset() { flag = false; } } reset{m_shortcut};
  setKind(1);
  run();
}

void ProfitSheet::allTimeClick() {
  TFrmKCDD *box = TFrmKCDD::of(m_w);
  box->show();
  QApplication::processEvents();
  m_shortcut = true;
  struct Reset {
    bool &flag;
    QPointer<TFrmKCDD> box;
    ~Reset() {
      flag = false;
      if (box)
        box->hide();
    }
  } reset{m_shortcut, box};
  setKind(4);
  run();
}

void ProfitSheet::printClick() {
  Tfpreview *p = Tfpreview::of(m_w);
  // A statement is no document: no number, no partner narrowing.
  p->cgkind = 0;
  p->xskind = 0;
  p->djhtext.clear();
  p->loadTemplate(m_by == By::Customer ? QStringLiteral("KHLR.chm") : QStringLiteral("YGLR.chm"));
  const QString key = keyColumn(m_by);
  ReportDataLink *totals = p->RMDBDataSet1();
  ReportDataLink *lines = p->RMDBDataSet2();
  totals->clearMaster();
  totals->clearFilter();
  totals->setModel(m_master->gridModel());
  const Statement d = detail(m_by, m_last);
  lines->clearFilter();
  lines->setQuery(d.sql, d.binds);
  lines->setMaster(totals, key, key);
  // The detail link serves other prints too: hand it back unlinked.
  struct Unlink {
    ReportDataLink *l;
    ~Unlink() { l->clearMaster(); }
  } unlink{lines};
  printheader::write(*p->RMReport1(), m_w->sysini(), m_label->text(), m_w->dqyhm());
  p->preview(this);
}
