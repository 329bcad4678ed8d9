#include "documents/kcsheet.h"
#include "core/keyboard.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/periodfilter.h"
#include "documents/sheetinit.h"
#include "documents/stockalarm.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/widgets/fieldlabel.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/scrollcontent.h"

#include <QButtonGroup>
#include <algorithm>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString kSheet = QStringLiteral("spSkinTabSheet3");
const QString kSys = QStringLiteral("Sys");

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint = {}) {
  auto *b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  return b;
}

ComboBox *combo(QWidget *parent, const char *name) {
  auto *c = new ComboBox(parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

QLabel *label(const QString &text, QWidget *parent) { return new QLabel(text, parent); }
QLabel *label(const QString &text, QWidget *field, QWidget *parent) { return fieldLabel(text, field, parent); }


} // namespace

KcSheet::KcSheet(TFrm_shopmanage *w, QWidget *parent) : QWidget(parent), m_w(w) {
  setObjectName(kSheet);
  buildUi();
  registerHandlers();
  m_stockAlarm = new StockAlarm(this, m_w);
}

// The alarm watches the quantity edit, which loses the focus as it goes
// with the sheet's children: the alarm goes first, while the sheet is whole.
KcSheet::~KcSheet() { delete m_stockAlarm; }

KcSheet *KcSheet::of(const TFrm_shopmanage *w) { return w ? qobject_cast<KcSheet *>(w->sheet(kSheet)) : nullptr; }

void KcSheet::buildUi() {
  auto *root = new QVBoxLayout(scrollContent(this));

  // --- the group box at the top -----------------------------------------------------
  m_top = new QGroupBox(QStringLiteral("商品利润"), this);
  m_top->setObjectName(QStringLiteral("spSkinGroupBox19"));
  // Two rows: the buttons, then the options; one row would not fit 1280 px.
  auto *topRows = new QVBoxLayout(m_top);
  auto *top = new QHBoxLayout;
  auto *options = new QHBoxLayout;
  topRows->addLayout(top);
  topRows->addLayout(options);
  m_find = button(m_top, "BtnFindXSTJ", QStringLiteral("查询(F5)"));
  m_yearAll = button(m_top, "SBKCALL", QStringLiteral("全部商品本年统计(F6)"));
  m_monthAll = button(m_top, "sbqbspbytj", QStringLiteral("全部商品本月统计(F7)"));
  // The Excel button has no function in this program; F8 presses it all the same.
  auto *excel = button(m_top, "spSkinButton10", QStringLiteral("导出EXCEL(F8)"));
  m_print = button(m_top, "spSkinButton9", QStringLiteral("打印(F9)"));
  m_alarm = new CheckBox(QStringLiteral("是否设置库存报警数量"), m_top);
  m_alarm->setObjectName(QStringLiteral("Rbkcbj"));
  m_alarmPanel = new QWidget(m_top);
  m_alarmPanel->setObjectName(QStringLiteral("plkcbj"));
  auto *al = new QHBoxLayout(m_alarmPanel);
  al->setContentsMargins(0, 0, 0, 0);
  m_alarmQty = new QLineEdit(QStringLiteral("1"), m_alarmPanel);
  m_alarmQty->setObjectName(QStringLiteral("EDKCSL"));
  m_alarmQty->setMaximumWidth(60);
  al->addWidget(label(QStringLiteral("当库存数量小于"), m_alarmQty, m_alarmPanel));
  al->addWidget(m_alarmQty);
  al->addWidget(label(QStringLiteral("时，商品记录将显示红色报警"), m_alarmQty, m_alarmPanel));
  m_khlr = button(m_top, "btKHLR", QStringLiteral("客户利润"), QStringLiteral("按客户统计利润"));
  m_splr = button(m_top, "BTKCSPLR", QStringLiteral("商品利润"), QStringLiteral("按商品统计利润"));
  m_salesCost = new CheckBox(QStringLiteral("显示销售成本统计"), m_top);
  m_salesCost->setObjectName(QStringLiteral("RBXSCB"));
  m_yglr = button(m_top, "btspyglr", QStringLiteral("员工销售业绩"), QStringLiteral("按员工统计利润"));
  m_ygtc = button(m_top, "btspygTC", QStringLiteral("员工提成"), QStringLiteral("按员工销售提成"));
  for (QWidget *x : std::initializer_list<QWidget *>{m_find, m_yearAll, m_monthAll, excel, m_print, m_khlr, m_splr,
                                                     m_yglr, m_ygtc})
    top->addWidget(x);
  top->addStretch();
  for (QWidget *x : std::initializer_list<QWidget *>{m_alarm, m_alarmPanel, m_salesCost})
    options->addWidget(x);
  options->addStretch();
  root->addWidget(m_top);

  // --- the query panel ----------------------------------------------------------------
  m_panel = new QWidget(this);
  m_panel->setObjectName(QStringLiteral("PanelFind"));
  auto *pl = new QHBoxLayout(m_panel);

  auto *timeBox = new QGroupBox(QStringLiteral("按时间查询"), m_panel);
  auto *tl = new QGridLayout(timeBox);
  auto *kindsBox = new QWidget(timeBox);
  kindsBox->setObjectName(QStringLiteral("RB_SeltimeTypeXstj"));
  auto *kl = new QVBoxLayout(kindsBox);
  m_kinds = new QButtonGroup(this);
  const QStringList kinds{QStringLiteral("按日查询"), QStringLiteral("按月查询"), QStringLiteral("按年查询"),
                          QStringLiteral("按时间段查询"), QStringLiteral("所有时间")};
  for (int i = 0; i < kinds.size(); ++i) {
    auto *r = new QRadioButton(kinds[i], kindsBox);
    m_kinds->addButton(r, i);
    kl->addWidget(r);
  }
  m_kinds->button(0)->setChecked(true);
  tl->addWidget(kindsBox, 0, 0, 3, 1);
  m_required = label(QStringLiteral("请选择(必填)"), timeBox);
  m_required->setObjectName(QStringLiteral("spSkinLabel15"));
  tl->addWidget(m_required, 0, 1);
  m_day = new QDateEdit(QDate::currentDate(), timeBox);
  m_day->setObjectName(QStringLiteral("com_seldayXSTJ"));
  m_day->setCalendarPopup(true);
  m_day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  m_required->setBuddy(m_day);
  tl->addWidget(m_day, 1, 1);
  m_time = combo(timeBox, "com_seltimeXSTJ");
  m_time->hide();
  tl->addWidget(m_time, 2, 1);
  m_monthPanel = new QWidget(timeBox);
  m_monthPanel->setObjectName(QStringLiteral("pansely"));
  auto *ml = new QHBoxLayout(m_monthPanel);
  ml->setContentsMargins(0, 0, 0, 0);
  m_year = combo(m_monthPanel, "cbbcomyear");
  ml->addWidget(label(QStringLiteral("月"), m_time, m_monthPanel));
  ml->addWidget(m_year);
  ml->addWidget(label(QStringLiteral("年"), m_year, m_monthPanel));
  m_monthPanel->hide();
  tl->addWidget(m_monthPanel, 2, 2);
  m_rangePanel = new QWidget(timeBox);
  m_rangePanel->setObjectName(QStringLiteral("PnlAsjdCx"));
  auto *rl = new QHBoxLayout(m_rangePanel);
  rl->setContentsMargins(0, 0, 0, 0);
  m_from = new QDateEdit(QDate::currentDate(), m_rangePanel);
  m_from->setObjectName(QStringLiteral("DateEditFrom"));
  m_to = new QDateEdit(QDate::currentDate(), m_rangePanel);
  m_to->setObjectName(QStringLiteral("DateEditTo"));
  for (QDateEdit *d : {m_from, m_to}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  rl->addWidget(label(QStringLiteral("从"), m_from, m_rangePanel));
  rl->addWidget(m_from);
  rl->addWidget(label(QStringLiteral("至"), m_to, m_rangePanel));
  rl->addWidget(m_to);
  m_rangePanel->hide();
  tl->addWidget(m_rangePanel, 3, 1, 1, 2);
  pl->addWidget(timeBox);

  auto *productBox = new QGroupBox(QStringLiteral("按商品内容查询"), m_panel);
  auto *prl = new QGridLayout(productBox);
  m_class = combo(productBox, "Com_productClassXSTJ");
  m_name = combo(productBox, "Com_productXSTJ");
  m_spec = combo(productBox, "Com_modelXSTJ");
  m_code = combo(productBox, "Com_numberXSTJ");
  const QStringList productLabels{QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("规格(型号颜色)"),
                                  QStringLiteral("商品编码")};
  const QList<ComboBox *> products{m_class, m_name, m_spec, m_code};
  for (int i = 0; i < products.size(); ++i) {
    prl->addWidget(label(productLabels[i], products[i], productBox), i, 0);
    prl->addWidget(products[i], i, 1);
  }
  pl->addWidget(productBox);

  auto *peopleBox = new QGroupBox(QStringLiteral("按人员查询"), m_panel);
  auto *pel = new QGridLayout(peopleBox);
  m_customer = combo(peopleBox, "Com_kh2");
  m_seller = combo(peopleBox, "Com_chr2");
  pel->addWidget(label(QStringLiteral("客户"), m_customer, peopleBox), 0, 0);
  pel->addWidget(m_customer, 0, 1);
  pel->addWidget(label(QStringLiteral("出货人"), m_seller, peopleBox), 1, 0);
  pel->addWidget(m_seller, 1, 1);
  pl->addWidget(peopleBox);

  auto *stockBox = new QGroupBox(QStringLiteral("按库存数量查询(以下3个全勾上将显示所有商品)"), m_panel);
  stockBox->setObjectName(QStringLiteral("AKCCX"));
  auto *sl = new QVBoxLayout(stockBox);
  m_above = new CheckBox(QStringLiteral("查询库存数量大于零的商品"), stockBox);
  m_zero = new CheckBox(QStringLiteral("查询库存数量为零的商品"), stockBox);
  m_below = new CheckBox(QStringLiteral("查询库存数量小于零的商品"), stockBox);
  for (CheckBox *c : {m_above, m_zero, m_below})
    sl->addWidget(c);
  pl->addWidget(stockBox);

  auto *bl = new QVBoxLayout;
  m_run = button(m_panel, "ButXstjFind", QStringLiteral("查询(F5)"), QStringLiteral("按以上输入的内容进行组合查询"));
  auto *monthAll = button(m_panel, "SBbykc", QStringLiteral("全部商品本月统计(F7)"));
  auto *yearAll = button(m_panel, "SBKCLRALL", QStringLiteral("全部商品本年统计(F6)"));
  m_cancel = button(m_panel, "spSkinButton11", QStringLiteral("取消(ESC)"));
  for (QPushButton *b : {m_run, monthAll, yearAll, m_cancel})
    bl->addWidget(b);
  pl->addLayout(bl);
  m_panel->hide();
  root->addWidget(m_panel);

  // --- the grid -----------------------------------------------------------------------
  m_grid = new DataGrid(this);
  m_grid->setObjectName(QStringLiteral("DBGridEh3"));
  m_grid->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  m_grid->setKeyField(QStringLiteral("商品编码"));
  root->addWidget(m_grid, 1);

  // --- events -------------------------------------------------------------------------
  auto on = [this](QPushButton *b, void (KcSheet::*fn)()) {
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this, fn] { (this->*fn)(); }));
  };
  on(m_find, &KcSheet::BtnFindXSTJClick);
  on(m_yearAll, &KcSheet::SBKCALLClick);
  on(m_monthAll, &KcSheet::sbqbspbytjClick);
  on(yearAll, &KcSheet::SBKCALLClick);
  on(monthAll, &KcSheet::sbqbspbytjClick);
  on(m_cancel, &KcSheet::spSkinButton11Click);
  on(m_run, &KcSheet::ButXstjFindClick);
  on(m_splr, &KcSheet::SBKCLRClick);
  // Features of their own, run by name once registered.
  const std::pair<QPushButton *, const char *> byName[]{{m_print, "spSkinButton9Click"},
                                                        {m_khlr, "MenuKHLRClick"},
                                                        {m_yglr, "MenuYGLRClick"},
                                                        {m_ygtc, "BTYGTCClick"}};
  for (const auto &[b, name] : byName)
    connect(b, &QPushButton::clicked, this,
            msg::guardedSlot(this, [this, name = QString::fromLatin1(name)] { m_w->runHandler(name); }));
  connect(m_salesCost, &QCheckBox::clicked, this, msg::guardedSlot(this, [this] { RBXSCBClick(); }));
  connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked)
      msg::guarded(this, [this] { RB_SeltimeTypeXstjClick(); });
  });
  connect(m_class, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_productClassXSTJClick(); }));
  connect(m_name, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_productXSTJClick(); }));
  connect(m_spec, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_modelXSTJClick(); }));
  connect(m_code, &ComboBox::change, this, msg::guardedSlot(this, [this] { Com_numberXSTJChange(); }));
}

