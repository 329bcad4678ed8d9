#include "accounts/TFrmHdlx.h"
#include "accounts/expenseitems.h"
#include "accounts/incomeexpense.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/widgets/fieldlabel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace expenseitems;

namespace {

template <typename T>
T *named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QTreeWidget *categoryTree(const QString &root) {
  auto *tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  QTreeWidgetItem *parent = nullptr;
  if (!root.isEmpty()) {
    parent = new QTreeWidgetItem(tree, {root});
  }
  for (const QString &c : categories()) {
    if (parent)
      new QTreeWidgetItem(parent, {c});
    else
      new QTreeWidgetItem(tree, {c});
  }
  tree->expandAll();
  return tree;
}

const QString kNoPick = QStringLiteral("你尚未在下表中选择某一活动。");
const QString kEmpty = QStringLiteral("当前表记录为空。");

} // namespace

// --- TFrmHdmc ------------------------------------------------------------------------

TFrmHdmc::TFrmHdmc(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFrmHdmc"));
  setWindowTitle(QStringLiteral("活动名称"));
  auto *g = new QGridLayout(this);
  Com_productClass = named(new QLineEdit, "Com_productClass");
  Com_productClass->setReadOnly(true);
  Com_productClass->setMaxLength(10);
  spSkinButton2 = named(new QPushButton(QStringLiteral("...")), "spSkinButton2");
  TreeView1 = named(categoryTree(QString()), "TreeView1");
  TreeView1->setToolTip(QStringLiteral("鼠标双击选中"));
  TreeView1->hide();
  Com_product = named(new QLineEdit, "Com_product");
  memo_rk = named(new QPlainTextEdit, "memo_rk");
  spSkinButton7 = named(new QPushButton(QStringLiteral("保存")), "spSkinButton7");
  spSkinButton1 = named(new QPushButton(QStringLiteral("退出")), "spSkinButton1");
  g->addWidget(fieldLabel(QStringLiteral("活动大类（必填）"), Com_productClass), 0, 0);
  g->addWidget(Com_productClass, 0, 1);
  g->addWidget(spSkinButton2, 0, 2);
  g->addWidget(TreeView1, 1, 1, 1, 2);
  g->addWidget(fieldLabel(QStringLiteral("活动名称（必填）"), Com_product), 2, 0);
  g->addWidget(Com_product, 2, 1, 1, 2);
  g->addWidget(fieldLabel(QStringLiteral("备注"), memo_rk), 3, 0);
  g->addWidget(memo_rk, 3, 1, 1, 2);
  auto *b = new QHBoxLayout;
  b->addWidget(spSkinButton7);
  b->addWidget(spSkinButton1);
  g->addLayout(b, 4, 0, 1, 3);

  connect(spSkinButton2, &QPushButton::clicked, this, [this] { TreeView1->setVisible(!TreeView1->isVisible()); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    if (item)
      Com_productClass->setText(item->childCount() ? QString() : item->text(0));
  });
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1->hide(); });
  connect(spSkinButton7, &QPushButton::clicked, this, [this] { spSkinButton7Click(); });
  connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmHdmc::FormShow() { yhdmc = Com_product->text().trimmed(); }

void TFrmHdmc::spSkinButton7Click() {
  const Outcome o = save(xgms == 1 ? editId : 0,
                         {Com_productClass->text(), Com_product->text(), memo_rk->toPlainText()}, yhdmc);
  msg::info(this, o.text);
  if (o.stayOpen) {
    if (o.text == QStringLiteral("该活动名称已存在！"))
      Com_product->clear();
    return;
  }
  if (o.ok)
    emit saved();
  accept();
}

// --- TFrmHdlx ------------------------------------------------------------------------

TFrmHdlx::TFrmHdlx(TFrmHdmc *editor, QWidget *parent) : QDialog(parent), m_editor(editor) {
  setObjectName(QStringLiteral("TFrmHdlx"));
  setWindowTitle(QStringLiteral("活动管理"));
  auto *top = new QGridLayout(this);
  TreeView1 = named(categoryTree(allCategories()), "TreeView1");
  DBGridEh7 = named(new DataGrid, "DBGridEh7");
  DBGridEh7->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGridEh7->setKeyField(QStringLiteral("id"));
  DBGridEh7->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  auto *search = new QGroupBox(QStringLiteral("活动名快速搜索"));
  auto *sl = new QHBoxLayout(search);
  Edbh = named(new QLineEdit, "Edbh");
  Edbh->setMaxLength(10);
  sl->addWidget(fieldLabel(QStringLiteral("输入活动名称快速查询："), Edbh));
  sl->addWidget(Edbh);
  btnadd = named(new QPushButton(QStringLiteral("增加")), "btnadd");
  BtnDel = named(new QPushButton(QStringLiteral("删除")), "BtnDel");
  btnedit = named(new QPushButton(QStringLiteral("修改")), "btnedit");
  BtnSelSP = named(new QPushButton(QStringLiteral("选中")), "BtnSelSP");
  auto *b = new QHBoxLayout;
  for (QPushButton *p : {btnadd, BtnDel, btnedit, BtnSelSP})
    b->addWidget(p);
  top->addWidget(TreeView1, 0, 0, 3, 1);
  top->addWidget(search, 0, 1);
  top->addWidget(DBGridEh7, 1, 1);
  top->addLayout(b, 2, 1);
  BtnDel->setEnabled(false);
  btnedit->setEnabled(false);

  auto guarded = [this](void (TFrmHdlx::*fn)()) { return [this, fn] { msg::guarded(this, [this, fn] { (this->*fn)(); }); }; };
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

  load(byCategory(allCategories()));
}

