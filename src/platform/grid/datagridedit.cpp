// DataGrid: cell editing, drop-down buttons and the placeholder row.
#include "platform/grid/datagrid.h"
#include "platform/grid/gridtext.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/keyfilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <utility>

using grid::CellEditor;

namespace {

// A key types text only with no Ctrl, Alt or Meta held and a printable first character; Shift is
// allowed, so Shift+A counts but Ctrl+C does not.
bool typesText(const QKeyEvent *e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  const QString t = e->text();
  return !t.isEmpty() && t.at(0).isPrint();
}

// Keys that move the current cell; keyPressEvent commits an open editor before letting any of them
// through.
bool movesCursor(const QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return true;
  default: return false;
  }
}

// Whether a first key can start typing into a cell of this kind.
bool startsEdit(CellEditor kind, const QString &text) {
  switch (kind) {
  // A number cell opens only if the numeric key filter keeps something of the key's text.
  case CellEditor::Number: return !KeyFilter::numericText(text).isEmpty();
  // A date cell opens only on digits or '-'; an empty text passes because the loop never runs.
  case CellEditor::Date:
    for (QChar c : text)
      if (!c.isDigit() && c != QLatin1Char('-'))
        return false;
    return true;
  default: return true;
  }
}

// The typed text read as the column's kind; invalid when empty or unreadable.
QVariant readText(CellEditor kind, const QString &text) {
  // Whitespace-only input reads as invalid, yet text columns keep the untrimmed text.
  const QString t = text.trimmed();
  if (t.isEmpty())
    return {};
  switch (kind) {
  case CellEditor::Number:
    if (const auto v = numtext::tryStrToFloat(t))
      return *v;
    return {};
  case CellEditor::Date: {
    // A string that does not match numtext::dateFormat gives an invalid date and so an invalid
    // value.
    const QDate d = QDate::fromString(t, QString::fromLatin1(numtext::dateFormat));
    return d.isValid() ? QVariant(d) : QVariant();
  }
  default: return text;
  }
}

} // namespace

// --- placeholder ----------------------------------------------------------------------

void DataGrid::setPlaceholder(const QString &field, const QString &text) { m_model->setPlaceholder(field, text); }

// --- settings ----------------------------------------------------------------------------

bool DataGrid::hasEditableColumn() const {
  for (int c = 0; c < m_model->columnCount(); ++c)
    if (m_model->spec(c).editor != CellEditor::None)
      return true;
  return false;
}

void DataGrid::setCellEditor(const QString &field, CellEditor editor) {
  const int c = column(field);
  if (c < 0)
    return;
  // Turning off the editor of the column being edited cancels that edit first, emitting
  // cellEditCancelled.
  if (editor == CellEditor::None && m_editIndex.isValid() && m_editIndex.column() == c)
    cancelEdit();
  m_model->spec(c).editor = editor;
  // Triggers are worked out again after each change, so a grid with no editable column opens no
  // editor from clicks or keys.
  setEditTriggers(hasEditableColumn() ? (DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
}

DataGrid::CellEditor DataGrid::cellEditor(const QString &field) const {
  const int c = column(field);
  return c < 0 ? CellEditor::None : m_model->spec(c).editor;
}

void DataGrid::setCellButton(const QString &field, bool on) {
  if (const int c = column(field); c >= 0) {
    m_model->spec(c).button = on;
    // Repaints so the button shows or goes at once.
    viewport()->update();
  }
}

// --- the open editor -----------------------------------------------------------------

int DataGrid::editRow() const { return m_editor && m_editIndex.isValid() ? m_editIndex.row() : -1; }

QString DataGrid::editField() const {
  return m_editor && m_editIndex.isValid() ? m_model->fields().value(m_editIndex.column()) : QString();
}

QString DataGrid::editText() const { return m_editor ? m_editor->text() : QString(); }

// An unknown field gives column -1 and so an invalid index. Any open edit must commit first; if it
// is refused, nothing moves.
bool DataGrid::editCell(int row, const QString &field) {
  const QModelIndex idx = m_model->index(row, column(field));
  if (!idx.isValid() || !(idx.flags() & Qt::ItemIsEditable) || !commitEdit())
    return false;
  setCurrentIndex(idx);
  return QTableView::edit(idx, AllEditTriggers, nullptr);
}

// Called from GridDelegate::createEditor. The persistent index follows row moves and turns invalid
// when its row is removed.
void DataGrid::editorOpened(QLineEdit *editor, const QModelIndex &index) {
  m_editor = editor;
  m_editIndex = index;
  m_editStart = editorText(index);
  m_editTyped = false;
  connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString &text) {
    // Signals from an editor that was since replaced or closed are ignored.
    if (editor != m_editor)
      return;
    m_editTyped = true;
    if (m_editIndex.isValid())
      emit cellTextEdited(m_editIndex.row(), editField(), text);
  });
}

