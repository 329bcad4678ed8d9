/*
 * Manages partner records of one kind at a time. The kind word comes from the navigation's dwlxmc
 * (customers when it is empty), and the kind number lives in the shared TradingState as
 * curpeotype; both go into every list, add and modify call to partners::. The openers set the
 * kind, check khglright, activate the sheet and list it, while spSkinTabSheet7Show relabels the
 * form and the tab from the kind word. A clicked row fills the entry fields and arms edit and
 * delete through ChosenRow, and each new list forgets it. A modify or delete changes the grid rows
 * in place rather than running the list again.
 */
#include "accounts/khglsheet.h"
#include "accounts/partnerfields.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "documents/sheetinit.h"
#include "documents/tradingstate.h"
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/rowchanges.h"
#include "platform/widgets/keyfilter.h"
#include "platform/report/datagridprint.h"
#include "platform/report/gridprinter.h"
#include "ui_KhglSheet.h"
#include "platform/widgets/scrollcontent.h"

#include <QFile>
#include <QShowEvent>
#include <QTabWidget>

namespace {

// The object name given to the sheet, which of() and open() pass to the main window; the two must
// match.
const QString kSheet = QStringLiteral("spSkinTabSheet7");

} // namespace

KhglSheet::KhglSheet(TFrm_shopmanage *w, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::KhglSheet>()), m_w(w) {
  ui->setupUi(scrollContent(this));
  setObjectName(kSheet);
  DataGrid *g = ui->DBGridEh5;
  // Several rows can be selected, so one delete can take all of them through selectedKeys.
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // peoid is the key ChosenRow, rowOfKey and removeRowsByKey work with.
  g->setKeyField(QStringLiteral("peoid"));
  // A row let go (the list reloaded, another row selected) can no longer be
  // changed or deleted.
  m_chosen = new ChosenRow(g, this);
  connect(m_chosen, &ChosenRow::forgotten, this, [this] {
    ui->SBKHGLEdit->setEnabled(false);
    ui->SBKHGLDel->setEnabled(false);
  });

  // Both boxes start at their first entry; clearEntries may reset them later.
  ui->edpeosex->setItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")});
  ui->edpeosex->setText(QStringLiteral("男"));
  ui->edpeojob->setItems({QStringLiteral("负责人"), QStringLiteral("总经理"), QStringLiteral("总裁"),
                          QStringLiteral("书记"), QStringLiteral("局长"), QStringLiteral("处长"),
                          QStringLiteral("主任"), QStringLiteral("项目经理"), QStringLiteral("文员"),
                          QStringLiteral("参谋"), QStringLiteral("其他")});
  ui->edpeojob->setText(QStringLiteral("负责人"));

  connect(g, &DataGrid::rowClicked, this, [this](int row, const QString &) { DBGridEh5CellClick(row); });
  const std::vector<std::pair<QPushButton *, void (KhglSheet::*)()>> buttons{
      {ui->SBKHGLAdd, &KhglSheet::SBKHGLAddClick},       {ui->SBKHGLDel, &KhglSheet::SBKHGLDelClick},
      {ui->SBKHGLEdit, &KhglSheet::SBKHGLEditClick},     {ui->SBKHGLAll, &KhglSheet::SBKHGLAllClick},
      {ui->SBKHGLQuery, &KhglSheet::SBKHGLQueryClick},   {ui->SBKHGLPrint, &KhglSheet::SBKHGLPrintClick},
      {ui->SBFindKH, &KhglSheet::SBFindKHClick},         {ui->SBFINDKhglALL, &KhglSheet::SBKHGLAllClick},
      {ui->SBCANCELFIND, &KhglSheet::SBCANCELFINDClick},
  };
  for (const auto &[button, fn] : buttons)
    connect(button, &QPushButton::clicked, this, msg::guardedSlot(this, [this, fn = fn] { (this->*fn)(); }));
  // The kind buttons, the bulk SMS form and 往来单位管理 go through the
  // main window's handlers (the navigation owns some of them).
  const std::vector<std::pair<QPushButton *, const char *>> byName{{ui->spSkinButton28, "SBKhglClick"},
                                                                    {ui->spSkinButton26, "MenuItem6Click"},
                                                                    {ui->spSkinButton27, "MenuwldwClick"},
                                                                    {ui->BTdxqf, "NQFDXClick"}};
  for (const auto &[button, name] : byName)
    connect(button, &QPushButton::clicked, this,
            msg::guardedSlot(this, [this, name = QString::fromLatin1(name)] { m_w->runHandler(name); }));
  // The Excel button of the tab has no function in this program.

  // Enter walks the entry fields in this order; the fax number ends it.
  const QList<QWidget *> chain{ui->EdPeoName,   ui->EdPeoTel,      ui->EdPeoCompanyname, ui->MemoPeoAddr,
                               ui->MemoPeoMemo, ui->EdPeoContPeoname, ui->EdPeomobil,  ui->edpeosex,
                               ui->EdPeoEmail,  ui->EdPeowww,      ui->EdPeopostcode,    ui->edPeoywy,
                               ui->edpeojob,    ui->EdPeoQQ,       ui->EdPeofax};
  // Each field hands Enter to the next one; the loop stops one short, so the last field gets no
  // filter.
  for (qsizetype i = 0; i + 1 < chain.size(); ++i)
    KeyFilter::install(chain[i], KeyFilter::EnterOnly, chain[i + 1]);

  registerHandlers();
}