TFrmHdlx *TFrmHdlx::ensure(TFrm_shopmanage *w) {
  if (auto *d = w->findChild<TFrmHdlx *>(QStringLiteral("TFrmHdlx"), Qt::FindDirectChildrenOnly))
    return d;
  auto *editor = new TFrmHdmc(w);
  editor->setWindowFlags(editor->windowFlags() | Qt::Dialog);
  auto *d = new TFrmHdlx(editor, w);
  d->setWindowFlags(d->windowFlags() | Qt::Dialog);
  return d;
}

void TFrmHdlx::load(const ListStatement &s) {
  m_current = s;
  DBGridEh7->setQuery(s.sql, s.binds);
  DBGridEh7->setColumnVisible(QStringLiteral("id"), false);
}

QString TFrmHdlx::selectedCategory() const {
  const QTreeWidgetItem *item = TreeView1->currentItem();
  return item && item->childCount() == 0 ? item->text(0) : QString();
}

void TFrmHdlx::TreeView1Change() {
  const QTreeWidgetItem *item = TreeView1->currentItem();
  load(byCategory(item ? item->text(0) : QString()));
  DBGridEh7->setSortMarker(QStringLiteral("备注"), DataGrid::Marker::Down);
}

void TFrmHdlx::EdbhChange() { load(byName(Edbh->text())); }

void TFrmHdlx::DBGridEh7CellClick(int row) {
  if (row < 0)
    return;
  curhdid = DBGridEh7->value(row, QStringLiteral("id")).toString();
  if (curhdid.isEmpty())
    return;
  btnedit->setEnabled(true);
  BtnDel->setEnabled(true);
  m_editor->editId = curhdid.toLongLong();
  m_editor->Com_productClass->setText(DBGridEh7->value(row, QStringLiteral("活动类型")).toString());
  m_editor->Com_product->setText(DBGridEh7->value(row, QStringLiteral("活动名称")).toString());
  m_editor->memo_rk->setPlainText(DBGridEh7->value(row, QStringLiteral("备注")).toString());
}

void TFrmHdlx::pick(int row) {
  if (curhdid.isEmpty() || row < 0) {
    msg::info(this, kNoPick);
    return;
  }
  xzhdmc = DBGridEh7->value(row, QStringLiteral("活动名称")).toString();
  xzhdlx = DBGridEh7->value(row, QStringLiteral("活动类型")).toString();
  accept();
}

void TFrmHdlx::DBGridEh7DblClick(int row) {
  if (xzms != 1 || row < 0)
    return;
  curhdid = DBGridEh7->value(row, QStringLiteral("id")).toString();
  BtnSelSP->setEnabled(true);
  pick(row);
}

void TFrmHdlx::BtnSelSPClick() { pick(curhdid.isEmpty() ? -1 : DBGridEh7->currentRow()); }

void TFrmHdlx::btnaddClick() {
  TreeView1->setFocus();
  m_editor->TreeView1->hide();
  m_editor->xgms = 0;
  m_editor->editId = 0;
  const QString c = selectedCategory();
  if (!c.isEmpty())
    m_editor->Com_productClass->setText(c);
  m_editor->Com_product->clear();
  if (m_editor->Com_productClass->text().isEmpty())
    m_editor->Com_productClass->setText(QStringLiteral("经营支出"));
  m_editor->FormShow();
  Navigation::runModal(m_editor);
}

void TFrmHdlx::btneditClick() {
  if (curhdid.isEmpty()) {
    msg::info(this, kEmpty);
    return;
  }
  m_editor->TreeView1->hide();
  m_editor->xgms = 1;
  const QString c = selectedCategory();
  if (!c.isEmpty())
    m_editor->Com_productClass->setText(c);
  m_editor->FormShow();
  Navigation::runModal(m_editor);
}

void TFrmHdlx::BtnDelClick() {
  if (curhdid.isEmpty()) {
    msg::info(this, kEmpty);
    return;
  }
  QVariantList keys = DBGridEh7->selectedKeys();
  if (keys.isEmpty())
    keys << curhdid;
  if (!msg::question(this, incomeexpense::deleteQuestion(keys.size())))
    return;
  remove(keys);
  msg::info(this, QStringLiteral("删除记录成功！"));
  load(m_current);
}