void KcSheet::registerHandlers() {
  const std::vector<std::pair<const char *, void (KcSheet::*)()>> handlers{
      {"SBKCLRClick", &KcSheet::SBKCLRClick},
      {"SBKCCKClick", &KcSheet::SBKCCKClick},
      {"BtnFindXSTJClick", &KcSheet::BtnFindXSTJClick},
      {"spSkinButton11Click", &KcSheet::spSkinButton11Click},
      {"ButXstjFindClick", &KcSheet::ButXstjFindClick},
      {"SBKCALLClick", &KcSheet::SBKCALLClick},
      {"sbqbspbytjClick", &KcSheet::sbqbspbytjClick},
      {"RBXSCBClick", &KcSheet::RBXSCBClick},
  };
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
  // F2 to F4 switch views only from the profit view.
  KeyDispatcher::of(m_w)->setCondition(QString::fromLatin1(keyboard::kProfitView), [this] { return kcckflag == 0; });
}

// --- the two views ----------------------------------------------------------------------

bool KcSheet::openView(bool stock) {
  if (!Navigation::enterFeature(
          m_w,
          stock ? QStringLiteral("界面导航--可查看所有商品的库存，按\"查询\"按钮可查询指定商品的库存，或者查询某一月的采购，销售，利润情况")
                : QStringLiteral("界面导航--可查看所有商品的利润，尝试点下方的\"客户利润\"，\"员工销售业绩\",\"员工提成\"按钮给您更多惊喜哦"),
          stock ? m_w->rights().kcright : m_w->rights().splrright))
    return false;
  for (QWidget *b : std::initializer_list<QWidget *>{m_ygtc, m_yglr, m_khlr, m_splr})
    b->setVisible(!stock);
  kcckflag = stock ? 1 : 0;
  TradingState *st = TradingState::of(m_w);
  st->cgmode = 0;
  st->xsmode = 0;
  if (!stock)
    m_w->sysini().writeString(kSys, QStringLiteral("filename"), m_w->windowTitle());
  m_top->setTitle(stock ? QStringLiteral("库存查看") : QStringLiteral("商品利润"));
  m_salesCost->setVisible(!stock);
  m_w->activateSheet(kSheet);
  for (ComboBox *c : {m_customer, m_seller, m_code, m_class, m_name, m_spec})
    c->setText(QString());
  sbqbspbytjClick();
  return true;
}