KhglSheet::~KhglSheet() = default;

KhglSheet *KhglSheet::of(const TFrm_shopmanage *w) {
  return w ? qobject_cast<KhglSheet *>(w->sheet(kSheet)) : nullptr;
}

DataGrid *KhglSheet::DBGridEh5() const { return ui->DBGridEh5; }

QString KhglSheet::dwlxmc() const {
  const Navigation *nav = Navigation::of(m_w);
  const QString word = nav ? nav->dwlxmc() : QString();
  // Opened without an entry choosing a kind: the customers.
  return word.isEmpty() ? partners::kindWord(1) : word;
}

// The kind number is shared state, so another sheet that sets it (the income sheet puts 3 before
// saving) changes the kind this sheet uses until spSkinTabSheet7Show works it out again.
int KhglSheet::curpeotype() const { return TradingState::of(m_w)->curpeotype; }

void KhglSheet::registerHandlers() {
  const std::vector<std::pair<const char *, void (KhglSheet::*)()>> handlers{
      {"SBKhglClick", &KhglSheet::SBKhglClick},
      {"MenuItem6Click", &KhglSheet::MenuItem6Click},
      {"spSkinTabSheet7Show", &KhglSheet::spSkinTabSheet7Show},
      {"SBKHGLAllClick", &KhglSheet::SBKHGLAllClick},
      {"SBKHGLAddClick", &KhglSheet::SBKHGLAddClick},
      {"SBKHGLEditClick", &KhglSheet::SBKHGLEditClick},
      {"SBKHGLDelClick", &KhglSheet::SBKHGLDelClick},
      {"SBKHGLQueryClick", &KhglSheet::SBKHGLQueryClick},
      {"SBFindKHClick", &KhglSheet::SBFindKHClick},
      {"SBCANCELFINDClick", &KhglSheet::SBCANCELFINDClick},
      {"SBKHGLPrintClick", &KhglSheet::SBKHGLPrintClick},
  };
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
}

// --- openers ---------------------------------------------------------------------

void KhglSheet::SBKhglClick() {
  // The customer entry also keeps the window caption in the settings and
  // sets the kind before the rights are looked at.
  if (Navigation *nav = Navigation::of(m_w))
    nav->setHint(QStringLiteral("界面导航--登记您的客户的姓名，联系电话，地址等资料，点下\"短信群发\"按钮将给您更多惊喜哦！"
                                "（短信群发可给客户发送促销打折，活动通知等短信，增加顾客购买回头率，有效提升营业额！"));
  m_w->keepCaptionKey();
  TradingState::of(m_w)->curpeotype = 1;
  // An empty hint makes open keep the one set just above.
  open(QString(), QStringLiteral("客户"));
}

