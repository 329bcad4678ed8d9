#include "accounts/incomeexpensesheet.h"
#include "accounts/TFrmHdlx.h"
#include "accounts/TFrmWLDW.h"
#include "accounts/finalincomepanel.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/periodfilter.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/fieldlabel.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/scrollcontent.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace incomeexpense;

namespace {

const QString kSheet = QStringLiteral("spSkinTabSheet8");

template <typename T>
T *named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QPushButton *button(const char *name, const QString &caption) {
  return named(new QPushButton(caption), name);
}

QDateEdit *dateBox(const char *name) {
  QDateEdit *d = named(new QDateEdit(QDate::currentDate()), name);
  d->setDisplayFormat(QString::fromLatin1(numtext::dateFormat));
  d->setCalendarPopup(true);
  return d;
}

// A radio group: the box, its buttons numbered 0.. in order.
QButtonGroup *radios(QGroupBox *box, const QStringList &items, int checked, int columns) {
  auto *group = new QButtonGroup(box);
  auto *grid = new QGridLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto *r = new QRadioButton(items[i], box);
    group->addButton(r, i);
    grid->addWidget(r, i / columns, i % columns);
  }
  group->button(checked)->setChecked(true);
  return group;
}

// Sets a radio group's item without running its click handler.
void setItem(QButtonGroup *g, int item) {
  if (QAbstractButton *b = g->button(item))
    b->setChecked(true);
}

} // namespace

IncomeExpenseSheet::IncomeExpenseSheet(TFrm_shopmanage *w, QWidget *parent) : QWidget(parent), m_w(w) {
  setObjectName(kSheet);
  build();
  registerHandlers();
  m_final = new FinalIncomePanel(w, this);
}

IncomeExpenseSheet::~IncomeExpenseSheet() = default;

IncomeExpenseSheet *IncomeExpenseSheet::of(const TFrm_shopmanage *w) {
  return w ? qobject_cast<IncomeExpenseSheet *>(w->sheet(kSheet)) : nullptr;
}