void KcSheet::SBKCLRClick() { openView(false); }

void KcSheet::SBKCCKClick() { openView(true); }

// --- the query panel --------------------------------------------------------------------

void KcSheet::BtnFindXSTJClick() {
  if (m_panel->isVisible())
    return;
  m_class->setItems(db::column(QStringLiteral("SELECT 商品大类 FROM yprk GROUP BY 商品大类 ORDER BY 商品大类 COLLATE pinyin")));
  m_customer->setItems(db::column(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = '1' "
                                             "UNION SELECT 客户 FROM ypck WHERE 客户 IS NOT NULL GROUP BY 客户")));
  m_seller->setItems(sheetinit::clerkNames());
  m_panel->show();
  m_run->setFocus();
}

void KcSheet::spSkinButton11Click() {
  m_panel->hide();
  m_grid->setFocus();
}

int KcSheet::periodIndex() const { return m_kinds->checkedId(); }

void KcSheet::setPeriodIndex(int index) {
  if (index != periodIndex())
    m_kinds->button(index)->setChecked(true); // the toggle runs the kind's handler
}

void KcSheet::RB_SeltimeTypeXstjClick() {
  const int kind = periodIndex();
  const QDate today = QDate::currentDate();
  m_required->show();
  m_rangePanel->setVisible(kind == 3);
  m_day->setVisible(kind == 0);
  m_time->setVisible(kind == 1 || kind == 2);
  m_monthPanel->setVisible(kind == 1);
  switch (kind) {
  case 0: m_day->setDate(today); break;
  case 1: {
    m_time->setText(QString::number(today.month()));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
      months << QString::number(m);
    m_time->setItems(months);
    m_year->setText(QString::number(today.year()));
    m_year->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    break;
  }
  case 2:
    m_time->setText(QString::number(today.year()));
    m_time->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    break;
  case 3: m_from->setDate(today.addDays(-30)); break;
  case 4: m_required->hide(); break;
  }
}

