/*
 * Runs one sheet that shows either stock or profit; openView picks the view and records it in
 * kcckflag (1 stock, 0 profit), which finishRun, RBXSCBClick and the key condition read. The query
 * panel collects a period kind, dates, a customer, a seller and a product chosen through a class,
 * name, specification and code cascade read from yprk. ButXstjFindClick turns the panel into a
 * StockQuery and has stockStatement build the SQL. It loads every row into DBGridEh3, and
 * finishRun then sets footers, titles and visible columns and restores the stored options. The
 * shortcut buttons set kcshortcut for a single run, pick a period kind and run the same query.
 */
#include "documents/kcsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/keyboard.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/TFrmKCDD.h"
#include "documents/periodfilter.h"
#include "documents/sheetinit.h"
#include "documents/stockalarm.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/flowlayout.h"
#include "platform/widgets/scrollcontent.h"
#include "ui_KcSheet.h"

#include <QButtonGroup>
#include <QSqlQuery>

namespace {

const QString kSheet = QStringLiteral("spSkinTabSheet3");
// The section of the system ini file that holds the kcbj, kcsl and XSCB options.
const QString kSys = QStringLiteral("Sys");

// The name and specification lists of the product cascade.
QStringList namesOf(const QString &cls) {
  // GROUP BY gives each name once. The class is bound as a parameter, so any text is matched
  // literally.
  return db::column(QStringLiteral("SELECT 商品名称 FROM yprk WHERE 商品大类 = ? GROUP BY 商品名称"), {cls});
}

QStringList specsOf(const QString &cls, const QString &name) {
  return db::column(QStringLiteral("SELECT 商品规格 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? GROUP BY 商品规格"),
                    {cls, name});
}

} // namespace

// The top group box holds two rows, the buttons and then the options: one row
// would not fit 1280 px. The Excel button's export comes with the accounts
// layer (sheetexports). The top row's focus keeps the order the buttons and
// options always had (the form's tab stops).
KcSheet::KcSheet(TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::KcSheet>()), m_w(w) {
  setObjectName(kSheet);
  ui->setupUi(scrollContent(this));
  // The query panel's groups wrap onto a second row in a narrow window (1024 px).
  wrapRow(ui->findLayout);
  // All three date edits start at today; the range's end keeps this value unless the user changes
  // it.
  const QDate today = QDate::currentDate();
  for (QDateEdit *d : {ui->com_seldayXSTJ, ui->DateEditFrom, ui->DateEditTo})
    d->setDate(today);
  // Rows of the grid are keyed by product code.
  ui->DBGridEh3->setKeyField(QStringLiteral("商品编码"));
  // Button ids 0 to 4 follow the five radio buttons in order, and periodIndex reads the checked id
  // as the period kind.
  m_kinds = new QButtonGroup(this);
  const QList<QRadioButton *> kinds{ui->RB_SeltimeTypeXstj_0, ui->RB_SeltimeTypeXstj_1, ui->RB_SeltimeTypeXstj_2,
                                    ui->RB_SeltimeTypeXstj_3, ui->RB_SeltimeTypeXstj_4};
  for (int i = 0; i < kinds.size(); ++i)
    m_kinds->addButton(kinds[i], i);
  // The alarm is made last, after the widgets are connected and the handlers registered.
  connectUi();
  registerHandlers();
  m_stockAlarm = new StockAlarm(this, m_w);
}

// The alarm watches the quantity edit, which loses the focus as it goes
// with the sheet's children: the alarm goes first, while the sheet is whole.
KcSheet::~KcSheet() { delete m_stockAlarm; }

KcSheet *KcSheet::of(const TFrm_shopmanage *w) { return w ? qobject_cast<KcSheet *>(w->sheet(kSheet)) : nullptr; }

DataGrid *KcSheet::DBGridEh3() const { return ui->DBGridEh3; }
QWidget *KcSheet::PanelFind() const { return ui->PanelFind; }
CheckBox *KcSheet::Rbkcbj() const { return ui->Rbkcbj; }
QLineEdit *KcSheet::EDKCSL() const { return ui->EDKCSL; }
CheckBox *KcSheet::RBXSCB() const { return ui->RBXSCB; }

