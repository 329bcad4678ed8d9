/*
 * Adds the batch entry points to a purchase or sales tab: the batch button and its 批量增加 item open
 * a new document, 批量修改 opens the document of the chosen list line, and all three callables are
 * also registered by name on the main window. makeForm builds the twin of the tab's side, prepare
 * copies the clerk, rights, stock flag and mode into it, then setDocument and a modal run follow.
 * The form saves at its checkout. Afterwards the panel only records the saved number, refreshes
 * the list and figures, and for a new document may print. The last form is held in a QPointer: an
 * edit reuses it, while each add deletes it and builds a fresh one.
 */
#include "documents/batchpanel.h"

#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/TFplch.h"
#include "documents/TFpljh.h"
#include "documents/documentnumbers.h"
#include "documents/printing.h"
#include "documents/productlookup.h"
#include "documents/tradingstate.h"
#include "documents/productpanelwidgets.h"
#include "documents/tradingsheet.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/widgets/combobox.h"

#include <QAction>
#include <QMenu>
#include <QSqlQuery>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

BatchPanel::BatchPanel(TradingSheet *sheet)
    : QObject(sheet), m_sheet(sheet), m_side(sheet->side()), m_w(sheet->mainWindow()) {
  // of() finds the panel by this name among the sheet's direct children, which works because the
  // constructor makes the sheet its parent.
  setObjectName(QStringLiteral("BatchPanel"));
  const bool purchase = m_side == Side::Purchase;
  QToolButton *button = sheet->widgets().batch;
  auto add = [this] { msg::guarded(m_w, [this] { addClick(); }); };
  auto edit = [this] { msg::guarded(m_w, [this] { editClick(); }); };
  connect(button, &QToolButton::clicked, this, add);
  QMenu *menu = button->menu();
  // A menu the button already has is kept, and the two items are appended to it.
  if (!menu) {
    menu = new QMenu(button);
    button->setMenu(menu);
  }
  QAction *a = menu->addAction(QStringLiteral("批量增加"));
  a->setObjectName(purchase ? QStringLiteral("CGADDPLMenu") : QStringLiteral("XSADDPLMenu"));
  connect(a, &QAction::triggered, this, add);
  QAction *e = menu->addAction(QStringLiteral("批量修改"));
  e->setObjectName(purchase ? QStringLiteral("CGEDITPLMenu") : QStringLiteral("XSEDITPLMenu"));
  connect(e, &QAction::triggered, this, edit);
  m_w->registerHandler(purchase ? QStringLiteral("CGADDPLMenuClick") : QStringLiteral("XSADDPLMenuClick"), add);
  m_w->registerHandler(purchase ? QStringLiteral("CGEDITPLMenuClick") : QStringLiteral("XSEDITPLMenuClick"), edit);
}