// Number and date cells open as the same text numtext writes for them; a mismatched type falls
// back to toString, and a null value opens empty.
QString DataGrid::editorText(const QModelIndex &index) const {
  const QVariant v = m_model->value(index.row(), index.column());
  if (v.isNull())
    return {};
  switch (m_model->spec(index.column()).editor) {
  case CellEditor::Number:
    if (gridtext::isNumber(v))
      return numtext::floatToStr(v.toDouble());
    break;
  case CellEditor::Date:
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
      return numtext::dateText(v.toDate());
    break;
  default: break;
  }
  return v.toString();
}

// Closes the editor by the grid's own decision (no signal here).
void DataGrid::endEdit() {
  // Members are cleared before closing so re-entrant calls see no editor. m_closing makes
  // closeEditor close it without emitting cellEditCancelled.
  const QPointer<QLineEdit> editor = m_editor;
  m_editor = nullptr;
  m_editIndex = QPersistentModelIndex();
  m_editStart.clear();
  m_editTyped = false;
  if (editor) {
    m_closing = true;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_closing = false;
  }
}

bool DataGrid::commitEdit() {
  if (!m_editor)
    return true;
  // A commit started from inside a running commit handler is refused.
  if (m_committing)
    return false;
  if (!m_editIndex.isValid()) { // its row went with the editor
    endEdit();
    return true;
  }
  const int row = m_editIndex.row();
  const int c = m_editIndex.column();
  const QString field = m_model->fields().value(c);
  const QString text = m_editor->text();
  // Typing a cell's own value again is an edit too (a total set by hand
  // follows the quantity typed again); an editor left as it opened is none.
  if (!m_editTyped && text == m_editStart) {
    endEdit();
    emit cellEditCancelled(row, field);
    return true;
  }
  const CellEditor kind = m_model->spec(c).editor;
  // The edit carries both the raw text and the value readText made of it.
  const CellEdit edit{row, field, text, readText(kind, text)};
  bool ok = false;
  // While set, dropEditor ends the editor without a cancel signal, and nested commits return
  // false.
  m_committing = true;
  msg::guarded(this, [&] {
    // A set handler decides alone. Without one, a readable or blank text is written (dates as
    // text), while unreadable text, such as "abc" in a number cell, leaves ok false.
    if (m_commit) {
      ok = m_commit(edit);
    } else if (edit.value.isValid() || text.trimmed().isEmpty()) {
      setValue(row, field, kind == CellEditor::Date ? QVariant(numtext::dateText(edit.value.toDate())) : edit.value);
      ok = true;
    }
  });
  m_committing = false;
  if (!m_editor)
    return ok; // the handler reloaded the rows: the editor went with them
  if (ok) {
    endEdit();
    return true;
  }
  // A refused commit keeps the editor open and focused with its text, and returns false so callers
  // stay put.
  m_editor->setFocus();
  return false;
}

void DataGrid::cancelEdit() {
  if (!m_editor)
    return;
  // Row and field are read before endEdit clears them, and the signal follows the close.
  const int row = editRow();
  const QString field = editField();
  endEdit();
  emit cellEditCancelled(row, field);
}

