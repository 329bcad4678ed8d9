/*
 * The income and expense tab: it builds its form, wires buttons and radio groups to member slots,
 * and registers the same slots with the main window by name. An entry goes typed() → check() →
 * add() or modify(). Each success reloads the list, and the add path also reruns the final income
 * panel. Clicking a grid row fills the entry panel and arms edit and delete through ChosenRow; its
 * forgotten signal disarms them again. The grid shows either a plain list, kept in m_listed so
 * reshowList can run it again, or per-item sums, which m_listed never holds.
 */
#include "accounts/incomeexpensesheet.h"
#include "accounts/TFrmHdlx.h"
#include "accounts/TFrmWLDW.h"
#include "accounts/finalincomepanel.h"
#include "accounts/periodrow.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/tradingstate.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/rowchanges.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/scrollcontent.h"
#include "ui_IncomeExpenseSheet.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QKeyEvent>
#include <QShowEvent>
#include <QSqlQuery>

using namespace incomeexpense;

namespace {

// The object name set on the sheet and the key of() asks the main window for; the two must match
// or of() finds nothing.
const QString kSheet = QStringLiteral("spSkinTabSheet8");

// Sets a radio group's item without running its click handler.
void setItem(QButtonGroup *g, int item) {
  // setChecked does not emit QButtonGroup::idClicked, which comes only from clicks, so RBSZZLClick
  // and the other group handlers do not run here.
  if (QAbstractButton *b = g->button(item))
    b->setChecked(true);
}

} // namespace

IncomeExpenseSheet::IncomeExpenseSheet(TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::IncomeExpenseSheet>()), m_w(w) {
  // The designer form is built into the widget scrollContent gives for this sheet, not directly
  // into the sheet.
  ui->setupUi(scrollContent(this));
  setObjectName(kSheet);
  // All four date boxes start at today; spSkinTabSheet8Show resets the entry date again on each
  // showing.
  for (QDateEdit *d : {ui->SZDate, ui->com_Seldaysz, ui->DateEditFromsz, ui->DateEditTosz})
    d->setDate(QDate::currentDate());
  m_wldwFilter = new OtherPartyCombo(ui->comwldw);
  // spSkinButton8Click casts checkedId() straight to PeriodKind, so these buttons must stay in the
  // enum's order: ByDay, ByMonth, ByYear, ByRange, AllTime.
  m_period = numberedGroup(this, {ui->RB_SeltimeTypesz_0, ui->RB_SeltimeTypesz_1, ui->RB_SeltimeTypesz_2,
                                  ui->RB_SeltimeTypesz_3, ui->RB_SeltimeTypesz_4});
  // As with the periods, checkedId() is cast to QueryKind and compared with OneItem and
  // OneCategory, so the order is Incomes, Expenses, IncomesAndExpenses, OneItem, OneCategory.
  m_kind = numberedGroup(this, {ui->RBSZZL_0, ui->RBSZZL_1, ui->RBSZZL_2, ui->RBSZZL_3, ui->RBSZZL_4});
  // Id 1 asks for the per-item sums (spSkinButton8Click); id 0 is the detail list that
  // szallbtnClick and a successful add check again.
  m_mx = numberedGroup(this, {ui->RBmx_0, ui->RBmx_1});
  // The period widgets PeriodRow shows or hides per kind and reads the year from.
  m_periodRow = {ui->spSkinLabel75, ui->com_Seldaysz, ui->com_seltimesz, ui->jypansely,
                 ui->jycomyear,     ui->PnlAsjdCxSZ,  ui->DateEditFromsz};
  // ID is the key ChosenRow, rowOfKey and selectedKeys work with; showList hides it, and the
  // summed view has no ID column at all, which DBGridEh6CellClick uses to ignore clicks there.
  ui->DBGridEh6->setKeyField(QStringLiteral("ID"));
  // A row let go (the list reloaded, another row selected) can no longer be
  // changed or deleted.
  m_chosen = new ChosenRow(ui->DBGridEh6, this);
  connect(m_chosen, &ChosenRow::forgotten, this, [this] {
    ui->szeditbtn->setEnabled(false);
    ui->szdelbtn->setEnabled(false);
  });
  // The item box's hints show while it is empty and are never its text.
  ui->ComHdmc->setPlaceholderText(itemStartHint());
  KeyFilter::install(ui->SZje, KeyFilter::Numeric, ui->szjsr);
  KeyFilter::install(ui->ComHdmc, KeyFilter::EnterOnly, ui->comwldw);
  KeyFilter::install(ui->szjsr, KeyFilter::EnterOnly, ui->szmm);
  // Typing in the item name shows the items to choose from.
  connect(ui->ComHdmc, &ComboBox::keyPress, this, [this](QKeyEvent *e) {
    // Only keys that type a character open the list, and only when it has items, so Enter and the
    // arrow keys leave it closed.
    if (!e->text().isEmpty() && ui->ComHdmc->count() > 0)
      ui->ComHdmc->setDroppedDown(true);
  });
  // Sets which query boxes show for the kind checked at start, since no click has happened yet.
  RBSZZLClick();
  connectButtons();
  registerHandlers();
  // spSkinTabSheet8Show dereferences m_final, so the sheet must not be shown, nor that handler
  // run, before this line.
  m_final = new FinalIncomePanel(w, this);
  ui->sheetLayout->addWidget(m_final);
}