BatchPanel *BatchPanel::of(QWidget *sheet) {
  return sheet ? sheet->findChild<BatchPanel *>(QStringLiteral("BatchPanel"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Any sheet mode other than 2 counts as 1.
int BatchPanel::tabMode() const { return m_sheet->mode() == 2 ? 2 : 1; }

BatchForm *BatchPanel::makeForm() {
  BatchForm *f;
  if (m_side == Side::Purchase)
    f = new TFpljh(m_w, m_w);
  else
    f = new TFplch(m_w, m_w);
  f->setWindowFlag(Qt::Dialog);
  // The form must outlive its close: result, savedNumber and savedIds are read after runModal, and
  // edits reuse it through m_form.
  f->setAttribute(Qt::WA_DeleteOnClose, false);
  m_form = f;
  return f;
}

void BatchPanel::prepare(BatchForm *f, int mode) {
  f->dqyhm = m_w->dqyhm();
  f->ggyhflag = m_w->rights().ggyhright;
  f->ggrqright = m_w->rights().ggrqright;
  f->fkcflag = TradingState::of(m_w)->fkcflag;
  f->plmode = mode;
  f->partpaid = false;
  f->savedNumber.clear();
  f->savedIds.clear();
  // The debt offset option is shown only in return mode.
  if (QWidget *offset = f->findChild<QWidget *>(QStringLiteral("ckdkqk")))
    offset->setVisible(mode == 2);
}

void BatchPanel::refreshList(const QVariantList &added) {
  TradingState::of(m_w)->curpeotype = m_side == Side::Purchase ? 2 : 1;
  m_sheet->refreshRecords(added);
}

void BatchPanel::addClick() {
  // A sales add is refused when no product exists at all.
  if (m_side == Side::Sales && !productlookup::anyProduct()) {
    msg::info(m_w, productlookup::noProductsText());
    return;
  }
  // Each add starts from a fresh form, so nothing staged by an earlier add or edit carries over.
  delete m_form;
  BatchForm *f = makeForm();
  const int mode = tabMode();
  prepare(f, mode);
  f->editflag = 0;
  f->curpartner.clear();
  f->curmemo.clear();
  f->curdate.clear();
  const QString number = newdjh(m_w, batchdoc::kindOf(m_side).numberKind);
  f->setDocument(batchdoc::Document(m_side, mode, number));
  // The form may be reused and may still carry Accepted from its last run; only an OK in this run
  // counts.
  f->setResult(QDialog::Rejected);
  Navigation::runModal(f);
  if (f->result() != QDialog::Accepted)
    return;
  // Saved at the checkout: now the list, then the print.
  TradingState::of(m_w)->curdjh = f->savedNumber;
  refreshList(f->savedIds);
  // The panel behind the form still shows its partner and product.
  m_sheet->refreshFigures();
  IniFile &ini = m_w->sysini();
  ini.reload();
  // Printing is only for new documents. A handler registered as printdj takes the print, and
  // Printing is used only when none ran.
  if (ini.readBool(QStringLiteral("Sys"), batchdoc::kindOf(m_side).printKey, false))
    if (!m_w->runHandler(QStringLiteral("printdj")))
      Printing::of(m_w)->printdj();
}

void BatchPanel::editClick() {
  if (m_w->rights().Noeditright) {
    msg::info(m_w, QStringLiteral("您无此权限。"));
    return;
  }
  DataGrid *g = m_sheet->widgets().grid;
  // The current row is used when it is selected; otherwise the first selected row, and with no
  // selection none (id 0, refused below).
  const QList<int> rows = g->selectedRows();
  int row = g->currentRow();
  if (!rows.contains(row))
    row = rows.isEmpty() ? -1 : rows.first();
  const qint64 id = row >= 0 ? g->keyAt(row).toLongLong() : 0;
  const batchdoc::Kind &k = batchdoc::kindOf(m_side);
  QSqlQuery q = db::exec(QStringLiteral("SELECT 单据号, %1, 备注, %2, %3 FROM %4 WHERE ID = ?")
                             .arg(k.cols.partnerCol, k.cols.dateCol, k.cols.qtyCol, k.cols.table),
                         {id});
  if (!id || !db::next(q)) {
    msg::info(m_w, QStringLiteral("请选择您要修改的记录。"));
    return;
  }
  // A return tab always gives mode 2. Elsewhere the stored quantity's sign decides, so for example
  // −3 opens as a return and 0 as mode 1.
  const int mode = tabMode() == 2 ? 2 : (q.value(4).toDouble() >= 0 ? 1 : 2);
  QString number = q.value(0).toString().trimmed();
  qint64 storedLine = 0;
  // storedLine stays 0 for a numbered line, and Document::edit then stages the whole document by
  // its number.
  if (number.isEmpty()) {
    // The line becomes a document of its own, numbered only when saved.
    number = newdjh(m_w, k.numberKind);
    storedLine = id;
  }
  std::optional<batchdoc::Document> doc;
  // A document that cannot be staged shows its error, and no form is opened.
  try {
    doc = batchdoc::Document::edit(m_side, mode, number, storedLine);
  } catch (const Error &e) {
    msg::info(m_w, e.message());
    return;
  }
  BatchForm *f = m_form ? m_form.data() : makeForm();
  prepare(f, mode);
  f->curpartner = q.value(1).toString();
  f->curmemo = q.value(2).toString();
  // The stored date is parsed and written back as date text, so the form gets one format whatever
  // the column holds.
  f->curdate = numtext::dateText(numtext::parseDate(q.value(3).toString()));
  f->setDocument(std::move(*doc));
  f->setResult(QDialog::Rejected);
  Navigation::runModal(f);
  if (f->result() == QDialog::Accepted) {
    TradingState::of(m_w)->curdjh = f->savedNumber;
    refreshList();
  }
  // Unlike an add, an edit clears the tab's entry panel and refreshes its figures whether the form
  // was accepted or not.
  clearEntryPanel();
  m_sheet->refreshFigures();
}

void BatchPanel::clearEntryPanel() {
  const SheetWidgets &u = m_sheet->widgets();
  // Purchase clears the product, its query fields and the supplier, and raises both input flags.
  // Sales clears only the code.
  if (m_side == Side::Purchase) {
    // The product with its query fields and the supplier; emptying the class
    // and a later change of the supplier reload their lists.
    for (QWidget *c : {u.product, static_cast<QWidget *>(u.spec), u.code, static_cast<QWidget *>(u.queryClass),
                       static_cast<QWidget *>(u.queryName), static_cast<QWidget *>(u.querySpec), u.productClass,
                       static_cast<QWidget *>(u.partner)})
      productpanel::setFieldText(c, QString());
    TradingState *st = TradingState::of(m_w);
    st->dlinputflag = true;
    st->ghsinputflag = true;
  } else {
    productpanel::setFieldText(u.code, QString());
  }
  for (QLineEdit *e : {u.price, u.total, u.paid})
    e->clear();
  // The owed field gets the sheet's empty text rather than being cleared like price, total and
  // paid.
  productpanel::setFieldText(u.owed, m_sheet->emptyOwed());
  u.note->clear();
  u.quantity->setText(QStringLiteral("1"));
  u.date->setDateTime(QDateTime::currentDateTime());
  // A line loaded before is no longer on the panel: 修改 and 删除 wait for
  // another row click.
  TradingState::of(m_w)->curid.clear();
  u.edit->setEnabled(false);
  u.del->setEnabled(false);
}
