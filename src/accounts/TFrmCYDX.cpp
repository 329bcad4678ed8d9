/*
 * The stored-texts dialog lists the rows of cydx in a grid keyed by ID and copies the clicked
 * row's text into the edit below it, where it can be changed or a new text typed. A ChosenRow
 * holds the clicked row by its key, and its forgotten signal disables change and delete again.
 * Every action that needs a row asks chosenRow() first and stops with a message when nothing is
 * held. Each change to the table is followed by reload(), which also runs each time the dialog is
 * shown. Picking copies the row's text into xzdx and accepts.
 */
#include "accounts/TFrmCYDX.h"

#include "accounts/bulksms.h"
#include "core/gridlayouts.h"
#include "documents/modifyline.h"
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/widgets/memolimit.h"
#include "platform/rowchanges.h"
#include "ui_TFrmCYDX.h"

#include <QPlainTextEdit>
#include <QPushButton>

// The empty check comes before the length check, so a blank entry gets the empty message and never
// reaches storedTextRefusal.
bool addTypedText(QWidget *owner, const QString &typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) {
    msg::info(owner, QStringLiteral("短信内容不能为空！"));
    return false;
  }
  // An empty refusal means the text is accepted; any other string is the message to show, as it
  // stands.
  if (const QString tooLong = bulksms::storedTextRefusal(text); !tooLong.isEmpty()) {
    msg::info(owner, tooLong);
    return false;
  }
  bulksms::addStoredText(text);
  return true;
}

TFrmCYDX::TFrmCYDX(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmCYDX>()) {
  ui->setupUi(this);
  DBGridEh1 = ui->DBGridEh1;
  edDX = ui->edDX;
  cButton_in = ui->cButton_in;
  BtnEditCK = ui->BtnEditCK;
  cButton_del = ui->cButton_del;
  sbxz = ui->sbxz;
  sbcancel = ui->sbcancel;
  // Rows are known by ID, so the chosen row, the selected keys and rowOfKey still find a row after
  // reload() runs the query again.
  DBGridEh1->setKeyField(QStringLiteral("ID"));
  // A row let go (the list reloaded, another row selected) is neither
  // changed, deleted nor picked.
  m_chosen = new ChosenRow(DBGridEh1, this);
  connect(m_chosen, &ChosenRow::forgotten, this, [this] {
    BtnEditCK->setEnabled(false);
    cButton_del->setEnabled(false);
  });
  // A long text wraps, up to three lines (then "…", the whole text in its
  // tooltip and in the edit below once clicked): a long stored text never
  // makes a row taller than the list.
  DBGridEh1->setWrapLines(3);
  DBGridEh1->setMinimumRows(5);
  limitMemoLength(edDX, 500);

  connect(DBGridEh1, &DataGrid::rowClicked, this, [this](int row, const QString &) { DBGridEh1CellClick(row); });
  connect(DBGridEh1, &DataGrid::rowDoubleClicked, this, [this](int, const QString &) { sbxzClick(); });
  connect(cButton_in, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { cButton_inClick(); }); });
  connect(BtnEditCK, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { BtnEditCKClick(); }); });
  connect(cButton_del, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { cButton_delClick(); }); });
  connect(sbxz, &QPushButton::clicked, this, [this] { sbxzClick(); });
  connect(sbcancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmCYDX::~TFrmCYDX() = default;

void TFrmCYDX::showEvent(QShowEvent *e) {
  msg::guarded(this, [this] { reload(); });
  QDialog::showEvent(e);
}

void TFrmCYDX::reload() {
  DBGridEh1->setQuery(QStringLiteral("SELECT * FROM cydx"));
  // Hides the first column of the query, whichever column cydx lists first.
  DBGridEh1->setColumnVisibleAt(0, false);
  // The text is the list: the whole width, a long one on more lines.
  gridlayouts::fillWidth(DBGridEh1, QStringLiteral("短信内容"));
}

void TFrmCYDX::DBGridEh1CellClick(int row) {
  // A row outside the list, such as -1, changes neither the edit nor the chosen row.
  if (row < 0 || row >= DBGridEh1->rowCount())
    return;
  edDX->setPlainText(DBGridEh1->value(row, QStringLiteral("短信内容")).toString());
  m_chosen->choose(row);
  BtnEditCK->setEnabled(true);
  cButton_del->setEnabled(true);
}

QVariant TFrmCYDX::chosenRow() {
  const QVariant id = m_chosen->key();
  if (id.isNull())
    msg::info(this, QStringLiteral("您尚未选中记录。"));
  return id;
}

void TFrmCYDX::cButton_inClick() {
  if (!addTypedText(this, edDX->toPlainText()))
    return;
  reload();
  msg::info(this, QStringLiteral("增加成功！"));
}

void TFrmCYDX::BtnEditCKClick() {
  // Editing repeats the checks of addTypedText, but writes over the chosen row's ID instead of
  // adding a row.
  const QVariant id = chosenRow();
  if (id.isNull())
    return;
  const QString text = edDX->toPlainText().trimmed();
  if (text.isEmpty()) {
    msg::info(this, QStringLiteral("短信内容不能为空！"));
    return;
  }
  if (const QString tooLong = bulksms::storedTextRefusal(text); !tooLong.isEmpty()) {
    msg::info(this, tooLong);
    return;
  }
  const bool changed = bulksms::updateStoredText(id, text);
  // Reloads before looking at the result, so the list is current whether the row was changed or
  // was already gone.
  reload();
  if (!changed) {
    msg::info(this, rowchanges::goneText());
    return;
  }
  // The changed row stays chosen.
  DBGridEh1->setCurrentRow(DBGridEh1->rowOfKey(id));
  msg::info(this, QStringLiteral("修改成功！"));
}

void TFrmCYDX::cButton_delClick() {
  const QVariant id = chosenRow();
  if (id.isNull())
    return;
  // All selected rows are deleted; when none are selected, the chosen row alone is deleted.
  QVariantList ids = DBGridEh1->selectedKeys();
  if (ids.isEmpty())
    ids << id;
  if (!msg::question(this, modifyline::deleteQuestion(int(ids.size()))))
    return;
  const int removed = bulksms::deleteStoredTexts(ids);
  // Forgets the row before the reload, so change and delete are disabled and the removed ID is
  // never acted on again.
  m_chosen->forget();
  reload();
  // Both the asked count and the removed count are passed, so the message can report rows that
  // were already gone.
  msg::info(this, rowchanges::deletedText(int(ids.size()), removed, QStringLiteral("删除记录成功！")));
}

void TFrmCYDX::sbxzClick() {
  const QVariant id = chosenRow();
  if (id.isNull())
    return;
  const int row = DBGridEh1->rowOfKey(id);
  // When the row is no longer listed (rowOfKey below 0), xzdx keeps its earlier text and the
  // dialog still accepts.
  if (row >= 0)
    xzdx = DBGridEh1->value(row, QStringLiteral("短信内容")).toString();
  accept();
}
