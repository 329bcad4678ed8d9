/*
 * A modal product lookup that ends with a class, name, specification and code in four combo boxes.
 * FormShow resets the pick flag xzflag, reloads the class list and clears every text. The Edbh
 * search (searchProducts) and the grid click both lead to those combos: the cascading combo clicks
 * fill each lower level, and a grid row copies its four values at once. But_sureClick branches on
 * xzflag. When set, it pushes the code into the main window's sales panel and accepts. When clear,
 * it runs a field search and keeps the dialog open. Keys reach But_sureKeyDown through the event
 * filter and the combos' keyPress signal.
 */
#include "documents/TFrm_findcode.h"
#include "core/TFrm_shopmanage.h"
#include "documents/productlookup.h"
#include "documents/xssheet.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "ui_TFrm_findcode.h"
#include "ui_XsSheet.h"

#include <QKeyEvent>
#include <QShowEvent>

using namespace productlookup;

namespace {

// findCodeDialog finds the kept dialog by this name, so the constructor must set it.
const QString kObjectName = QStringLiteral("Frm_findcode");
const QString kSys = QStringLiteral("Sys");
const QString kShowStock = QStringLiteral("xskcs");
const QString kClass = QStringLiteral("商品大类"), kName = QStringLiteral("商品名称"),
              kSpec = QStringLiteral("商品规格"), kCode = QStringLiteral("商品编码"),
              kStock = QStringLiteral("库存数");

} // namespace

TFrm_findcode::TFrm_findcode(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrm_findcode>()) {
  ui->setupUi(this);
  setObjectName(kObjectName);
  DataGrid *g = ui->DBGridEhCX;
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // Each handler runs inside msg::guarded, so an error it throws is presumably reported there
  // instead of leaving the slot.
  connect(ui->Com_productClass, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_productClassClick(); }));
  connect(ui->Com_product, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_productClick(); }));
  connect(ui->Com_model, &ComboBox::click, this, msg::guardedSlot(this, [this] { Com_modelClick(); }));
  connect(ui->Edbh, &QLineEdit::textChanged, this, msg::guardedSlot(this, [this] { EdbhChange(); }));
  connect(ui->RBkcs, &QCheckBox::clicked, this, msg::guardedSlot(this, [this] { RBkcsClick(); }));
  connect(ui->But_sure, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { But_sureClick(); }));
  connect(ui->spSkinButton1, &QPushButton::clicked, this, msg::guardedSlot(this, [this] { But_sureClick(); }));
  connect(ui->sbcancel, &QPushButton::clicked, this, [this] { sbcancelClick(); });
  connect(g, &DataGrid::rowClicked, this,
          [this](int row, const QString &) { msg::guarded(this, [this, row] { DBGridEhCXCellClick(row); }); });
  connect(g, &DataGrid::rowDoubleClicked, this, msg::guardedSlot(this, [this] { DBGridEhCXDblClick(); }));

  // The keys of every control; the combos report theirs after their open
  // list has taken its own keys.
  for (ComboBox *c : {ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number})
    connect(c, &ComboBox::keyPress, this, [this](QKeyEvent *e) {
      if (But_sureKeyDown(e->key()))
        e->accept();
    });
  // The dialog itself is filtered too, so keys pressed with no child focused also reach
  // But_sureKeyDown.
  for (QWidget *w : std::initializer_list<QWidget *>{ui->Edbh, ui->RBkcs, g, ui->But_sure, ui->spSkinButton1,
                                                     ui->sbcancel, this})
    w->installEventFilter(this);
}

TFrm_findcode::~TFrm_findcode() = default;

QString TFrm_findcode::productClass() const { return ui->Com_productClass->text(); }
QString TFrm_findcode::productName() const { return ui->Com_product->text(); }
QString TFrm_findcode::productSpec() const { return ui->Com_model->text(); }
QString TFrm_findcode::productCode() const { return ui->Com_number->text(); }

