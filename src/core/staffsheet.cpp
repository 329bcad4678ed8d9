/*
 * Drives the staff tab: a grid that lists userinfo through staffListSql(), and an edit panel,
 * pan_usermaneage, that adds or changes one user. The panel's mode lives only in the text of
 * but_sure, "增加(F6)" or "修改(F6)". Button_addClick and Button_changeClick set that text, and it is
 * read back when saving. The user being changed is whichever row ChosenRow holds, keyed by userId.
 * Saves and deletes go through saveStaff and deleteStaff with the logged-in id from m_currentUser,
 * and spSkinTabSheet4Show reloads the list and hides the panel.
 */
#include "core/staffsheet.h"
#include "core/gridlayouts.h"
#include "core/login.h"
#include "core/staff.h"
#include "platform/grid/chosenrow.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/rowchanges.h"
#include "platform/widgets/keyfilter.h"
#include "ui_StaffSheet.h"
#include "platform/widgets/scrollcontent.h"


namespace {

// Grid columns: field and title ("group|title").
const char *const gridTitles[][2] = {
    {"userId", "登录名"},
    {"userName", "员工姓名"},
    {"rkright", "员工享有权限|采购进货/退货"},
    {"ckright", "员工享有权限|销售出货/退货"},
    {"kcright", "员工享有权限|库存查看"},
    {"splrright", "员工享有权限|商品利润"},
    {"SZright", "员工享有权限|其他收支"},
    {"yhright", "员工享有权限|员工管理"},
    {"khglright", "员工享有权限|客户/供货商/往来单位管理"},
    {"statright", "员工享有权限|销售统计"},
    {"Sjbfright", "员工享有权限|数据备份"},
    {"Sjhyright", "员工享有权限|数据还原"},
    {"Zxsjright", "员工享有权限|在线升级"},
    {"Noeditright", "不允许删除修改已录入的采购记录和销售记录（只允许增加记录）"},
    {"NoHKright", "不允许执行“还供货商款”和“客户还款”操作"},
    {"Nockqtyhright", "不允许看到其他用户录入的记录（仅可以查看并操作自己录入的记录）"},
    {"ggyhright", "不允许更改进货和出货人"},
    {"ggrqright", "不允许更改出货日期"}};

// The grant check items in the order of the rights table.
bool Rights::*const grantFlags[] = {&Rights::rkright,  &Rights::ckright,   &Rights::kcright,   &Rights::splrright,
                                    &Rights::SZright,  &Rights::yhright,   &Rights::khglright, &Rights::statright,
                                    &Rights::Sjbfright, &Rights::Sjhyright, &Rights::Zxsjright};

} // namespace

StaffSheet::StaffSheet(IniFile *sysini, std::function<QString()> currentUser, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::StaffSheet>()), m_sysini(sysini),
      m_currentUser(std::move(currentUser)) {
  ui->setupUi(scrollContent(this));
  // Keys the grid by userId, so selectedKeys(), rowOfKey() and removeRowsByKey() in the delete
  // work with ids rather than row numbers.
  ui->DBGridEh4->setKeyField(QStringLiteral("userId"));
  // A user let go (the list reloaded, another row selected) is neither
  // changed nor deleted.
  m_chosen = new ChosenRow(ui->DBGridEh4, this);
  // Several rows may be selected; Button_deleClick deletes them together when two or more are
  // selected.
  ui->DBGridEh4->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ui->DBGridEh4->setTickToggleEnabled(false);
  // The edit panel above the list never squeezes it to a row or two: the
  // sheet scrolls instead.
  ui->DBGridEh4->setMinimumRows(5);
  connect(ui->Button_add, &QPushButton::clicked, this, &StaffSheet::Button_addClick);
  connect(ui->Button_change, &QPushButton::clicked, this, &StaffSheet::Button_changeClick);
  connect(ui->Button_dele, &QPushButton::clicked, this, &StaffSheet::Button_deleClick);
  connect(ui->but_sure, &QPushButton::clicked, this, &StaffSheet::but_sureClick);
  connect(ui->but_cancel, &QPushButton::clicked, this, &StaffSheet::but_cancelClick);
  connect(ui->CheckFKC, &QCheckBox::clicked, this, &StaffSheet::CheckFKCClick);
  connect(ui->DBGridEh4, &DataGrid::rowClicked, this, [this](int row, const QString &) { DBGridEh4CellClick(row); });
  // Stored in the system ini under Sys/zddkqk at once, with no save button. Without an ini,
  // nothing is stored.
  connect(ui->ckdkqk, &QCheckBox::clicked, this, [this](bool on) {
    if (m_sysini)
      m_sysini->writeBool(QStringLiteral("Sys"), QStringLiteral("zddkqk"), on);
  });
  // Enter walks the login name, the name and the password; the function
  // keys of the list and the panel are the main window's (core/keyboard).
  connect(ui->Edit_userId, &QLineEdit::textChanged, this, &StaffSheet::showBuiltinRights);
  KeyFilter::install(ui->Edit_userId, KeyFilter::EnterOnly, ui->Edit_userName);
  KeyFilter::install(ui->Edit_userName, KeyFilter::EnterOnly, ui->Edit_userPass);
}