void KcSheet::connectUi() {
  auto on = [this](QPushButton *b, void (KcSheet::*fn)()) {
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this, fn] { (this->*fn)(); }));
  };
  // The two "all" buttons share one handler, and so do the two month buttons; BTKCSPLR opens the
  // profit view.
  on(ui->BtnFindXSTJ, &KcSheet::BtnFindXSTJClick);
  on(ui->SBKCALL, &KcSheet::SBKCALLClick);
  on(ui->sbqbspbytj, &KcSheet::sbqbspbytjClick);
  on(ui->SBKCLRALL, &KcSheet::SBKCALLClick);
  on(ui->SBbykc, &KcSheet::sbqbspbytjClick);
  on(ui->spSkinButton11, &KcSheet::spSkinButton11Click);
  on(ui->ButXstjFind, &KcSheet::ButXstjFindClick);
  on(ui->BTKCSPLR, &KcSheet::SBKCLRClick);
  // Features of their own, run by name once registered.
  const std::pair<QPushButton *, const char *> byName[]{{ui->spSkinButton9, "spSkinButton9Click"},
                                                        {ui->btKHLR, "MenuKHLRClick"},
                                                        {ui->btspyglr, "MenuYGLRClick"},
                                                        {ui->btspygTC, "BTYGTCClick"}};
  // These buttons run features registered elsewhere by name, through the main window. Each name is
  // converted to a QString once, when the lambda is made.
  for (const auto &[b, name] : byName)
    connect(b, &QPushButton::clicked, this,
            msg::guardedSlot(this, [this, name = QString::fromLatin1(name)] { m_w->runHandler(name); }));
  connect(ui->RBXSCB, &QCheckBox::clicked, this, msg::guardedSlot(this, [this] { RBXSCBClick(); }));
  // In an exclusive group, switching kinds toggles both the old and the new button; acting only on
  // the checked one runs the handler once per switch.
  connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked)
      msg::guarded(this, [this] { RB_SeltimeTypeXstjClick(); });
  });
  connect(ui->Com_productClassXSTJ, &ComboBox::click, this,
          msg::guardedSlot(this, [this] { Com_productClassXSTJClick(); }));
  connect(ui->Com_productXSTJ, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_productXSTJClick(); }));
  connect(ui->Com_modelXSTJ, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_modelXSTJClick(); }));
  // The code combo reacts to change, the other three levels to click.
  connect(ui->Com_numberXSTJ, &ComboBox::change, this, msg::guardedSlot(this, [this] { Com_numberXSTJChange(); }));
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
  // Registered under the same names the main window's menus and features run.
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
  // F2 to F4 switch views only from the profit view.
  KeyDispatcher::of(m_w)->setCondition(QString::fromLatin1(keyboard::kProfitView), [this] { return kcckflag == 0; });
}

// --- the two views ----------------------------------------------------------------------

bool KcSheet::openView(bool stock) {
  // When the feature is refused (kcright for the stock view, splrright for the profit view) it
  // returns false and leaves the sheet as it was.
  if (!Navigation::enterFeature(
          m_w,
          stock ? QStringLiteral("界面导航--可查看所有商品的库存，按\"查询\"按钮可查询指定商品的库存，或者查询某一月的采购，销售，利润情况")
                : QStringLiteral("界面导航--可查看所有商品的利润，尝试点下方的\"客户利润\"，\"员工销售业绩\",\"员工提成\"按钮给您更多惊喜哦"),
          stock ? m_w->rights().kcright : m_w->rights().splrright))
    return false;
  // The four profit-only buttons show only in the profit view.
  for (QWidget *b : std::initializer_list<QWidget *>{ui->btspygTC, ui->btspyglr, ui->btKHLR, ui->BTKCSPLR})
    b->setVisible(!stock);
  kcckflag = stock ? 1 : 0;
  TradingState *st = TradingState::of(m_w);
  // Both trading modes of the shared state drop to 0 whenever either view opens.
  st->cgmode = 0;
  st->xsmode = 0;
  if (!stock)
    m_w->keepCaptionKey();
  ui->spSkinGroupBox19->setTitle(stock ? QStringLiteral("库存查看") : QStringLiteral("商品利润"));
  ui->RBXSCB->setVisible(!stock);
  m_w->activateSheet(kSheet);
  // The parties and the product are emptied, so the first run covers everything.
  for (ComboBox *c : {ui->Com_kh2, ui->Com_chr2, ui->Com_numberXSTJ, ui->Com_productClassXSTJ, ui->Com_productXSTJ,
                      ui->Com_modelXSTJ})
    c->setText(QString());
  // Opening a view always runs the month shortcut (kind 1) at once.
  sbqbspbytjClick();
  return true;
}