void IncomeExpenseSheet::build() {
  auto *top = new QVBoxLayout(scrollContent(this));

  // --- entry panel ---
  auto *entry = named(new QGroupBox(QStringLiteral(
                          "其他经营收支管理（此管理为除去商品“采购进货”和”销售出货“之外的其他经营收入和支出的管理，"
                          "如员工工资，房租，税费等的管理）")),
                      "spSkinGroupBox8");
  auto *eg = new QGridLayout(entry);
  m_hdmc = named(new ComboBox, "ComHdmc");
  m_wldw = named(new ComboBox, "comwldw");
  m_wldwFilter = new OtherPartyCombo(m_wldw);
  m_jsr = named(new ComboBox, "szjsr");
  m_date = dateBox("SZDate");
  m_je = named(new QLineEdit(QStringLiteral("0")), "SZje");
  m_mm = named(new QPlainTextEdit, "szmm");
  m_mm->setMaximumHeight(50);
  auto *pick = button("spSkinSpeedButton3", QStringLiteral("新增活动名称"));
  auto *addParty = button("BTADDWLDW", QStringLiteral("新添往来单位"));
  auto *manage = button("WLDWGL", QStringLiteral("往来单位管理"));
  eg->addWidget(fieldLabel(QStringLiteral("活动名称"), m_hdmc), 0, 0);
  eg->addWidget(m_hdmc, 0, 1);
  eg->addWidget(pick, 0, 2);
  eg->addWidget(fieldLabel(QStringLiteral("往来单位"), m_wldw), 0, 3);
  eg->addWidget(m_wldw, 0, 4);
  eg->addWidget(addParty, 0, 5);
  eg->addWidget(manage, 0, 6);
  eg->addWidget(fieldLabel(QStringLiteral("日期（必填）"), m_date), 1, 0);
  eg->addWidget(m_date, 1, 1);
  eg->addWidget(fieldLabel(QStringLiteral("金额"), m_je), 1, 3);
  eg->addWidget(m_je, 1, 4);
  eg->addWidget(fieldLabel(QStringLiteral("经手人员"), m_jsr), 2, 0);
  eg->addWidget(m_jsr, 2, 1);
  eg->addWidget(fieldLabel(QStringLiteral("备注"), m_mm), 2, 3);
  eg->addWidget(m_mm, 2, 4, 1, 3);
  KeyFilter::install(m_je, KeyFilter::Numeric, m_jsr);
  KeyFilter::install(m_hdmc, KeyFilter::EnterOnly, m_wldw);
  KeyFilter::install(m_jsr, KeyFilter::EnterOnly, m_mm);
  // Typing in the item name shows the items to choose from.
  connect(m_hdmc, &ComboBox::keyPress, this, [this](QKeyEvent *e) {
    if (!e->text().isEmpty() && m_hdmc->count() > 0)
      m_hdmc->setDroppedDown(true);
  });

  auto *buttons = new QHBoxLayout;
  m_add = button("szADDbtn", QStringLiteral("增加(F2)"));
  m_del = button("szdelbtn", QStringLiteral("删除(F3)"));
  m_edit = button("szeditbtn", QStringLiteral("修改(F4)"));
  auto *all = button("szallbtn", QStringLiteral("全部记录(F5)"));
  auto *find = button("szfindbtn", QStringLiteral("查询(F6)"));
  // The Excel button of the tab has no function in this program.
  auto *excel = button("szexcelbtn", QStringLiteral("导出EXCEL(F7)"));
  auto *print = button("szprintbtn", QStringLiteral("打印(F8)"));
  for (QPushButton *b : {m_add, m_del, m_edit, all, find, excel, print})
    buttons->addWidget(b);
  eg->addLayout(buttons, 3, 0, 1, 7);
  m_del->setEnabled(false);
  m_edit->setEnabled(false);
  top->addWidget(entry);

  // --- find panel ---
  m_panel = named(new QGroupBox(QStringLiteral("收入支出")), "Panelsz");
  auto *fg = new QGridLayout(m_panel);
  auto *periodBox = named(new QGroupBox(QStringLiteral("按时间查询")), "RB_SeltimeTypesz");
  m_period = radios(periodBox,
                    {QStringLiteral("按日查询"), QStringLiteral("按月查询"), QStringLiteral("按年查询"),
                     QStringLiteral("按时间段查询"), QStringLiteral("所有时间")},
                    0, 5);
  fg->addWidget(periodBox, 0, 0, 1, 4);
  auto *periodRow = new QHBoxLayout;
  m_periodLabel = named(new QLabel(QStringLiteral("请选择(必填)")), "spSkinLabel75");
  m_day = dateBox("com_Seldaysz");
  m_seltime = named(new ComboBox, "com_seltimesz");
  m_yearPanel = named(new QWidget, "jypansely");
  auto *yl = new QHBoxLayout(m_yearPanel);
  yl->setContentsMargins(0, 0, 0, 0);
  m_year = named(new ComboBox, "jycomyear");
  yl->addWidget(fieldLabel(QStringLiteral("月"), m_seltime));
  yl->addWidget(m_year);
  yl->addWidget(fieldLabel(QStringLiteral("年"), m_year));
  m_rangePanel = named(new QWidget, "PnlAsjdCxSZ");
  auto *rl = new QHBoxLayout(m_rangePanel);
  rl->setContentsMargins(0, 0, 0, 0);
  m_from = dateBox("DateEditFromsz");
  m_to = dateBox("DateEditTosz");
  rl->addWidget(fieldLabel(QStringLiteral("从"), m_from));
  rl->addWidget(m_from);
  rl->addWidget(fieldLabel(QStringLiteral("至"), m_to));
  rl->addWidget(m_to);
  m_periodLabel->setBuddy(m_day);
  for (QWidget *wd : {static_cast<QWidget *>(m_periodLabel), static_cast<QWidget *>(m_day),
                      static_cast<QWidget *>(m_seltime), m_yearPanel, m_rangePanel})
    periodRow->addWidget(wd);
  fg->addLayout(periodRow, 1, 0, 1, 4);
  m_seltime->hide();
  m_yearPanel->hide();
  m_rangePanel->hide();

  auto *kindBox = named(new QGroupBox(QStringLiteral("按收入或支出查询")), "RBSZZL");
  m_kind = radios(kindBox,
                  {QStringLiteral("查询所有收入"), QStringLiteral("查询所有支出"), QStringLiteral("查询所有收入和支出"),
                   QStringLiteral("查询具体活动名称"), QStringLiteral("查询具体活动类别")},
                  2, 3);
  fg->addWidget(kindBox, 2, 0, 1, 2);
  auto *mxBox = named(new QGroupBox, "RBmx");
  m_mx = radios(mxBox, {QStringLiteral("列出明细"), QStringLiteral("归类统计")}, 0, 2);
  m_mxBox = mxBox;
  fg->addWidget(mxBox, 2, 2, 1, 2);
  m_hdmcLabel = named(new QLabel(QStringLiteral("活动名称")), "labHdmc");
  m_cxhdmc = named(new ComboBox, "Comcxhdmc");
  m_hdlbLabel = named(new QLabel(QStringLiteral("活动类别")), "LABhdlb");
  m_hdlb = named(new ComboBox, "Comhdlb");
  m_hdmcLabel->setBuddy(m_cxhdmc);
  m_hdlbLabel->setBuddy(m_hdlb);
  fg->addWidget(m_hdmcLabel, 3, 0);
  fg->addWidget(m_cxhdmc, 3, 1);
  fg->addWidget(m_hdlbLabel, 3, 2);
  fg->addWidget(m_hdlb, 3, 3);
  auto *partyBox = named(new QGroupBox(QStringLiteral("按往来单位、经手人查询")), "spSkinGroupBoxSZ");
  auto *pl = new QHBoxLayout(partyBox);
  m_wldw1 = named(new ComboBox, "Comwldw1");
  m_jsr1 = named(new ComboBox, "Comjsr1");
  pl->addWidget(fieldLabel(QStringLiteral("往来单位"), m_wldw1));
  pl->addWidget(m_wldw1);
  pl->addWidget(fieldLabel(QStringLiteral("经手人员"), m_jsr1));
  pl->addWidget(m_jsr1);
  fg->addWidget(partyBox, 4, 0, 1, 4);
  auto *cancel = button("spSkinButton4", QStringLiteral("取消(ESC)"));
  auto *run = button("spSkinButton8", QStringLiteral("查询(F6)"));
  run->setToolTip(QStringLiteral("按以上输入的内容进行组合查询"));
  auto *findAll = button("spSkinButton14", QStringLiteral("全部记录(F5)"));
  auto *fb = new QHBoxLayout;
  fb->addWidget(cancel);
  fb->addWidget(run);
  fb->addWidget(findAll);
  fg->addLayout(fb, 5, 0, 1, 4);
  m_panel->hide();
  top->addWidget(m_panel);
  RBSZZLClick();

  m_grid = named(new DataGrid, "DBGridEh6");
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setKeyField(QStringLiteral("ID"));
  m_grid->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  top->addWidget(m_grid, 1);

  // --- wiring ---
  auto slot = [this](void (IncomeExpenseSheet::*fn)()) { return [this, fn] { msg::guarded(this, [this, fn] { (this->*fn)(); }); }; };
  connect(m_add, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::szADDbtnClick));
  connect(m_del, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::szdelbtnClick));
  connect(m_edit, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::szeditbtnClick));
  connect(all, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::szallbtnClick));
  connect(find, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::szfindbtnClick));
  connect(print, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::szprintbtnClick));
  connect(pick, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::spSkinSpeedButton3Click));
  connect(run, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::spSkinButton8Click));
  // Choosing detail or summary leads on to the query button, when the panel shows it.
  connect(m_mx, &QButtonGroup::idClicked, run, [run](int) {
    if (run->isVisible() && run->isEnabled())
      run->setFocus(Qt::OtherFocusReason);
  });
  connect(findAll, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::spSkinButton14Click));
  connect(cancel, &QPushButton::clicked, this, slot(&IncomeExpenseSheet::spSkinButton4Click));
  connect(m_kind, &QButtonGroup::idClicked, this, [this](int) { RBSZZLClick(); });
  connect(m_period, &QButtonGroup::idClicked, this, [this](int) { msg::guarded(this, [this] { RB_SeltimeTypeszClick(); }); });
  connect(addParty, &QPushButton::clicked, this,
          [this] { msg::guarded(this, [this] { BTADDWLDWClick(m_w, m_wldw); }); });
  connect(manage, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { m_w->runHandler(QStringLiteral("MenuwldwClick")); }); });
  connect(m_grid, &DataGrid::rowClicked, this, [this](int row, const QString &) { DBGridEh6CellClick(row); });
}