void TFrm_findcode::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // Only a show the program asks for resets the dialog. A window-system show (spontaneous), such
  // as a restore, keeps the search and picks.
  if (!e->spontaneous())
    msg::guarded(this, [this] { FormShow(); });
}

bool TFrm_findcode::eventFilter(QObject *watched, QEvent *e) {
  // The keys are the dialog's on every control (a focused button takes
  // Enter itself, as everywhere in the program: 关闭 closes).
  if (e->type() == QEvent::KeyPress && But_sureKeyDown(static_cast<QKeyEvent *>(e)->key()))
    return true;
  // Enter and Esc are the dialog's, also where a control would use them.
  if (e->type() == QEvent::ShortcutOverride) {
    // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of a shortcut.
    // Returning false lets that KeyPress come back through this filter to But_sureKeyDown.
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      e->accept();
      return false;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void TFrm_findcode::FormShow() {
  // A fresh show starts unpicked, so Enter searches until a row or the code level is chosen.
  xzflag = 0;
  // Setting the box runs its click: the value is written back and the search runs.
  const bool showStock = findini ? findini->readBool(kSys, kShowStock, ui->RBkcs->isChecked()) : ui->RBkcs->isChecked();
  ui->RBkcs->setCheckedNotify(showStock);
  ui->Com_productClass->clear();
  try {
    // If classList throws, the class combo stays empty. The text search and grid still work.
    ui->Com_productClass->setItems(classList());
  } catch (...) {
    // The list stays empty; the search still works.
  }
  clearCombos();
  ui->Edbh->clear(); // runs the search again when it held text
  ui->Edbh->setFocus();
}

void TFrm_findcode::clearCombos() {
  for (ComboBox *c : {ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number})
    c->setText(QString());
}

void TFrm_findcode::showFound(bool withStock, const QList<FoundProduct> &rows) {
  // The column order here must match widths below; the fifth width only applies when the stock
  // column is added.
  QStringList fields{kClass, kName, kSpec, kCode};
  if (withStock)
    fields << kStock;
  QList<QVariantList> values;
  values.reserve(rows.size());
  for (const FoundProduct &p : rows) {
    QVariantList v{p.cls, p.name, p.spec, p.code};
    if (withStock)
      v << (p.stock ? QVariant(*p.stock) : QVariant());
    values << v;
  }
  DataGrid *g = ui->DBGridEhCX;
  g->setRows(fields, values);
  const int widths[] = {180, 200, 200, 150, 100};
  for (int i = 0; i < fields.size(); ++i)
    g->setDefaultWidth(fields.at(i), widths[i]); // a width the user dragged stays over searches
  g->setSortMarker(kClass, DataGrid::Marker::Down);
}

void TFrm_findcode::EdbhChange() {
  const bool withStock = ui->RBkcs->isChecked();
  // Stock options are looked up from findmode and finddjh only when the box is ticked. Without
  // them the search returns no stock.
  const QList<FoundProduct> rows =
      searchProducts(ui->Edbh->text(), withStock ? std::optional(StockOptions::lookup(findmode, finddjh)) : std::nullopt);
  showFound(withStock, rows);
  // With no matches the combos are emptied. With matches they keep what was already picked.
  if (rows.isEmpty())
    clearCombos();
}

void TFrm_findcode::RBkcsClick() {
  if (findini)
    findini->writeBool(kSys, kShowStock, ui->RBkcs->isChecked());
  EdbhChange();
}

// --- pick lists ------------------------------------------------------------------------

void TFrm_findcode::Com_productClassClick() {
  ui->Com_product->clear();
  ui->Com_product->setItems(nameList(ui->Com_productClass->text()));
  // Each level is cleared and refilled from the levels above, then set to its first entry.
  ui->Com_product->setItemIndex(0);
}

void TFrm_findcode::Com_productClick() {
  ui->Com_model->clear();
  ui->Com_model->setItems(specList(ui->Com_productClass->text(), ui->Com_product->text()));
  ui->Com_model->setItemIndex(0);
}

void TFrm_findcode::Com_modelClick() {
  ui->Com_number->clear();
  ui->Com_number->setItems(codeList(ui->Com_productClass->text(), ui->Com_product->text(), ui->Com_model->text()));
  ui->Com_number->setItemIndex(0);
  // Only choosing a specification counts as a pick, because that is what fills the code combo.
  xzflag = 1;
}

// --- grid ------------------------------------------------------------------------------

void TFrm_findcode::DBGridEhCXCellClick(int row) {
  DataGrid *g = ui->DBGridEhCX;
  if (row < 0 || row >= g->rowCount())
    return;
  const QString code = g->value(row, kCode).toString();
  // Rows without a code cannot be picked and leave the combos and xzflag unchanged.
  if (code.isEmpty())
    return;
  ui->Com_productClass->setText(g->value(row, kClass).toString());
  ui->Com_product->setText(g->value(row, kName).toString());
  ui->Com_model->setText(g->value(row, kSpec).toString());
  ui->Com_number->setText(code);
  xzflag = 1;
}

void TFrm_findcode::DBGridEhCXDblClick() { But_sureClick(); }

// --- confirm and close -------------------------------------------------------------------

void TFrm_findcode::But_sureClick() {
  if (xzflag == 1) {
    // The sales panel is reached through the parent main window. With another parent the dialog
    // still accepts, but fills nothing.
    auto *w = qobject_cast<TFrm_shopmanage *>(parentWidget());
    if (XsSheet *xs = w ? XsSheet::of(w) : nullptr) {
      Ui::XsSheet *f = xs->form();
      f->Edit_productNumber->setText(productCode()); // the sales code look-up runs
      // The specification is set only if the code look-up loaded the same name and class.
      // Otherwise its list may not hold this spec, and indexOf would give -1.
      if (f->Edit_product->text() == productName() && f->Edit_productClass->text() == productClass()) {
        const int i = f->Edit_productmodul->indexOf(productSpec());
        if (i >= 0)
          f->Edit_productmodul->setItemIndex(i);
      }
    }
    accept();
    return;
  }
  // Nothing picked yet: the combo texts are the search.
  const QList<FoundProduct> rows = searchByFields(productClass(), productName(), productSpec(), productCode());
  showFound(false, rows);
  clearCombos();
  msg::info(this, rows.isEmpty() ? QStringLiteral("未找到商品，请重新输入！")
                                 : QStringLiteral("请从下表中双击选中要销售的商品！"));
}

void TFrm_findcode::sbcancelClick() { reject(); }

// Returning true tells both the event filter and the combo handlers that the key was consumed.
bool TFrm_findcode::But_sureKeyDown(int key) {
  switch (key) {
  case Qt::Key_Escape:
    sbcancelClick();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    msg::guarded(this, [this] { But_sureClick(); });
    return true;
  case Qt::Key_F2:
    ui->Com_productClass->lineEdit()->setFocus();
    return true;
  case Qt::Key_F5:
    ui->Edbh->setFocus();
    return true;
  case Qt::Key_F6: {
    DataGrid *g = ui->DBGridEhCX;
    g->setFocus();
    // F6 also copies the grid's current row into the combos, so F6 then Enter picks it without the
    // mouse.
    msg::guarded(this, [this, g] { DBGridEhCXCellClick(g->currentRow()); });
    return true;
  }
  default:
    return false;
  }
}

// The dialog is made once per main window and reused, so callers must reset findmode, finddjh and
// findini before each show.
TFrm_findcode *findCodeDialog(TFrm_shopmanage *w) {
  if (auto *d = w->findChild<TFrm_findcode *>(kObjectName, Qt::FindDirectChildrenOnly))
    return d;
  return new TFrm_findcode(w);
}