void KcSheet::SBKCLRClick() { openView(false); }

void KcSheet::SBKCCKClick() { openView(true); }

// --- the query panel --------------------------------------------------------------------

void KcSheet::BtnFindXSTJClick() {
  // While the panel already shows, another click neither reloads the lists nor disturbs the user's
  // picks.
  if (ui->PanelFind->isVisible())
    return;
  // The class list is sorted with a pinyin collation, which the database must provide.
  ui->Com_productClassXSTJ->setItems(
      db::column(QStringLiteral("SELECT 商品大类 FROM yprk GROUP BY 商品大类 ORDER BY 商品大类 COLLATE pinyin")));
  // Customers come from the KhGHS codes of Peotype '1' together with every customer found on sales
  // lines; UNION gives each only once.
  ui->Com_kh2->setItems(db::column(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = '1' "
                                                  "UNION SELECT 客户 FROM ypck WHERE 客户 IS NOT NULL GROUP BY 客户")));
  ui->Com_chr2->setItems(sheetinit::clerkNames());
  ui->PanelFind->show();
  ui->ButXstjFind->setFocus();
}

void KcSheet::spSkinButton11Click() {
  ui->PanelFind->hide();
  ui->DBGridEh3->setFocus();
}

// QButtonGroup gives -1 while no button is checked.
int KcSheet::periodIndex() const { return m_kinds->checkedId(); }

// Checking the kind that is already checked would emit no toggle, so the handler does not run then
// and the period fields keep their values.
void KcSheet::setPeriodIndex(int index) {
  if (index != periodIndex())
    m_kinds->button(index)->setChecked(true); // the toggle runs the kind's handler
}

// Kind 0 shows the day edit; 1 shows the month list and the year panel; 2 shows the same list
// filled with years; 3 shows the date range; 4 hides even the label. For -1 no case matches and
// every period field stays hidden.
void KcSheet::RB_SeltimeTypeXstjClick() {
  const int kind = periodIndex();
  const QDate today = QDate::currentDate();
  ui->spSkinLabel15->show();
  ui->PnlAsjdCx->setVisible(kind == 3);
  ui->com_seldayXSTJ->setVisible(kind == 0);
  ui->com_seltimeXSTJ->setVisible(kind == 1 || kind == 2);
  ui->pansely->setVisible(kind == 1);
  switch (kind) {
  case 0: ui->com_seldayXSTJ->setDate(today); break;
  case 1: {
    // The month appears as its number without a leading zero, for example "3".
    ui->com_seltimeXSTJ->setText(QString::number(today.month()));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
      months << QString::number(m);
    ui->com_seltimeXSTJ->setItems(months);
    ui->cbbcomyear->setText(QString::number(today.year()));
    ui->cbbcomyear->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    break;
  }
  case 2:
    ui->com_seltimeXSTJ->setText(QString::number(today.year()));
    ui->com_seltimeXSTJ->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    break;
  // The range starts 30 days back; its end is left as it stood.
  case 3: ui->DateEditFrom->setDate(today.addDays(-30)); break;
  case 4: ui->spSkinLabel15->hide(); break;
  }
}

// --- product cascade --------------------------------------------------------------------

void KcSheet::Com_productClassXSTJClick() {
  // Every lower level loses both its text and its items, so no name, specification or code from
  // the previous class survives.
  for (ComboBox *c : {ui->Com_productXSTJ, ui->Com_modelXSTJ, ui->Com_numberXSTJ}) {
    c->setText(QString());
    c->clear();
  }
  ui->Com_productXSTJ->setItems(namesOf(ui->Com_productClassXSTJ->text()));
}