void IncomeExpenseSheet::registerHandlers() {
  const std::vector<std::pair<const char *, void (IncomeExpenseSheet::*)()>> handlers{
      {"spSkinTabSheet8Show", &IncomeExpenseSheet::spSkinTabSheet8Show},
      {"szADDbtnClick", &IncomeExpenseSheet::szADDbtnClick},
      {"szeditbtnClick", &IncomeExpenseSheet::szeditbtnClick},
      {"szdelbtnClick", &IncomeExpenseSheet::szdelbtnClick},
      {"szallbtnClick", &IncomeExpenseSheet::szallbtnClick},
      {"szfindbtnClick", &IncomeExpenseSheet::szfindbtnClick},
      {"szprintbtnClick", &IncomeExpenseSheet::szprintbtnClick},
      {"spSkinButton8Click", &IncomeExpenseSheet::spSkinButton8Click},
      {"spSkinButton14Click", &IncomeExpenseSheet::spSkinButton14Click},
      {"spSkinButton4Click", &IncomeExpenseSheet::spSkinButton4Click},
      {"spSkinSpeedButton3Click", &IncomeExpenseSheet::spSkinSpeedButton3Click},
  };
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
}

bool IncomeExpenseSheet::ownOnly() const { return m_w->rights().Nockqtyhright; }

void IncomeExpenseSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (!e->spontaneous())
    spSkinTabSheet8Show();
}

void IncomeExpenseSheet::spSkinTabSheet8Show() {
  // Errors while showing are swallowed: the sheet stays usable.
  try {
    m_grid->clearColumns();
    m_wldw->setItems(otherParties());
    const QStringList texts = itemTexts();
    m_hdmc->setItems(texts);
    m_cxhdmc->setItems(texts);
    m_hdlb->setItems(categories());
    m_jsr->setItems(clerks());
    m_jsr->setText(m_w->dqyhm());
    m_jsr->setEnabled(!m_w->rights().ggyhright);
    m_je->setText(QStringLiteral("0"));
    m_date->setDate(QDate::currentDate());
    m_mm->clear();
    m_del->setEnabled(false);
    szallbtnClick();
    m_final->RB_SeltimeTypeLRClick();
    m_final->btncxszClick();
    m_hdmc->setText(QStringLiteral("新增或选择活动名点右边放大镜"));
    m_panel->hide();
  } catch (const std::exception &) {
  }
}

void IncomeExpenseSheet::afterListing() {
  m_edit->setEnabled(false);
  m_del->setEnabled(false);
  m_panel->hide();
  if (isEnabled() && isVisible())
    m_hdmc->setFocus();
}

void IncomeExpenseSheet::showList(const ListStatement &s) {
  m_grid->clearColumns();
  m_grid->setQuery(s.sql, s.binds);
  m_grid->setColumnVisible(QStringLiteral("ID"), false);
  if (!m_grid->isEmpty()) {
    m_grid->setFooterText(QStringLiteral("日期"), QStringLiteral("合计"));
    m_grid->setFooterText(QStringLiteral("活动名称"), QString());
    m_grid->setFooterSum(QStringLiteral("金额"));
    m_grid->setSortMarker(QStringLiteral("备注"), DataGrid::Marker::Down);
  }
}

void IncomeExpenseSheet::showSums(const ListStatement &s, const QString &field, const QString &title) {
  m_grid->clearColumns();
  m_grid->setQuery(s.sql, s.binds);
  if (!m_grid->isEmpty()) {
    m_grid->setFooterText(QStringLiteral("活动名称"), QStringLiteral("合计"));
    m_grid->setFooterSum(field);
    m_grid->setSortMarker(field, DataGrid::Marker::Down);
  }
  m_grid->setTitle(field, title);
}

