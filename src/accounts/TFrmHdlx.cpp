/*
 * Serves two dialogs over the activity items. TFrmHdlx lists the items, filtered by the category
 * tree or by name, and lets the user add, change, delete or pick one. TFrmHdmc is the editor. The
 * list fills the editor's fields and sets its xgms mode and editId before running it modally, and
 * a forgotten row sets editId back to 0. When a save succeeds the editor emits saved, and the list
 * reloads the statement it showed last (m_current). ensure() makes both dialogs once per main
 * window and returns the kept list afterwards.
 */
#include "accounts/TFrmHdlx.h"
#include "accounts/expenseitems.h"
#include "accounts/incomeexpense.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/rowchanges.h"
#include "ui_TFrmHdlx.h"
#include "ui_TFrmHdmc.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace expenseitems;

namespace {

// The six categories, under a root node when one is named.
void fillCategoryTree(QTreeWidget *tree, const QString &root) {
  // With an empty root the categories are top-level nodes; otherwise they hang under one root
  // node.
  QTreeWidgetItem *parent = root.isEmpty() ? nullptr : new QTreeWidgetItem(tree, {root});
  for (const QString &c : categories()) {
    if (parent)
      new QTreeWidgetItem(parent, {c});
    else
      new QTreeWidgetItem(tree, {c});
  }
  tree->expandAll();
}

const QString kNoPick = QStringLiteral("你尚未在下表中选择某一活动。");
const QString kEmpty = QStringLiteral("当前表记录为空。");

} // namespace

// --- TFrmHdmc ------------------------------------------------------------------------

TFrmHdmc::TFrmHdmc(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmHdmc>()) {
  ui->setupUi(this);
  Com_productClass = ui->Com_productClass;
  spSkinButton2 = ui->spSkinButton2;
  TreeView1 = ui->TreeView1;
  Com_product = ui->Com_product;
  memo_rk = ui->memo_rk;
  spSkinButton7 = ui->spSkinButton7;
  spSkinButton1 = ui->spSkinButton1;
  // The editor's tree has no root, so each of its nodes is a category.
  fillCategoryTree(TreeView1, QString());

  connect(spSkinButton2, &QPushButton::clicked, this, [this] { TreeView1->setVisible(!TreeView1->isVisible()); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    if (item)
      Com_productClass->setText(item->childCount() ? QString() : item->text(0));
  });
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1->hide(); });
  connect(spSkinButton7, &QPushButton::clicked, this, [this] { spSkinButton7Click(); });
  connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmHdmc::~TFrmHdmc() = default;

// Records the name before editing; save gets it as its third argument.
void TFrmHdmc::FormShow() { yhdmc = Com_product->text().trimmed(); }

void TFrmHdmc::spSkinButton7Click() {
  // Mode 1 saves over editId; any other mode passes 0 and saves a new item.
  const Outcome o = save(xgms == 1 ? editId : 0,
                         {Com_productClass->text(), Com_product->text(), memo_rk->toPlainText()}, yhdmc);
  msg::info(this, o.text);
  if (o.stayOpen) {
    // A duplicate name keeps the editor open and empties the name field so another can be typed.
    if (o.text == QStringLiteral("该活动名称已存在！"))
      Com_product->clear();
    return;
  }
  // The dialog also closes after a save that did not succeed, but only a successful one makes the
  // list reload.
  if (o.ok)
    emit saved();
  accept();
}

// --- TFrmHdlx ------------------------------------------------------------------------

TFrmHdlx::TFrmHdlx(TFrmHdmc *editor, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmHdlx>()), m_editor(editor) {
  ui->setupUi(this);
  TreeView1 = ui->TreeView1;
  DBGridEh7 = ui->DBGridEh7;
  btnadd = ui->btnadd;
  BtnDel = ui->BtnDel;
  btnedit = ui->btnedit;
  BtnSelSP = ui->BtnSelSP;
  Edbh = ui->Edbh;
  // The list's tree has a root named by allCategories(), above the six categories.
  fillCategoryTree(TreeView1, allCategories());
  DBGridEh7->setKeyField(QStringLiteral("id"));
  m_chosen = new ChosenRow(DBGridEh7, this);
  connect(m_chosen, &ChosenRow::forgotten, this, [this] {
    btnedit->setEnabled(false);
    BtnDel->setEnabled(false);
    // editId 0 means a new item, so the editor never writes over a row that is no longer chosen.
    m_editor->editId = 0;
  });

  // Wraps a member slot in msg::guardedSlot.
  auto guarded = [this](void (TFrmHdlx::*fn)()) { return msg::guardedSlot(this, [this, fn] { (this->*fn)(); }); };
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, guarded(&TFrmHdlx::TreeView1Change));
  connect(Edbh, &QLineEdit::textChanged, this, guarded(&TFrmHdlx::EdbhChange));
  connect(btnadd, &QPushButton::clicked, this, guarded(&TFrmHdlx::btnaddClick));
  connect(BtnDel, &QPushButton::clicked, this, guarded(&TFrmHdlx::BtnDelClick));
  connect(btnedit, &QPushButton::clicked, this, guarded(&TFrmHdlx::btneditClick));
  connect(BtnSelSP, &QPushButton::clicked, this, guarded(&TFrmHdlx::BtnSelSPClick));
  connect(DBGridEh7, &DataGrid::rowClicked, this, [this](int row, const QString &) { DBGridEh7CellClick(row); });
  connect(DBGridEh7, &DataGrid::rowDoubleClicked, this, [this](int row, const QString &) { DBGridEh7DblClick(row); });
  // A saved item shows at once.
  connect(m_editor, &TFrmHdmc::saved, this, [this] { msg::guarded(this, [this] { load(m_current); }); });

  // Starts with every category listed.
  load(byCategory(allCategories()));
}