StaffSheet::~StaffSheet() = default;

void StaffSheet::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // The list and options are reloaded on every show, so changes made in other windows appear.
  msg::guarded(this, [this] { spSkinTabSheet4Show(); });
}

QCheckBox *StaffSheet::grantBox(int index) const {
  // Grant boxes are found by object name, Group_UserRight_0 to Group_UserRight_10. Box i shows
  // grantFlags[i]; for example, box 1 is ckright.
  return findChild<QCheckBox *>(QStringLiteral("Group_UserRight_%1").arg(index));
}

QList<QCheckBox *> StaffSheet::rightBoxes() const {
  QList<QCheckBox *> boxes;
  for (int i = 0; i <= 10; ++i)
    boxes << grantBox(i);
  // Eleven grant boxes plus seven others make eighteen, the same set that setRightBoxes and
  // readPanel handle.
  return boxes << ui->ChectEdit << ui->Checkckqtyh << ui->CheckHK << ui->Checkggyh << ui->Checkggrq
               << ui->checkDRexcel << ui->checkDCexcel;
}

void StaffSheet::setRightBoxes(const Rights &r) {
  for (int i = 0; i <= 10; ++i)
    grantBox(i)->setChecked(r.*grantFlags[i]);
  ui->ChectEdit->setChecked(r.Noeditright);
  ui->Checkckqtyh->setChecked(r.Nockqtyhright);
  ui->CheckHK->setChecked(r.NoHKright);
  ui->Checkggyh->setChecked(r.ggyhright);
  ui->Checkggrq->setChecked(r.ggrqright);
  ui->checkDRexcel->setChecked(r.DRexcelright);
  ui->checkDCexcel->setChecked(r.DCexcelright);
}

// The built-in account holds every grant and no restriction: while the
// login name is its id, the boxes show that and cannot be changed; another
// name gives back what they held before.
void StaffSheet::showBuiltinRights() {
  const bool builtin = ui->Edit_userId->text().trimmed() == login::builtinUser();
  // The order matters. The panel's own rights are kept before builtinRights() overwrites the
  // boxes, and they are given back only on the switch away, so typing the built-in id and then
  // deleting a letter restores what was ticked. While the id stays built-in, the fixed rights are
  // reapplied on every call, because callers such as loadPanel may have just set other ones.
  if (builtin && !m_builtinShown)
    m_keptRights = readPanel().rights;
  if (!builtin && m_builtinShown)
    setRightBoxes(m_keptRights);
  if (builtin)
    setRightBoxes(builtinRights());
  m_builtinShown = builtin;
  for (QCheckBox *b : rightBoxes())
    b->setEnabled(!builtin);
}

