#include "accounts/TFrmCYDX.h"

#include "accounts/bulksms.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCYDX::TFrmCYDX(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFrmCYDX"));
  setWindowTitle(QStringLiteral("常用短信"));
  auto *box = new QGroupBox(QStringLiteral("常用短信列表"), this);
  DBGridEh1 = new DataGrid(box);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setKeyField(QStringLiteral("ID"));
  DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  (new QVBoxLayout(box))->addWidget(DBGridEh1);

  auto *label = new QLabel(QStringLiteral("短信内容"), this);
  edDX = new QPlainTextEdit(this);
  edDX->setObjectName(QStringLiteral("edDX"));
  label->setBuddy(edDX);
  connect(edDX, &QPlainTextEdit::textChanged, this, [this] {
    // The memo takes at most 500 characters.
    const QString t = edDX->toPlainText();
    if (t.size() > 500)
      edDX->setPlainText(t.left(500));
  });

  auto button = [this](const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  cButton_in = button("cButton_in", QStringLiteral("增加"));
  BtnEditCK = button("BtnEditCK", QStringLiteral("修改"));
  cButton_del = button("cButton_del", QStringLiteral("删除"));
  sbxz = button("sbxz", QStringLiteral("选中"));
  sbcancel = button("sbcancel", QStringLiteral("关闭"));
  BtnEditCK->setEnabled(false);
  cButton_del->setEnabled(false);

  auto *buttons = new QHBoxLayout;
  for (QPushButton *b : {cButton_in, BtnEditCK, cButton_del, sbxz, sbcancel})
    buttons->addWidget(b);
  auto *lay = new QVBoxLayout(this);
  lay->addWidget(box, 1);
  lay->addWidget(label);
  lay->addWidget(edDX);
  lay->addLayout(buttons);
  resize(520, 420);

  connect(DBGridEh1, &DataGrid::rowClicked, this, [this](int row, const QString &) { DBGridEh1CellClick(row); });
  connect(DBGridEh1, &DataGrid::rowDoubleClicked, this, [this](int, const QString &) { sbxzClick(); });
  connect(cButton_in, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { cButton_inClick(); }); });
  connect(BtnEditCK, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { BtnEditCKClick(); }); });
  connect(cButton_del, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { cButton_delClick(); }); });
  connect(sbxz, &QPushButton::clicked, this, [this] { sbxzClick(); });
  connect(sbcancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCYDX::showEvent(QShowEvent *e) {
  msg::guarded(this, [this] { reload(); });
  QDialog::showEvent(e);
}

void TFrmCYDX::reload() {
  DBGridEh1->setQuery(QStringLiteral("SELECT * FROM cydx"));
  DBGridEh1->setColumnVisibleAt(0, false);
}

void TFrmCYDX::DBGridEh1CellClick(int row) {
  if (row < 0 || row >= DBGridEh1->rowCount())
    return;
  edDX->setPlainText(DBGridEh1->value(row, QStringLiteral("短信内容")).toString());
  m_id = DBGridEh1->keyAt(row);
  BtnEditCK->setEnabled(true);
  cButton_del->setEnabled(true);
}

void TFrmCYDX::cButton_inClick() {
  const QString text = edDX->toPlainText().trimmed();
  if (text.isEmpty()) {
    msg::info(this, QStringLiteral("短信内容不能为空！"));
    return;
  }
  bulksms::addStoredText(text);
  reload();
  msg::info(this, QStringLiteral("增加成功！"));
}

void TFrmCYDX::BtnEditCKClick() {
  if (!m_id.isValid()) {
    msg::info(this, QStringLiteral("您尚未选中记录。"));
    return;
  }
  const QString text = edDX->toPlainText().trimmed();
  if (text.isEmpty()) {
    msg::info(this, QStringLiteral("短信内容不能为空！"));
    return;
  }
  const QVariant current = DBGridEh1->currentKey();
  if (!current.isValid())
    return;
  bulksms::updateStoredText(current, text);
  reload();
  DBGridEh1->setCurrentRow(DBGridEh1->rowOfKey(current));
  msg::info(this, QStringLiteral("修改成功！"));
}

void TFrmCYDX::cButton_delClick() {
  if (!m_id.isValid()) {
    msg::info(this, QStringLiteral("您尚未选中记录。"));
    return;
  }
  QVariantList ids = DBGridEh1->selectedKeys();
  if (ids.isEmpty() && DBGridEh1->currentKey().isValid())
    ids << DBGridEh1->currentKey();
  if (ids.isEmpty())
    return;
  const QString question = ids.size() > 1
                               ? QStringLiteral("您确定要删除选中的这") + QString::number(ids.size()) +
                                     QStringLiteral("条记录吗？！")
                               : QStringLiteral("您确定要删除这条记录吗？！");
  if (!msg::question(this, question))
    return;
  bulksms::deleteStoredTexts(ids);
  reload();
  msg::info(this, QStringLiteral("删除记录成功！"));
}

void TFrmCYDX::sbxzClick() {
  if (!m_id.isValid()) {
    msg::info(this, QStringLiteral("您尚未选中记录。"));
    return;
  }
  const int row = DBGridEh1->currentRow();
  if (row >= 0)
    xzdx = DBGridEh1->value(row, QStringLiteral("短信内容")).toString();
  accept();
}