void KhglSheet::MenuItem6Click() {
  // No kind number is set here; spSkinTabSheet7Show works it out from the word 供货商.
  open(QStringLiteral("界面导航--登记您的供货商的姓名，联系电话，地址等资料"), QStringLiteral("供货商"));
}

void KhglSheet::open(const QString &hint, const QString &word) {
  Navigation *nav = Navigation::of(m_w);
  // The hint changes even when the right check below refuses.
  if (nav && !hint.isEmpty())
    nav->setHint(hint);
  // Refused before the kind word changes, so the sheet keeps its previous kind.
  if (!m_w->rights().khglright) {
    msg::info(m_w, noRightText());
    return;
  }
  if (nav)
    nav->setDwlxmc(word);
  m_w->activateSheet(kSheet);
  // Also when the sheet was on view already: the kind may have changed.
  spSkinTabSheet7Show();
  SBKHGLAllClick();
}

// --- the sheet -------------------------------------------------------------------

void KhglSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (!e->spontaneous())
    msg::guarded(this, [this] { spSkinTabSheet7Show(); });
}

void KhglSheet::spSkinTabSheet7Show() {
  gridlayouts::clearcolumns(m_w);

  ui->edPeoywy->setItems(sheetinit::clerkNames());
  // New partners are the current user's unless chosen otherwise, so a user
  // who sees only their own partners sees the ones they add.
  ui->edPeoywy->setText(m_w->dqyhm());
  // ggyhright locks the salesman box to the current user.
  ui->edPeoywy->setEnabled(!m_w->rights().ggyhright);

  ui->SBKHGLDel->setEnabled(false);
  ui->SBKHGLEdit->setEnabled(false);

  const QString raw = Navigation::of(m_w) ? Navigation::of(m_w)->dwlxmc() : QString();
  TradingState *st = TradingState::of(m_w);
  // kindOf gets the raw word, not the one defaulted to customers, together with the current kind
  // to fall back on.
  st->curpeotype = partners::kindOf(raw, st->curpeotype);

  const QString word = dwlxmc();
  ui->spSkinGroupBox1->setTitle(word + QStringLiteral("管理"));
  ui->spSkinLabel41->setText(word + QStringLiteral("名称(必填)"));
  ui->spSkinLabel46->setText(word + QStringLiteral("姓名"));
  ui->spSkinLabel47->setText(word + QStringLiteral("公司名"));
  // The tab is renamed, for example to 客户清单, only when the window has the page control and this
  // sheet is in it.
  if (QTabWidget *pages = m_w->pagecontrol_xz()) {
    const int i = pages->indexOf(this);
    if (i >= 0)
      pages->setTabText(i, word + QStringLiteral("清单"));
  }
}

void KhglSheet::openList(const ListStatement &s, bool withDefaults) {
  DataGrid *g = ui->DBGridEh5;
  gridlayouts::openList(m_w, g, s.sql, s.binds);
  // Columns 0 and 16 are hidden by position, so the statement must keep its columns in that order.
  g->setColumnVisibleAt(0, false);
  g->setColumnVisibleAt(16, false);
  const QString file = partners::layoutFile(curpeotype());
  // A full listing loads the saved layout for this kind or creates it with the default widths; a
  // search only loads the saved one.
  if (withDefaults)
    gridlayouts::loadOrCreate(g, file, partners::defaultWidths());
  else
    g->loadLayout(gridlayouts::path(file));
}

void KhglSheet::clearEntries() { partnerfields::clearTexts(*ui); }