void StaffSheet::spSkinTabSheet4Show() {
  DataGrid *g = ui->DBGridEh4;
  // Columns are cleared before the new query so that the titles and tick columns below are set
  // afresh.
  g->clearColumns();
  g->setQuery(staffListSql());
  for (const auto &[field, title] : gridTitles) {
    g->setTitle(QString::fromLatin1(field), QString::fromUtf8(title));
    // Every field ending in "right" is shown as a tick; userId and userName stay text.
    if (QString::fromLatin1(field).endsWith(QLatin1String("right")))
      g->setTickColumn(QString::fromLatin1(field));
  }
  gridlayouts::fitColumns(g);
  ui->pan_usermaneage->hide();
  ui->Button_add->setFocus();
  ui->CheckFKC->setCheckedNotify(readFkc());
  ui->ckdkqk->setChecked(m_sysini && m_sysini->readBool(QStringLiteral("Sys"), QStringLiteral("zddkqk"), false));
}

QString StaffSheet::curyhid() { return m_chosen->text(); }

void StaffSheet::DBGridEh4CellClick(int row) {
  m_chosen->choose(row);
  // While the panel is open in change mode, clicking another row loads that user into it,
  // replacing whatever was typed.
  if (ui->pan_usermaneage->isVisible() && modifyMode())
    Button_changeClick();
}

// The mode is read from the button text, so that text must stay exactly as Button_changeClick sets
// it.
bool StaffSheet::modifyMode() const { return ui->but_sure->text() == QStringLiteral("修改(F6)"); }

void StaffSheet::Button_addClick() {
  ui->but_sure->setText(QStringLiteral("增加(F6)"));
  ui->pan_usermaneage->show();
  // A new user starts with only the grant of box 1 (ckright, sales), and four restrictions are
  // cleared. Checkggrq, the two excel boxes and the text edits keep what they showed.
  for (int i = 0; i <= 10; ++i)
    grantBox(i)->setChecked(i == 1);
  for (QCheckBox *b : {ui->ChectEdit, ui->Checkckqtyh, ui->CheckHK, ui->Checkggyh})
    b->setChecked(false);
  // Checked again because the login edit may still hold the built-in id from the last panel.
  showBuiltinRights();
  ui->Edit_userId->setFocus();
}

void StaffSheet::loadPanel(const StaffUser &u) {
  // Setting the id fires showBuiltinRights against the old boxes. The explicit call at the end is
  // what settles the boxes after setRightBoxes; for the built-in user, it puts builtinRights()
  // back over the loaded flags.
  ui->Edit_userId->setText(u.userId);
  // The stored password is a hash: it never comes back into the edit; an
  // empty edit keeps it.
  ui->Edit_userPass->clear();
  ui->Edit_userName->setText(u.userName);
  setRightBoxes(u.rights);
  showBuiltinRights();
}

StaffUser StaffSheet::readPanel() const {
  StaffUser u;
  // These are the raw texts; saveStaff and tooLong trim them.
  u.userId = ui->Edit_userId->text();
  u.userName = ui->Edit_userName->text();
  u.password = ui->Edit_userPass->text();
  for (int i = 0; i <= 10; ++i)
    u.rights.*grantFlags[i] = grantBox(i)->isChecked();
  u.rights.Noeditright = ui->ChectEdit->isChecked();
  u.rights.Nockqtyhright = ui->Checkckqtyh->isChecked();
  u.rights.NoHKright = ui->CheckHK->isChecked();
  u.rights.ggyhright = ui->Checkggyh->isChecked();
  u.rights.ggrqright = ui->Checkggrq->isChecked();
  u.rights.DRexcelright = ui->checkDRexcel->isChecked();
  u.rights.DCexcelright = ui->checkDCexcel->isChecked();
  return u;
}

void StaffSheet::Button_changeClick() {
  const QString id = m_chosen->text();
  if (id.isEmpty()) {
    msg::info(this, QStringLiteral("请指定您要修改的记录！"));
    return;
  }
  msg::guarded(this, [&] {
    StaffUser u;
    // The row was removed after it was chosen, so the user is told and the list reloads instead of
    // the panel opening.
    if (!loadStaffUser(id, &u)) {
      msg::info(this, rowchanges::goneText());
      spSkinTabSheet4Show();
      return;
    }
    ui->but_sure->setText(QStringLiteral("修改(F6)"));
    loadPanel(u);
    ui->pan_usermaneage->show();
    ui->Edit_userId->setFocus();
  });
}