void IncomeExpenseSheet::szallbtnClick() {
  showList(allStatement(ownOnly(), m_w->dqyhm()));
  setItem(m_mx, 0);
  afterListing();
}

Entry IncomeExpenseSheet::typed() const {
  return {m_hdmc->text(), m_wldw->text(), m_jsr->text(), m_date->date(), m_je->text(), m_mm->toPlainText()};
}

void IncomeExpenseSheet::szADDbtnClick() {
  const Entry e = typed();
  const Outcome c = check(e);
  if (!c.ok) {
    msg::info(this, c.text);
    return;
  }
  szallbtnClick();
  TradingState::of(m_w)->curpeotype = 3;
  const Outcome o = add(e);
  if (!o.ok) {
    msg::info(this, o.text);
    return;
  }
  setItem(m_mx, 0);
  msg::info(this, o.text);
  spSkinTabSheet8Show();
}

void IncomeExpenseSheet::DBGridEh6CellClick(int row) {
  // The summed view has no rows to load.
  if (!m_grid->hasField(QStringLiteral("ID")) || row < 0)
    return;
  const QString item = m_grid->value(row, QStringLiteral("活动名称")).toString();
  m_hdmc->setText(item);
  m_wldw->setText(m_grid->value(row, QStringLiteral("往来单位")).toString());
  m_jsr->setText(m_grid->value(row, QStringLiteral("经手人")).toString());
  m_date->setDate(numtext::parseDate(m_grid->value(row, QStringLiteral("日期")).toString()));
  m_je->setText(numtext::floatToStr(shownAmount(item, m_grid->value(row, QStringLiteral("金额")).toDouble())));
  m_mm->setPlainText(m_grid->value(row, QStringLiteral("备注")).toString());
  m_curid = m_grid->value(row, QStringLiteral("ID")).toString();
  m_del->setEnabled(true);
  m_edit->setEnabled(true);
}

void IncomeExpenseSheet::szeditbtnClick() {
  if (m_w->rights().Noeditright) {
    m_edit->setEnabled(false);
    msg::info(this, incomeexpense::noRightText());
    return;
  }
  TradingState::of(m_w)->curpeotype = 3;
  const Outcome o = modify(m_curid.toLongLong(), typed(), false);
  msg::info(this, o.text);
  // The list stays as it is, but the final income must not show old figures;
  // its period stays as chosen.
  if (o.ok)
    m_final->btncxszClick();
}

void IncomeExpenseSheet::szdelbtnClick() {
  if (m_w->rights().Noeditright) {
    m_del->setEnabled(false);
    msg::info(this, incomeexpense::noRightText());
    return;
  }
  if (m_curid.isEmpty()) {
    msg::info(this, QStringLiteral("当前表记录为空。"));
    return;
  }
  QVariantList keys = m_grid->selectedKeys();
  if (keys.isEmpty())
    keys << m_curid;
  if (!msg::question(this, deleteQuestion(keys.size())))
    return;
  remove(keys);
  msg::info(this, QStringLiteral("删除记录成功！"));
  spSkinTabSheet8Show();
  m_curid.clear();
}

void IncomeExpenseSheet::spSkinSpeedButton3Click() {
  TFrmHdlx *picker = TFrmHdlx::ensure(m_w);
  picker->xzms = 1;
  Navigation::runModal(picker);
  // The pick is kept between openings, so closing without one repeats it.
  if (!picker->xzhdmc.isEmpty())
    m_hdmc->setText(itemText(picker->xzhdmc, picker->xzhdlx));
  QStringList texts;
  QSqlQuery q = db::exec(QStringLiteral("SELECT 活动类型, 活动名称 FROM hdmc"));
  while (q.next())
    texts << itemText(q.value(1).toString(), q.value(0).toString());
  const QString keep = m_hdmc->text();
  m_hdmc->setItems(texts);
  m_hdmc->setText(keep);
  m_cxhdmc->setItems(texts);
  if (!texts.isEmpty())
    m_cxhdmc->setItemIndex(0);
}