void KcSheet::Com_productXSTJClick() {
  ui->Com_modelXSTJ->setText(QString());
  ui->Com_numberXSTJ->setText(QString());
  const QStringList specs = specsOf(ui->Com_productClassXSTJ->text(), ui->Com_productXSTJ->text());
  ui->Com_modelXSTJ->setItems(specs);
  // When the product's only specification is empty, the specification level is skipped: codes are
  // loaded for the empty specification at once. The code text is then emptied again, because
  // Com_modelXSTJClick selected the first code.
  if (specs.size() == 1 && specs.first().isEmpty()) {
    Com_modelXSTJClick();
    ui->Com_numberXSTJ->setText(QString());
  }
}

// Codes are loaded for the exact class, name and specification, and the first one is selected when
// there is any.
void KcSheet::Com_modelXSTJClick() {
  ui->Com_numberXSTJ->setItems(
      db::column(QStringLiteral("SELECT 商品编码 FROM yprk WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ? "
                                "GROUP BY 商品编码"),
                 {ui->Com_productClassXSTJ->text(), ui->Com_productXSTJ->text(), ui->Com_modelXSTJ->text()}));
  if (ui->Com_numberXSTJ->count() > 0)
    ui->Com_numberXSTJ->setItemIndex(0);
}

void KcSheet::Com_numberXSTJChange() {
  // An empty code changes nothing.
  if (ui->Com_numberXSTJ->text().isEmpty())
    return;
  QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM yprk WHERE 商品编码 = ? "
                                        "GROUP BY 商品大类, 商品名称, 商品规格"),
                         {ui->Com_numberXSTJ->text()});
  QString cls, name, spec;
  // An unknown code leaves all three strings empty, which empties the upper levels below.
  if (db::next(q)) {
    cls = q.value(0).toString();
    name = q.value(1).toString();
    spec = q.value(2).toString();
  }
  // When the cascade already shows the code's product, nothing is reloaded.
  if (ui->Com_productClassXSTJ->text() == cls && ui->Com_productXSTJ->text() == name &&
      ui->Com_modelXSTJ->text() == spec)
    return;
  ui->Com_productClassXSTJ->setText(cls);
  ui->Com_productXSTJ->setText(name);
  const int i = ui->Com_modelXSTJ->indexOf(spec);
  // A specification already in the list is selected by index; the name list is then not reloaded.
  if (i >= 0) {
    ui->Com_modelXSTJ->setItemIndex(i);
    return;
  }
  ui->Com_modelXSTJ->setText(spec);
  // Otherwise only the texts are set, and the name and specification lists are reloaded for the
  // code's class and name only when the specification is not empty.
  if (!spec.isEmpty()) {
    ui->Com_productXSTJ->setItems(namesOf(cls));
    ui->Com_modelXSTJ->setItems(specsOf(cls, name));
  }
}

// --- the statement ----------------------------------------------------------------------

StockQuery KcSheet::panelQuery() const {
  StockQuery q;
  // An unchecked group (-1) is clamped to 0.
  q.kind = static_cast<StockPeriodKind>(qBound(0, periodIndex(), 4));
  q.day = ui->com_seldayXSTJ->date();
  q.month = ui->com_seltimeXSTJ->text();
  // For a month the year comes from the month panel's year combo; otherwise it comes from the
  // shared combo, which holds the year when the year kind is chosen.
  q.year = q.kind == StockPeriodKind::Month ? ui->cbbcomyear->text() : ui->com_seltimeXSTJ->text();
  q.from = ui->DateEditFrom->date();
  q.to = ui->DateEditTo->date();
  q.customer = ui->Com_kh2->text();
  q.seller = ui->Com_chr2->text();
  q.productClass = ui->Com_productClassXSTJ->text();
  q.name = ui->Com_productXSTJ->text();
  q.spec = ui->Com_modelXSTJ->text();
  q.code = ui->Com_numberXSTJ->text();
  q.stockAbove = ui->AKCCX_0->isChecked();
  q.stockZero = ui->AKCCX_1->isChecked();
  q.stockBelow = ui->AKCCX_2->isChecked();
  // True only during shortcut(), which resets the flag when it returns.
  q.shortcut = kcshortcut == 1;
  return q;
}