void KhglSheet::SBKHGLAllClick() {
  partners::ListFilter f;
  f.peotype = curpeotype();
  f.dwlxmc = dwlxmc();
  f.ownOnly = m_w->rights().Nockqtyhright;
  f.dqyhm = m_w->dqyhm();
  openList(partners::listStatement(f), true);

  // A new list loads no row into the entry panel: a modify or delete run
  // by key afterwards must not reach the row clicked before.
  m_chosen->forget();
  ui->SBKHGLEdit->setEnabled(false);
  ui->SBKHGLDel->setEnabled(false);
  ui->PalKhgl->hide();
  clearEntries();
  // Focus moves only while the whole entry group can take it.
  if (isVisible() && isEnabled() && ui->spSkinGroupBox1->isEnabled())
    ui->EdPeoName->setFocus();
}

void KhglSheet::DBGridEh5CellClick(int row) {
  DataGrid *g = ui->DBGridEh5;
  // Clicks outside the rows are ignored.
  if (row < 0 || row >= g->rowCount())
    return;
  auto value = [&](const QString &field) { return g->value(row, field).toString().trimmed(); };
  // The name column depends on the kind word, for example 客户简称 for customers.
  ui->EdPeoName->setText(value(dwlxmc() + QStringLiteral("简称")));
  ui->EdPeoContPeoname->setText(value(QStringLiteral("主联系人")));
  ui->EdPeoCompanyname->setText(value(QStringLiteral("公司名")));
  ui->EdPeomobil->setText(value(QStringLiteral("手机")));
  ui->EdPeofax->setText(value(QStringLiteral("传真")));
  ui->EdPeowww->setText(value(QStringLiteral("网址")));
  ui->EdPeopostcode->setText(value(QStringLiteral("邮编")));
  ui->edpeosex->setText(value(QStringLiteral("性别")));
  ui->edpeojob->setText(value(QStringLiteral("职务")));
  ui->edPeoywy->setText(value(QStringLiteral("业务员")));
  ui->EdPeoTel->setText(value(QStringLiteral("联系电话")));
  ui->EdPeoEmail->setText(value(QStringLiteral("电子邮箱")));
  ui->EdPeoQQ->setText(value(QStringLiteral("QQMSN")));
  ui->MemoPeoAddr->setPlainText(value(QStringLiteral("通讯地址")));
  ui->MemoPeoMemo->setPlainText(value(QStringLiteral("备注")));
  ui->SBKHGLDel->setEnabled(true);
  ui->SBKHGLEdit->setEnabled(true);
  // Chosen last, after every field is filled from the same row.
  m_chosen->choose(row);
}

QString KhglSheet::curid() { return m_chosen->text(); }

partners::Partner KhglSheet::typed() const { return partnerfields::read(*ui); }

void KhglSheet::showOutcome(const partners::Outcome &o) {
  // Each outcome says whether it is shown as a plain message or as an info message.
  if (o.plain)
    msg::plain(m_w, o.text);
  else
    msg::info(m_w, o.text);
}

void KhglSheet::SBKHGLAddClick() {
  const partners::Outcome o = partners::add(typed(), curpeotype(), dwlxmc());
  showOutcome(o);
  // Only a success reloads the list, and that also clears the entry fields.
  if (o.ok)
    SBKHGLAllClick();
}