IncomeExpenseSheet::~IncomeExpenseSheet() = default;

IncomeExpenseSheet *IncomeExpenseSheet::of(const TFrm_shopmanage *w) {
  // Null without a window, and null when the widget found under kSheet is not this class.
  return w ? qobject_cast<IncomeExpenseSheet *>(w->sheet(kSheet)) : nullptr;
}

DataGrid *IncomeExpenseSheet::DBGridEh6() const { return ui->DBGridEh6; }

QString IncomeExpenseSheet::curid() { return m_chosen->text(); }

void IncomeExpenseSheet::connectButtons() {
  // Each click runs its slot inside msg::guardedSlot, so an Error such as the bad month
  // spSkinButton8Click throws ends at that wrapper.
  const std::vector<std::pair<QPushButton *, void (IncomeExpenseSheet::*)()>> buttons{
      {ui->szADDbtn, &IncomeExpenseSheet::szADDbtnClick},
      {ui->szdelbtn, &IncomeExpenseSheet::szdelbtnClick},
      {ui->szeditbtn, &IncomeExpenseSheet::szeditbtnClick},
      {ui->szallbtn, &IncomeExpenseSheet::szallbtnClick},
      {ui->szfindbtn, &IncomeExpenseSheet::szfindbtnClick},
      {ui->szprintbtn, &IncomeExpenseSheet::szprintbtnClick},
      {ui->spSkinSpeedButton3, &IncomeExpenseSheet::spSkinSpeedButton3Click},
      {ui->spSkinButton8, &IncomeExpenseSheet::spSkinButton8Click},
      {ui->spSkinButton14, &IncomeExpenseSheet::spSkinButton14Click},
      {ui->spSkinButton4, &IncomeExpenseSheet::spSkinButton4Click},
  };
  // fn is copied by an init-capture because structured bindings cannot be captured by name before
  // C++20.
  for (const auto &[button, fn] : buttons)
    connect(button, &QPushButton::clicked, this, msg::guardedSlot(this, [this, fn = fn] { (this->*fn)(); }));
  // The Excel button of the tab has no function in this program.
  // Choosing detail or summary leads on to the query button, when the panel shows it.
  QPushButton *run = ui->spSkinButton8;
  // Focus moves only when the query button can take it, that is, while the find panel is open.
  connect(m_mx, &QButtonGroup::idClicked, run, [run](int) {
    if (run->isVisible() && run->isEnabled())
      run->setFocus(Qt::OtherFocusReason);
  });
  connect(m_kind, &QButtonGroup::idClicked, this, [this](int) { RBSZZLClick(); });
  // Period clicks are guarded, kind clicks are not; RBSZZLClick only changes visibility.
  connect(m_period, &QButtonGroup::idClicked, this, [this](int) { msg::guarded(this, [this] { RB_SeltimeTypeszClick(); }); });
  connect(ui->BTADDWLDW, &QPushButton::clicked, this,
          [this] { msg::guarded(this, [this] { BTADDWLDWClick(m_w, ui->comwldw); }); });
  connect(ui->WLDWGL, &QPushButton::clicked, this,
          [this] { msg::guarded(this, [this] { m_w->runHandler(QStringLiteral("MenuwldwClick")); }); });
  // The field-name argument of the click is not used; only the row matters.
  connect(ui->DBGridEh6, &DataGrid::rowClicked, this, [this](int row, const QString &) { DBGridEh6CellClick(row); });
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
  // These strings are the names other code passes to the main window's runHandler, in the way
  // WLDWGL runs MenuwldwClick, so a renamed slot must keep its string.
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
}

// With Nockqtyhright set, only rows whose clerk is the current user are listed, and the find
// panel's clerk box is locked to that user.
bool IncomeExpenseSheet::ownOnly() const { return m_w->rights().Nockqtyhright; }

void IncomeExpenseSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Spontaneous shows come from the window system, such as restoring a minimized window; only
  // showings the program causes, such as switching to the tab, reset the sheet.
  if (!e->spontaneous())
    spSkinTabSheet8Show();
}

void IncomeExpenseSheet::spSkinTabSheet8Show() {
  // Errors while showing are swallowed: the sheet stays usable.
  try {
    ui->DBGridEh6->clearColumns();
    // The combos are refilled first so the list and the entry panel work with current parties,
    // items and clerks.
    ui->comwldw->setItems(otherParties());
    const QStringList texts = itemTexts();
    ui->ComHdmc->setItems(texts);
    ui->Comcxhdmc->setItems(texts);
    ui->Comhdlb->setItems(categories());
    ui->szjsr->setItems(clerks());
    // The clerk defaults to the current user, and ggyhright locks the box so that user cannot
    // change it.
    ui->szjsr->setText(m_w->dqyhm());
    ui->szjsr->setEnabled(!m_w->rights().ggyhright);
    ui->SZje->setText(QStringLiteral("0"));
    ui->SZDate->setDate(QDate::currentDate());
    ui->szmm->clear();
    ui->szdelbtn->setEnabled(false);
    // szallbtnClick lists every row, resets detail mode and runs afterListing, which disarms edit
    // and delete and may focus the item box.
    szallbtnClick();
    m_final->RB_SeltimeTypeLRClick();
    m_final->btncxszClick();
    // Cleared after the listing so the box shows the later hint, itemHint, instead of the start
    // hint.
    ui->ComHdmc->setText(QString());
    ui->ComHdmc->setPlaceholderText(itemHint());
    ui->Panelsz->hide();
  } catch (const std::exception &) {
  }
}

// Every new listing disarms edit and delete and closes the find panel; focus moves only while the
// sheet can take it.
void IncomeExpenseSheet::afterListing() {
  ui->szeditbtn->setEnabled(false);
  ui->szdelbtn->setEnabled(false);
  ui->Panelsz->hide();
  if (isEnabled() && isVisible())
    ui->ComHdmc->setFocus();
}

void IncomeExpenseSheet::showList(const ListStatement &s) {
  // Kept before running so reshowList can rerun the same statement with its binds.
  m_listed = s;
  ui->DBGridEh6->clearColumns();
  ui->DBGridEh6->setQuery(s.sql, s.binds);
  ui->DBGridEh6->setColumnVisible(QStringLiteral("ID"), false);
  // The 合计 footer and the sum of 金额 are set only when there are rows; the 活动名称 footer is cleared.
  if (!ui->DBGridEh6->isEmpty()) {
    ui->DBGridEh6->setFooterText(QStringLiteral("日期"), QStringLiteral("合计"));
    ui->DBGridEh6->setFooterText(QStringLiteral("活动名称"), QString());
    ui->DBGridEh6->setFooterSum(QStringLiteral("金额"));
    ui->DBGridEh6->setSortMarker(QStringLiteral("备注"), DataGrid::Marker::Down);
  }
}

// m_listed is left untouched, so after a summed view reshowList still reruns the last plain list.
void IncomeExpenseSheet::showSums(const ListStatement &s, const QString &field, const QString &title) {
  ui->DBGridEh6->clearColumns();
  ui->DBGridEh6->setQuery(s.sql, s.binds);
  if (!ui->DBGridEh6->isEmpty()) {
    ui->DBGridEh6->setFooterText(QStringLiteral("活动名称"), QStringLiteral("合计"));
    ui->DBGridEh6->setFooterSum(field);
    ui->DBGridEh6->setSortMarker(field, DataGrid::Marker::Down);
  }
  // The sum column gets its title even when the grid is empty.
  ui->DBGridEh6->setTitle(field, title);
}

void IncomeExpenseSheet::szallbtnClick() {
  showList(allStatement(ownOnly(), m_w->dqyhm()));
  setItem(m_mx, 0);
  afterListing();
}

Entry IncomeExpenseSheet::typed() const {
  // The amount stays the typed string; check() is the one that judges it.
  return {ui->ComHdmc->text(), ui->comwldw->text(), ui->szjsr->text(), ui->SZDate->date(), ui->SZje->text(), ui->szmm->toPlainText()};
}