TFrmHdlx::~TFrmHdlx() = default;

TFrmHdlx *TFrmHdlx::ensure(TFrm_shopmanage *w) {
  if (auto *d = w->findChild<TFrmHdlx *>(QStringLiteral("TFrmHdlx"), Qt::FindDirectChildrenOnly))
    return d;
  auto *editor = new TFrmHdmc(w);
  // Both dialogs are children of the main window but show as windows of their own.
  editor->setWindowFlags(editor->windowFlags() | Qt::Dialog);
  auto *d = new TFrmHdlx(editor, w);
  d->setWindowFlags(d->windowFlags() | Qt::Dialog);
  return d;
}

void TFrmHdlx::load(const ListStatement &s) {
  // Kept so a save or a delete reloads with the same filter.
  m_current = s;
  DBGridEh7->setQuery(s.sql, s.binds);
  DBGridEh7->setColumnVisible(QStringLiteral("id"), false);
}

QString TFrmHdlx::selectedCategory() const {
  const QTreeWidgetItem *item = TreeView1->currentItem();
  // The root node or no current node gives an empty category.
  return item && item->childCount() == 0 ? item->text(0) : QString();
}

void TFrmHdlx::TreeView1Change() {
  const QTreeWidgetItem *item = TreeView1->currentItem();
  // The root node loads byCategory(allCategories()), the same list as at start; no current node
  // loads byCategory with an empty text.
  load(byCategory(item ? item->text(0) : QString()));
  DBGridEh7->setSortMarker(QStringLiteral("备注"), DataGrid::Marker::Down);
}

void TFrmHdlx::EdbhChange() { load(byName(Edbh->text())); }

// The chosen row's key as text; empty when no row is chosen.
QString TFrmHdlx::curhdid() { return m_chosen->text(); }

void TFrmHdlx::DBGridEh7CellClick(int row) {
  if (row < 0)
    return;
  m_chosen->choose(row);
  const QString id = curhdid();
  // A row with no key leaves the buttons and the editor as they were.
  if (id.isEmpty())
    return;
  btnedit->setEnabled(true);
  BtnDel->setEnabled(true);
  // Fills the editor from the clicked row, so editing opens with its values already in place.
  m_editor->editId = id.toLongLong();
  m_editor->Com_productClass->setText(DBGridEh7->value(row, QStringLiteral("活动类型")).toString());
  m_editor->Com_product->setText(DBGridEh7->value(row, QStringLiteral("活动名称")).toString());
  m_editor->memo_rk->setPlainText(DBGridEh7->value(row, QStringLiteral("备注")).toString());
}

void TFrmHdlx::pick(int row) {
  // Refused when no row is chosen or the row is not in the list.
  if (curhdid().isEmpty() || row < 0) {
    msg::info(this, kNoPick);
    return;
  }
  xzhdmc = DBGridEh7->value(row, QStringLiteral("活动名称")).toString();
  xzhdlx = DBGridEh7->value(row, QStringLiteral("活动类型")).toString();
  accept();
}

void TFrmHdlx::DBGridEh7DblClick(int row) {
  // A double-click picks only when xzms is 1; otherwise it does nothing.
  if (xzms != 1 || row < 0)
    return;
  m_chosen->choose(row);
  BtnSelSP->setEnabled(true);
  pick(row);
}

void TFrmHdlx::BtnSelSPClick() {
  const QString id = curhdid();
  // A chosen key that rowOfKey cannot find gives -1, and pick() refuses it.
  pick(id.isEmpty() ? -1 : DBGridEh7->rowOfKey(id.toLongLong()));
}

void TFrmHdlx::prepareEditor(int mode) {
  m_editor->TreeView1->hide();
  m_editor->xgms = mode;
  // A leaf chosen in the list's tree becomes the editor's category; otherwise the editor keeps the
  // one it had.
  const QString c = selectedCategory();
  if (!c.isEmpty())
    m_editor->Com_productClass->setText(c);
}

void TFrmHdlx::runEditor() {
  m_editor->FormShow();
  Navigation::runModal(m_editor);
}

void TFrmHdlx::btnaddClick() {
  TreeView1->setFocus();
  prepareEditor(0);
  m_editor->editId = 0;
  m_editor->Com_product->clear();
  // A new item defaults to 经营支出 only when no category was carried over.
  if (m_editor->Com_productClass->text().isEmpty())
    m_editor->Com_productClass->setText(QStringLiteral("经营支出"));
  runEditor();
}

void TFrmHdlx::btneditClick() {
  // Editing needs a chosen row.
  if (curhdid().isEmpty()) {
    msg::info(this, kEmpty);
    return;
  }
  prepareEditor(1);
  m_editor->editId = curhdid().toLongLong();
  runEditor();
}

void TFrmHdlx::BtnDelClick() {
  const QString id = curhdid();
  if (id.isEmpty()) {
    msg::info(this, kEmpty);
    return;
  }
  // Deletes all selected rows; when none are selected, the chosen row alone is deleted.
  QVariantList keys = DBGridEh7->selectedKeys();
  if (keys.isEmpty())
    keys << id;
  if (!msg::question(this, incomeexpense::deleteQuestion(keys.size())))
    return;
  const int removed = remove(keys);
  // Forgetting sets editId to 0 and disables the buttons before the list is reloaded with the same
  // filter.
  m_chosen->forget();
  msg::info(this, rowchanges::deletedText(int(keys.size()), removed, QStringLiteral("删除记录成功！")));
  load(m_current);
}