// A load or a removal of the edited row drops the editor; during a commit
// the handler caused it, so nothing is cancelled.
void DataGrid::dropEditor() {
  if (!m_editor)
    return;
  if (m_committing)
    endEdit();
  else
    cancelEdit();
}

// Enter, Tab and Esc of the editor.
bool DataGrid::editorKey(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Return:
  // True even when the commit is refused, so Enter never reaches the line edit.
  case Qt::Key_Enter: commitEdit(); return true;
  case Qt::Key_Escape: cancelEdit(); return true;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    // Tab moves only after a successful commit.
    if (commitEdit()) {
      const QModelIndex next = moveCursor(event->key() == Qt::Key_Tab ? MoveNext : MovePrevious, event->modifiers());
      if (next.isValid())
        setCurrentIndex(next);
    }
    return true;
  default: return false;
  }
}

bool DataGrid::buttonPressed(const QModelIndex &index) {
  // A refused commit still consumes the click but emits nothing.
  if (!commitEdit())
    return true;
  if (currentIndex() != index)
    setCurrentIndex(index);
  m_buttonClick = true;
  emit cellButtonClicked(index.row(), m_model->fields().value(index.column()));
  return true;
}

// --- view events ---------------------------------------------------------------------

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  // A first key the column cannot take, such as 'a' in a date cell, opens no editor.
  if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress && index.isValid() &&
      index.column() < m_model->columnCount() &&
      !startsEdit(m_model->spec(index.column()).editor, static_cast<QKeyEvent *>(event)->text()))
    return false;
  return QTableView::edit(index, trigger, event);
}

// The grid commits through commitEdit() only.
void DataGrid::commitData(QWidget *) {}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
  // Closes from endEdit, and editors the grid did not record, go straight to the base class.
  if (m_closing || !editor || editor != m_editor) {
    QTableView::closeEditor(editor, hint);
    return;
  }
  // The view closes it (the current row was set by code): the text is dropped.
  const int row = editRow();
  const QString field = editField();
  m_editor = nullptr;
  m_editIndex = QPersistentModelIndex();
  QTableView::closeEditor(editor, hint);
  emit cellEditCancelled(row, field);
}

void DataGrid::keyPressEvent(QKeyEvent *event) {
  // A refused commit eats the cursor key, so the current cell stays where the editor is.
  if (m_editor && movesCursor(event) && !commitEdit()) {
    event->accept();
    return;
  }
  const QModelIndex cur = currentIndex();
  if (!m_editor && cur.isValid() && cur.column() < m_model->columnCount()) {
    const grid::ColumnSpec &spec = m_model->spec(cur.column());
    // Alt+Down on a button cell acts as a click on its button.
    if (spec.button && event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
      buttonPressed(cur);
      event->accept();
      return;
    }
    // A printable key on an editable, non-tick cell opens the editor through AnyKeyPressed. On a
    // read-only cell it is reported through readOnlyKeyPressed. Grids with no editable column
    // leave keys to QTableView.
    if (!spec.tick && typesText(event) && hasEditableColumn()) {
      if (cur.flags() & Qt::ItemIsEditable)
        edit(cur, AnyKeyPressed, event);
      else
        emit readOnlyKeyPressed(cur.row(), m_model->fields().value(cur.column()), event->text());
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent *event) {
  // Both flags are cleared at each press. If a commit is refused, the press and its release are
  // swallowed, so neither reaches the delegate's button or tick handling.
  m_buttonClick = false;
  m_swallowRelease = false;
  if (m_editor && !commitEdit()) {
    m_swallowRelease = true;
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event) {
  // Reads and clears the flag in one step, so only the release after a refused press is eaten.
  if (std::exchange(m_swallowRelease, false)) {
    event->accept();
    return;
  }
  QTableView::mouseReleaseEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event) {
  if (m_editor) { // a refused cell is still open
    event->accept();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}