void StaffSheet::but_sureClick() {
  const bool add = ui->but_sure->text().contains(QStringLiteral("增加"));
  // The user being changed is the row the list still shows chosen.
  const QString curyhid = add ? QString() : m_chosen->text();
  if (!add && curyhid.isEmpty()) {
    msg::info(this, QStringLiteral("请指定您要修改的记录！"));
    return;
  }
  StaffSaveResult r;
  // A thrown error is shown by msg::guarded and ends the save here, leaving the panel as typed.
  if (!msg::guarded(this, [&] { r = saveStaff(add, curyhid, readPanel(), m_currentUser()); }))
    return;
  msg::info(this, r.message);
  // A refusal tied to a field keeps the panel open on that field. Anything else (saved, row gone,
  // database failure) falls through to the reload below, which hides the panel.
  if (!r.saved && r.focus != StaffField::None) {
    QLineEdit *field = r.focus == StaffField::Id     ? ui->Edit_userId
                       : r.focus == StaffField::Name ? ui->Edit_userName
                                                     : ui->Edit_userPass;
    field->setFocus();
    return;
  }
  if (r.saved) {
    ui->Edit_userId->clear();
    ui->Edit_userName->clear();
    ui->Edit_userPass->clear();
  }
  msg::guarded(this, [this] { spSkinTabSheet4Show(); });
  ui->Button_add->setFocus();
}

void StaffSheet::but_cancelClick() {
  ui->pan_usermaneage->hide();
  ui->Button_add->setFocus();
}

void StaffSheet::Button_deleClick() {
  DataGrid *g = ui->DBGridEh4;
  if (g->isEmpty()) {
    msg::info(this, QStringLiteral("当前用户表中记录为空"));
    return;
  }
  const QString chosen = m_chosen->text();
  if (chosen.isEmpty()) {
    msg::info(this, QStringLiteral("请指定您要删除的记录！"));
    return;
  }
  QStringList ids;
  const QVariantList selected = g->selectedKeys();
  for (const QVariant &k : selected)
    ids << k.toString();
  // With fewer than two rows selected, the chosen row is deleted rather than the selection.
  if (ids.size() < 2)
    ids = QStringList{chosen};
  // The delete is refused before any question is asked; deleteStaff checks again.
  if (const QString refusal = staffDeleteRefusal(ids, m_currentUser()); !refusal.isEmpty()) {
    msg::info(this, refusal);
    return;
  }
  if (ids.size() < 2) {
    const int row = g->rowOfKey(chosen);
    // If the chosen id is no longer in the grid, nothing is asked or deleted.
    if (row < 0)
      return;
    const QString name = g->value(row, QStringLiteral("userName")).toString();
    if (!msg::question(this, QStringLiteral("您确定要删除用户") + g->value(row, QStringLiteral("userId")).toString() +
                                 QStringLiteral(" ( ") + name + QStringLiteral(" )吗！")))
      return;
  } else if (!msg::question(this, QStringLiteral("您确定要删除选中的这%1条记录吗？！").arg(ids.size()))) {
    return;
  }
  int removed = 0;
  if (!msg::guarded(this, [&] { removed = deleteStaff(ids, m_currentUser()); }))
    return;
  // The chosen row is forgotten so that no later change or delete uses a deleted id. The rows are
  // removed from the grid by key without a reload, and deletedText compares the ids asked for with
  // the rows actually removed.
  m_chosen->forget();
  QVariantList keys;
  for (const QString &id : ids)
    keys << id;
  g->removeRowsByKey(keys);
  msg::info(this, rowchanges::deletedText(int(ids.size()), removed, QStringLiteral("删除成功！")));
}

void StaffSheet::CheckFKCClick() {
  // writeFkc writes only when the stored option differs, so clicking back to the stored value
  // changes nothing.
  msg::guarded(this, [this] { writeFkc(ui->CheckFKC->isChecked()); });
}