void KhglSheet::SBKHGLEditClick() {
  if (m_w->rights().Noeditright) {
    ui->SBKHGLDel->setEnabled(false);
    msg::info(m_w, restrictedText());
    return;
  }
  const QVariant id = m_chosen->key();
  if (id.isNull()) {
    msg::info(m_w, QStringLiteral("请选择您要修改的记录。"));
    return;
  }
  const partners::Partner p = typed();
  const partners::Outcome o = partners::modify(id.toLongLong(), p, curpeotype(), dwlxmc());
  showOutcome(o);
  DataGrid *g = ui->DBGridEh5;
  // A row no longer in the table is taken out of the grid, and nothing else changes.
  if (o.gone) {
    g->removeRowsByKey({id});
    return;
  }
  if (!o.ok)
    return;
  // The list is not run again: the row shows what was stored.
  const int row = g->rowOfKey(id);
  if (row < 0)
    return;
  // The row gets the trimmed fields under the same column names the click reads, with the name
  // column again built from the kind word.
  const partners::Partner t = p.trimmed();
  const std::vector<std::pair<QString, QString>> shown{
      {dwlxmc() + QStringLiteral("简称"), t.code}, {QStringLiteral("主联系人"), t.contact},
      {QStringLiteral("公司名"), t.company},       {QStringLiteral("联系电话"), t.tel},
      {QStringLiteral("手机"), t.mobile},          {QStringLiteral("电子邮箱"), t.email},
      {QStringLiteral("传真"), t.fax},             {QStringLiteral("通讯地址"), t.addr},
      {QStringLiteral("邮编"), t.postcode},        {QStringLiteral("性别"), t.sex},
      {QStringLiteral("职务"), t.job},             {QStringLiteral("QQMSN"), t.qq},
      {QStringLiteral("网址"), t.www},             {QStringLiteral("业务员"), t.ywy},
      {QStringLiteral("备注"), t.memo}};
  for (const auto &[field, value] : shown)
    g->setValue(row, field, value);
}

void KhglSheet::SBKHGLDelClick() {
  if (m_w->rights().Noeditright) {
    ui->SBKHGLDel->setEnabled(false);
    msg::info(m_w, restrictedText());
    return;
  }
  DataGrid *g = ui->DBGridEh5;
  const QVariant id = m_chosen->key();
  if (id.isNull()) {
    msg::info(m_w, QStringLiteral("当前表记录为空。"));
    return;
  }
  QVariantList keys = g->selectedKeys();
  if (keys.isEmpty())
    keys << id;
  if (!msg::question(m_w, partners::deleteQuestion(int(keys.size()))))
    return;
  const int removed = partners::remove(keys);
  m_chosen->forget();
  // The rows are removed from the grid by key, without running the list again; the entry fields
  // keep their texts.
  g->removeRowsByKey(keys);
  msg::info(m_w, rowchanges::deletedText(int(keys.size()), removed, QStringLiteral("删除记录成功！")));
}

void KhglSheet::SBKHGLQueryClick() {
  if (ui->PalKhgl->isVisible())
    return;
  const QString word = dwlxmc();
  ui->spSkinGroupBox15->setTitle(word + QStringLiteral("查询"));
  // The help text repeats the kind word, for example 您可以输入客户名称….
  ui->Memokhfind->setPlainText(QStringLiteral("您可以输入") + word + QStringLiteral("名称，电话，电子邮件，QQ/MSN，") +
                               word + QStringLiteral("姓名，") + word + QStringLiteral("公司名，地址，备注等内容进行查询"));
  ui->PalKhgl->show();
  ui->EdfindKh->setFocus();
}

void KhglSheet::SBFindKHClick() {
  partners::ListFilter f;
  f.peotype = curpeotype();
  f.dwlxmc = dwlxmc();
  f.ownOnly = m_w->rights().Nockqtyhright;
  f.dqyhm = m_w->dqyhm();
  f.search = ui->EdfindKh->text();
  // Search results load only the saved layout, without defaults.
  openList(partners::listStatement(f), false);
  // As after a full listing, no earlier row stays chosen for edit or delete.
  m_chosen->forget();
  ui->SBKHGLEdit->setEnabled(false);
  ui->SBKHGLDel->setEnabled(false);
  clearEntries();
  ui->PalKhgl->hide();
}

void KhglSheet::SBCANCELFINDClick() {
  ui->PalKhgl->hide();
  ui->DBGridEh5->setFocus();
}

void KhglSheet::SBKHGLPrintClick() {
  GridPrintSettings s;
  // The title comes from the kind word, for example 供货商清单.
  s.title = dwlxmc() + QStringLiteral("清单");
  s.pageFooterLeft = QStringLiteral(" 打印日期:&[Date]");
  s.pageFooterRight = QStringLiteral("&[Page]/&[Pages]");
  previewGrid(*ui->DBGridEh5, s, this);
}