void IncomeExpenseSheet::szADDbtnClick() {
  const Entry e = typed();
  const Outcome c = check(e);
  // A failed check stores nothing and leaves the form as typed.
  if (!c.ok) {
    msg::info(this, c.text);
    return;
  }
  // The list is reloaded before storing, so the edit and delete buttons are disarmed before add()
  // runs.
  szallbtnClick();
  // Puts 3, the kind the header gives other parties, into the shared trading state before storing.
  TradingState::of(m_w)->curpeotype = 3;
  const Outcome o = add(e);
  if (!o.ok) {
    msg::info(this, o.text);
    return;
  }
  setItem(m_mx, 0);
  msg::info(this, o.text);
  // A full reshow refills the combos with any new party and reruns the final income.
  spSkinTabSheet8Show();
}

void IncomeExpenseSheet::DBGridEh6CellClick(int row) {
  // The summed view has no rows to load.
  if (!ui->DBGridEh6->hasField(QStringLiteral("ID")) || row < 0)
    return;
  const QString item = ui->DBGridEh6->value(row, QStringLiteral("活动名称")).toString();
  ui->ComHdmc->setText(item);
  ui->comwldw->setText(ui->DBGridEh6->value(row, QStringLiteral("往来单位")).toString());
  ui->szjsr->setText(ui->DBGridEh6->value(row, QStringLiteral("经手人")).toString());
  ui->SZDate->setDate(numtext::parseDate(ui->DBGridEh6->value(row, QStringLiteral("日期")).toString()));
  // The stored figure is turned back into the entered one: an expense stored as -200 under
  // 房租(经营支出) shows 200.
  ui->SZje->setText(numtext::floatToStr(shownAmount(item, ui->DBGridEh6->value(row, QStringLiteral("金额")).toDouble())));
  ui->szmm->setPlainText(ui->DBGridEh6->value(row, QStringLiteral("备注")).toString());
  // Chosen after the fields are filled, so the key edit and delete use is the row just loaded.
  m_chosen->choose(row);
  ui->szdelbtn->setEnabled(true);
  ui->szeditbtn->setEnabled(true);
}

void IncomeExpenseSheet::szeditbtnClick() {
  if (m_w->rights().Noeditright) {
    ui->szeditbtn->setEnabled(false);
    msg::info(this, incomeexpense::noRightText());
    return;
  }
  // Only the row the list shows chosen: after a reload or another selection
  // there is none, whatever was clicked before.
  const QVariant id = m_chosen->key();
  if (id.isNull()) {
    msg::info(this, QStringLiteral("请选择您要修改的记录。"));
    return;
  }
  TradingState::of(m_w)->curpeotype = 3;
  // noEditRight is passed as false because the right was already checked above.
  const Outcome o = modify(id.toLongLong(), typed(), false);
  msg::info(this, o.text);
  if (!o.ok) {
    // A row gone from the table is dropped from the list by rerunning it; other failures leave the
    // list as it is.
    if (o.text == rowchanges::goneText())
      reshowList(id);
    return;
  }
  // The list and the final income show what is stored now; the row stays
  // chosen where the list still holds it, the final income's period as chosen.
  reshowList(id);
  m_final->btncxszClick();
}

// When the grid shows sums, this replaces them with the last plain list; rowOfKey gives -1 for a
// row no longer listed.
void IncomeExpenseSheet::reshowList(const QVariant &id) {
  DataGrid *g = ui->DBGridEh6;
  showList(m_listed);
  const int row = g->rowOfKey(id);
  if (row >= 0)
    g->setCurrentRow(row);
}

void IncomeExpenseSheet::szdelbtnClick() {
  if (m_w->rights().Noeditright) {
    ui->szdelbtn->setEnabled(false);
    msg::info(this, incomeexpense::noRightText());
    return;
  }
  // The rows the list shows selected, once a row of them was clicked.
  const QVariant id = m_chosen->key();
  if (id.isNull()) {
    msg::info(this, QStringLiteral("当前表记录为空。"));
    return;
  }
  // With nothing selected, only the clicked row is deleted.
  QVariantList keys = ui->DBGridEh6->selectedKeys();
  if (keys.isEmpty())
    keys << id;
  if (!msg::question(this, deleteQuestion(keys.size())))
    return;
  // removed can be fewer than asked; deletedText gets both counts, and an Error thrown here
  // reaches the button's guard.
  const int removed = remove(keys);
  // Forgotten before the reshow so no deleted key stays chosen.
  m_chosen->forget();
  msg::info(this, rowchanges::deletedText(int(keys.size()), removed, QStringLiteral("删除记录成功！")));
  spSkinTabSheet8Show();
}