void IncomeExpenseSheet::szfindbtnClick() {
  if (m_panel->isVisible())
    return;
  m_jsr1->setItems(clerks());
  if (ownOnly()) {
    m_jsr1->setText(m_w->dqyhm());
    m_jsr1->setEnabled(false);
  }
  RBSZZLClick();
  m_wldw1->setItems(findParties());
  m_panel->show();
  if (QWidget *run = m_panel->findChild<QWidget *>(QStringLiteral("spSkinButton8")))
    run->setFocus();
}

void IncomeExpenseSheet::RBSZZLClick() {
  const int k = m_kind->checkedId();
  m_hdlb->setVisible(k == OneCategory);
  m_hdlbLabel->setVisible(k == OneCategory);
  m_cxhdmc->setVisible(k == OneItem);
  m_hdmcLabel->setVisible(k == OneItem);
  m_mxBox->setVisible(k < OneItem);
}

void IncomeExpenseSheet::RB_SeltimeTypeszClick() {
  const int p = m_period->checkedId();
  const QDate today = QDate::currentDate();
  m_periodLabel->setVisible(p != AllTime);
  m_day->setVisible(p == ByDay);
  m_seltime->setVisible(p == ByMonth || p == ByYear);
  m_yearPanel->setVisible(p == ByMonth);
  m_rangePanel->setVisible(p == ByRange);
  if (p == ByDay)
    m_day->setDate(today);
  if (p == ByMonth) {
    QStringList months;
    for (int m = 1; m <= 12; ++m)
      months << QString::number(m);
    m_seltime->setItems(months);
    m_seltime->setText(QString::number(today.month()));
    m_year->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    m_year->setText(QString::number(today.year()));
  }
  if (p == ByYear) {
    m_seltime->setItems(periodfilter::years(periodfilter::YearsOf::SalesAndPurchases));
    m_seltime->setText(QString::number(today.year()));
  }
  if (p == ByRange)
    m_from->setDate(today.addDays(-30));
}

void IncomeExpenseSheet::spSkinButton8Click() {
  Query q;
  q.period = PeriodKind(m_period->checkedId());
  q.day = m_day->date();
  q.month = m_seltime->text().toInt();
  q.year = (q.period == ByMonth ? m_year->text() : m_seltime->text()).toInt();
  if (q.period == ByMonth && (q.month < 1 || q.month > 12 || q.year < 1))
    throw Error(QStringLiteral("月份或年份有误"));
  if (q.period == ByYear && q.year < 1)
    throw Error(QStringLiteral("年份有误"));
  q.from = m_from->date();
  q.to = m_to->date();
  q.party = m_wldw1->text();
  q.clerk = m_jsr1->text();
  q.kind = QueryKind(m_kind->checkedId());
  q.item = m_cxhdmc->text();
  q.category = m_hdlb->text();
  q.summed = m_mx->checkedId() == 1;
  q.ownOnly = ownOnly();
  q.dqyhm = m_w->dqyhm();
  if (isSummed(q))
    showSums(queryStatement(q), sumField(q), sumTitle(q));
  else
    showList(queryStatement(q));
  afterListing();
}

void IncomeExpenseSheet::spSkinButton14Click() {
  showList(allStatement(ownOnly(), m_w->dqyhm()));
  afterListing();
}

void IncomeExpenseSheet::spSkinButton4Click() {
  m_panel->hide();
  if (isEnabled() && isVisible())
    m_hdmc->setFocus();
}

void IncomeExpenseSheet::szprintbtnClick() {
  const IniFile &ini = m_w->sysini();
  GridPrintSettings s;
  s.title = QStringLiteral("经营收支清单");
  s.pageHeaderFontSize = 12;
  s.pageHeaderCenter = ini.readString(QStringLiteral("Sys"), QStringLiteral("top1")) + QLatin1Char('\n') +
                       ini.readString(QStringLiteral("Sys"), QStringLiteral("top2"));
  s.afterGridText = ini.readString(QStringLiteral("Sys"), QStringLiteral("top3")) + QLatin1Char('\n') +
                    QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  GridPrinter(DataGridPrintSource(*m_grid), s).showPreview(this);
}