void KcSheet::ButXstjFindClick() {
  // A bad month or year stops here and the grid keeps what it shows.
  const StockQuery q = panelQuery();
  const StockStatement st = stockStatement(q);
  // A year, a range or all time of a large shop (a party or product given
  // makes it read the lines): under the wait box.
  const LongWork::Run wait(this, q.kind >= StockPeriodKind::Year && manyLines());
  wait.progress(0, 1);
  // The period and party texts are stored before loading, so finishRun titles the columns with
  // this run's texts.
  periodkind = st.periodkind;
  periodtext = st.periodtext;
  partytext = st.partytext;
  // One row per product: read them all at once, so the footers sum the rows
  // in memory and never run the statement a second time. A failure leaves
  // the grid empty and skips the rest.
  ui->DBGridEh3->setQueryAll(st.sql, st.binds);
  wait.progress(1, 1);
  finishRun();
}

void KcSheet::finishRun() {
  // The unit cost column is hidden after every run. Footers, formats and the sort marker are set
  // only when rows came back.
  DataGrid *g = ui->DBGridEh3;
  const QStringList &grid = stockGridColumns();
  g->setColumnVisible(QStringLiteral("单件成本"), false);
  if (g->rowCount() > 0) {
    g->setFooterText(QStringLiteral("商品大类"), QStringLiteral("合计"));
    for (const QString &c : stockSumColumns())
      g->setFooterSum(c);
    for (const QString &c : {QStringLiteral("累计销售成本"), QStringLiteral("销售成本"), QStringLiteral("累计利润"),
                             QStringLiteral("利润")})
      g->setDisplayFormat(c, QStringLiteral("#0.##"));
    // Footers of the columns from the fifth onward are left-aligned.
    for (const QString &c : grid.mid(4))
      g->setFooterAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    g->setSortMarker(QStringLiteral("商品大类"), DataGrid::Marker::Down);
  }
  // Every grid column is retitled from the period and party texts, even when no rows came back.
  for (const QString &c : grid)
    g->setTitle(c, stockTitle(c, periodtext, partytext));
  // Profit-only columns show only in the profit view (kcckflag 0).
  const bool profit = kcckflag == 0;
  for (const QString &c : profitOnlyColumns())
    g->setColumnVisible(c, profit);
  ui->PanelFind->hide();
  ui->BtnFindXSTJ->setFocus();

  IniFile &ini = m_w->sysini();
  // The options are reread from the Sys section after each run: kcbj defaults to true, kcsl to "1"
  // and XSCB to false.
  ui->Rbkcbj->setCheckedNotify(ini.readBool(kSys, QStringLiteral("kcbj"), true));
  ui->EDKCSL->setText(ini.readString(kSys, QStringLiteral("kcsl"), QStringLiteral("1")));
  ui->RBXSCB->setCheckedNotify(ini.readBool(kSys, QStringLiteral("XSCB"), false));
  // statementRun is emitted last, after the grid and the options are set.
  emit statementRun();
}

void KcSheet::shortcut(int kind) {
  kcshortcut = 1;
  struct Reset {
    int &flag;
    // The destructor puts the flag back to 0 when the function leaves, even when the query throws,
    // so only this one run counts as a shortcut.
    ~Reset() { flag = 0; }
  } reset{kcshortcut};
  setPeriodIndex(kind);
  ButXstjFindClick();
}

// Month kind (1).
void KcSheet::sbqbspbytjClick() { shortcut(1); }

// Kind 2.
void KcSheet::SBKCALLClick() { shortcut(2); }

void KcSheet::RBXSCBClick() {
  // The box's state is the stored choice.
  m_w->sysini().writeBool(kSys, QStringLiteral("XSCB"), ui->RBXSCB->isChecked());
  // In the stock view only the stored choice changes; the columns stay as they are.
  if (kcckflag != 0)
    return;
  const bool shown = ui->RBXSCB->isChecked();
  for (const QString &c : {QStringLiteral("累计销售成本"), QStringLiteral("销售成本")})
    ui->DBGridEh3->setColumnVisible(c, shown);
  // Narrower columns while the two cost columns take their room (the least
  // widths: each still shows its title, values and sum; a width the user
  // dragged stays).
  for (const QString &c : stockGridColumns().mid(4))
    if (c != QStringLiteral("累计销售成本") && c != QStringLiteral("销售成本"))
      ui->DBGridEh3->setDefaultWidth(c, shown ? 70 : 85);
}