void IncomeExpenseSheet::spSkinSpeedButton3Click() {
  TFrmHdlx *picker = TFrmHdlx::ensure(m_w);
  picker->xzms = 1;
  Navigation::runModal(picker);
  // The pick is kept between openings, so closing without one repeats it.
  if (!picker->xzhdmc.isEmpty())
    ui->ComHdmc->setText(itemText(picker->xzhdmc, picker->xzhdlx));
  // Items are rebuilt straight from hdmc so one added in the picker appears; the query does not
  // order them the way itemTexts() does.
  QStringList texts;
  QSqlQuery q = db::exec(QStringLiteral("SELECT 活动类型, 活动名称 FROM hdmc"));
  while (db::next(q))
    texts << itemText(q.value(1).toString(), q.value(0).toString());
  // The picked text is saved and set again around setItems so the refill does not lose it.
  const QString keep = ui->ComHdmc->text();
  ui->ComHdmc->setItems(texts);
  ui->ComHdmc->setText(keep);
  ui->Comcxhdmc->setItems(texts);
  if (!texts.isEmpty())
    ui->Comcxhdmc->setItemIndex(0);
}

void IncomeExpenseSheet::szfindbtnClick() {
  // An open panel is left as it is so the typed search survives.
  if (ui->Panelsz->isVisible())
    return;
  ui->Comjsr1->setItems(clerks());
  if (ownOnly()) {
    ui->Comjsr1->setText(m_w->dqyhm());
    ui->Comjsr1->setEnabled(false);
  }
  RBSZZLClick();
  ui->Comwldw1->setItems(findParties());
  ui->Panelsz->show();
  ui->spSkinButton8->setFocus();
}

void IncomeExpenseSheet::RBSZZLClick() {
  const int k = m_kind->checkedId();
  ui->Comhdlb->setVisible(k == OneCategory);
  ui->LABhdlb->setVisible(k == OneCategory);
  ui->Comcxhdmc->setVisible(k == OneItem);
  ui->labHdmc->setVisible(k == OneItem);
  // The detail or summary choice shows only for the first three kinds, the only ones isSummed
  // sums; with no button checked (id -1) it also shows.
  ui->RBmx->setVisible(k < OneItem);
}

void IncomeExpenseSheet::RB_SeltimeTypeszClick() { m_periodRow.showKind(m_period->checkedId()); }

void IncomeExpenseSheet::spSkinButton8Click() {
  Query q;
  q.period = PeriodKind(m_period->checkedId());
  q.day = ui->com_Seldaysz->date();
  // Month and year are read for every period; an empty month box gives 0, and for ByMonth that
  // throws before any query, so the grid is left as it was.
  q.month = ui->com_seltimesz->text().toInt();
  q.year = m_periodRow.yearText(q.period).toInt();
  if (q.period == ByMonth && (q.month < 1 || q.month > 12 || q.year < 1))
    throw Error(QStringLiteral("月份或年份有误"));
  if (q.period == ByYear && q.year < 1)
    throw Error(QStringLiteral("年份有误"));
  q.from = ui->DateEditFromsz->date();
  q.to = ui->DateEditTosz->date();
  q.party = ui->Comwldw1->text();
  q.clerk = ui->Comjsr1->text();
  q.kind = QueryKind(m_kind->checkedId());
  q.item = ui->Comcxhdmc->text();
  q.category = ui->Comhdlb->text();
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
  // Unlike szallbtnClick, this leaves the detail or summary choice as it is.
  showList(allStatement(ownOnly(), m_w->dqyhm()));
  afterListing();
}

void IncomeExpenseSheet::spSkinButton4Click() {
  ui->Panelsz->hide();
  if (isEnabled() && isVisible())
    ui->ComHdmc->setFocus();
}

void IncomeExpenseSheet::szprintbtnClick() {
  const IniFile &ini = m_w->sysini();
  GridPrintSettings s;
  s.title = QStringLiteral("经营收支清单");
  s.pageHeaderFontSize = 12;
  // The page header is top1 and top2 from the Sys section of the system ini; top3 and the print
  // date in yyyy-MM-dd follow the grid.
  s.pageHeaderCenter = ini.readString(QStringLiteral("Sys"), QStringLiteral("top1")) + QLatin1Char('\n') +
                       ini.readString(QStringLiteral("Sys"), QStringLiteral("top2"));
  s.afterGridText = ini.readString(QStringLiteral("Sys"), QStringLiteral("top3")) + QLatin1Char('\n') +
                    QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // Prints what the grid holds at that moment, whether the list or the sums.
  previewGrid(*ui->DBGridEh6, s, this);
}