// --- product cascade --------------------------------------------------------------------

void KcSheet::Com_productClassXSTJClick() {
  for (ComboBox *c : {m_name, m_spec, m_code}) {
    c->setText(QString());
    c->clear();
  }
  m_name->setItems(db::column(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? GROUP BY 商品名称"), {m_class->text()}));
}

void KcSheet::Com_productXSTJClick() {
  m_spec->setText(QString());
  m_code->setText(QString());
  const QStringList specs = db::column(QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? GROUP BY 商品规格"),
                                       {m_class->text(), m_name->text()});
  m_spec->setItems(specs);
  if (specs.size() == 1 && specs.first().isEmpty()) {
    Com_modelXSTJClick();
    m_code->setText(QString());
  }
}

void KcSheet::Com_modelXSTJClick() {
  m_code->setItems(db::column(QStringLiteral("SELECT 商品编码 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ? "
                                             "GROUP BY 商品编码"),
                              {m_class->text(), m_name->text(), m_spec->text()}));
  if (m_code->count() > 0)
    m_code->setItemIndex(0);
}

void KcSheet::Com_numberXSTJChange() {
  if (m_code->text().isEmpty())
    return;
  QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM yprk WHERE 商品编码 = ? "
                                        "GROUP BY 商品大类, 商品名称, 商品规格"),
                         {m_code->text()});
  QString cls, name, spec;
  if (q.next()) {
    cls = q.value(0).toString();
    name = q.value(1).toString();
    spec = q.value(2).toString();
  }
  if (m_class->text() == cls && m_name->text() == name && m_spec->text() == spec)
    return;
  m_class->setText(cls);
  m_name->setText(name);
  const int i = m_spec->indexOf(spec);
  if (i >= 0) {
    m_spec->setItemIndex(i);
    return;
  }
  m_spec->setText(spec);
  if (!spec.isEmpty()) {
    m_name->setItems(db::column(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? GROUP BY 商品名称"), {cls}));
    m_spec->setItems(db::column(QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? GROUP BY 商品规格"),
                                {cls, name}));
  }
}

// --- the statement ----------------------------------------------------------------------

StockQuery KcSheet::panelQuery() const {
  StockQuery q;
  q.kind = static_cast<StockPeriodKind>(qBound(0, periodIndex(), 4));
  q.day = m_day->date();
  q.month = m_time->text();
  q.year = q.kind == StockPeriodKind::Month ? m_year->text() : m_time->text();
  q.from = m_from->date();
  q.to = m_to->date();
  q.customer = m_customer->text();
  q.seller = m_seller->text();
  q.productClass = m_class->text();
  q.name = m_name->text();
  q.spec = m_spec->text();
  q.code = m_code->text();
  q.stockAbove = m_above->isChecked();
  q.stockZero = m_zero->isChecked();
  q.stockBelow = m_below->isChecked();
  q.shortcut = kcshortcut == 1;
  return q;
}

void KcSheet::ButXstjFindClick() {
  // A bad month or year stops here and the grid keeps what it shows.
  const StockStatement st = stockStatement(panelQuery());
  periodkind = st.periodkind;
  periodtext = st.periodtext;
  partytext = st.partytext;
  m_grid->setQuery(st.sql, st.binds); // a failure leaves the grid empty and skips the rest
  // One row per product: read them all, so the footers sum the rows in
  // memory and never run the statement a second time.
  m_grid->fetchAll();
  finishRun();
}

void KcSheet::finishRun() {
  DataGrid *g = m_grid;
  const QStringList &grid = stockGridColumns();
  g->setColumnVisible(QStringLiteral("单件成本"), false);
  if (g->rowCount() > 0) {
    g->setFooterText(QStringLiteral("商品大类"), QStringLiteral("合计"));
    for (const QString &c : stockSumColumns())
      g->setFooterSum(c);
    for (const QString &c : {QStringLiteral("累计销售成本"), QStringLiteral("销售成本"), QStringLiteral("累计利润"),
                             QStringLiteral("利润")})
      g->setDisplayFormat(c, QStringLiteral("#0.##"));
    for (const QString &c : grid.mid(4))
      g->setFooterAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    g->setSortMarker(QStringLiteral("商品大类"), DataGrid::Marker::Down);
  }
  for (const QString &c : grid)
    g->setTitle(c, stockTitle(c, periodtext, partytext));
  const bool profit = kcckflag == 0;
  for (const QString &c : profitOnlyColumns())
    g->setColumnVisible(c, profit);
  m_panel->hide();
  m_find->setFocus();

  IniFile &ini = m_w->sysini();
  m_alarm->setCheckedNotify(ini.readBool(kSys, QStringLiteral("kcbj"), true));
  m_alarmQty->setText(ini.readString(kSys, QStringLiteral("kcsl"), QStringLiteral("1")));
  m_salesCost->setCheckedNotify(ini.readBool(kSys, QStringLiteral("XSCB"), false));
  emit statementRun();
}

void KcSheet::shortcut(int kind) {
  kcshortcut = 1;
  struct Reset {
    int &flag;
    ~Reset() { flag = 0; }
  } reset{kcshortcut};
  setPeriodIndex(kind);
  ButXstjFindClick();
}

void KcSheet::sbqbspbytjClick() { shortcut(1); }

void KcSheet::SBKCALLClick() { shortcut(2); }

void KcSheet::RBXSCBClick() {
  // The box's state is the stored choice.
  m_w->sysini().writeBool(kSys, QStringLiteral("XSCB"), m_salesCost->isChecked());
  if (kcckflag != 0)
    return;
  const bool shown = m_salesCost->isChecked();
  for (const QString &c : {QStringLiteral("累计销售成本"), QStringLiteral("销售成本")})
    m_grid->setColumnVisible(c, shown);
  // Narrower columns while the two cost columns take their room.
  for (const QString &c : stockGridColumns().mid(4))
    if (c != QStringLiteral("累计销售成本") && c != QStringLiteral("销售成本"))
      m_grid->setColumnWidth(c, shown ? 70 : 85);
}
