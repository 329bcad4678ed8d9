// The line grid of the batch forms: its columns for the mode, the lines
// shown with the placeholder row, the cells edited in place and the live
// total while a cell is typed into.
#include "documents/batchform.h"

#include "platform/grid/datagrid.h"

#include <QHash>
#include <QLineEdit>
#include <cmath>

using batchdoc::Cell;
using batchdoc::Line;

// --- the grid
// ----------------------------------------------------------------------------

QStringList BatchForm::gridFields() const {
  // The word of the mode prefixes the date, quantity, price and clerk titles, so every column name
  // below depends on plmode.
  const batchdoc::Kind &k = kind();
  const QString w = k.word(plmode);
  // This order must match the QVariantList built per line in showLines, since setRows pairs them
  // by position.
  return {QStringLiteral("id"),       QStringLiteral("商品大类"), QStringLiteral("商品名称"),
          QStringLiteral("商品规格"), QStringLiteral("商品编码"), w + QStringLiteral("日期"),
          w + QStringLiteral("数量"), w + QStringLiteral("单价"), QStringLiteral("合计"),
          QStringLiteral("已付金额"), QStringLiteral("欠款金额"), k.cols.partnerCol,
          w + QStringLiteral("人"),   QStringLiteral("单据号"),   QStringLiteral("备注")};
}

// Only these four columns are edited in place; nullopt makes cellCommit and cellTyped ignore the
// field.
std::optional<Cell> BatchForm::cellOf(const QString &field) const {
  const QString w = kind().word(plmode);
  if (field == w + QStringLiteral("数量"))
    return Cell::Quantity;
  if (field == w + QStringLiteral("单价"))
    return Cell::Price;
  if (field == QStringLiteral("合计"))
    return Cell::Total;
  if (field == w + QStringLiteral("日期"))
    return Cell::Date;
  return std::nullopt;
}

// The default list is the four product columns; a twin may override it.
QStringList BatchForm::refusedColumns() const {
  return {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
          QStringLiteral("商品编码")};
}

void BatchForm::showLines(qint64 id) {
  DataGrid *g = m_w.grid;
  const QStringList fields = gridFields();
  QList<QVariantList> rows;
  m_lines.clear();
  // m_lines is rebuilt from the document below, so a row key always finds the line staged for that
  // row.
  m_previewing = false; // an open cell goes with the rows
  if (m_doc) {
    for (const Line &l : m_doc->lines()) {
      m_lines.insert(l.id, l);
      rows << QVariantList{l.id,    l.cls,  l.name, l.spec,    l.code,  l.date,   l.quantity, l.price,
                           l.total, l.paid, l.owed, l.partner, l.clerk, l.number, l.note};
    }
  }
  // The order a title click chose lasts until the form opens again.
  QString sortField;
  grid::Marker marker = grid::Marker::None;
  // Every column is checked and the last one carrying a marker wins. While loading, no order is
  // kept, so the lines come in the document's order.
  for (const QString &f : fields)
    if (!m_loadflag && g->hasField(f) && g->sortMarker(f) != grid::Marker::None) {
      sortField = f;
      marker = g->sortMarker(f);
    }
  g->setRows(fields, rows);
  // The placeholder row carries its text in the class column; every per-row loop and lookup skips
  // it.
  g->setPlaceholder(QStringLiteral("商品大类"), batchdoc::placeholderText());
  if (!sortField.isEmpty())
    g->sortBy(sortField, marker == grid::Marker::Up ? Qt::AscendingOrder : Qt::DescendingOrder);

  const QString w = kind().word(plmode);
  const bool sales = m_side == Side::Sales;
  // These columns stay in the rows, hidden: showAmounts writes paid and owed there, and keyAt
  // reads the id.
  for (const QString &f : {QStringLiteral("id"), QStringLiteral("已付金额"), QStringLiteral("欠款金额"),
                           QStringLiteral("备注"), QStringLiteral("单据号"), kind().cols.partnerCol})
    g->setColumnVisible(f, false);
  g->setColumnVisible(w + QStringLiteral("日期"), sales);
  g->setColumnVisible(w + QStringLiteral("人"), sales);
  for (const QString &f : {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                           QStringLiteral("商品编码")}) {
    g->setCellButton(f, true);
    g->setDefaultWidth(f, 110); // at least; a width the user dragged stays over refills
  }
  g->setCellEditor(w + QStringLiteral("数量"), DataGrid::CellEditor::Number);
  g->setCellEditor(w + QStringLiteral("单价"), DataGrid::CellEditor::Number);
  g->setCellEditor(QStringLiteral("合计"), DataGrid::CellEditor::Number);
  // The sales date is edited in place unless it is locked to today.
  g->setCellEditor(w + QStringLiteral("日期"),
                   sales && !ggrqright ? DataGrid::CellEditor::Date : DataGrid::CellEditor::None);
  g->setFooterText(QStringLiteral("商品大类"), QStringLiteral("合计"));
  for (const QString &f :
       {w + QStringLiteral("数量"), QStringLiteral("合计"), QStringLiteral("已付金额"), QStringLiteral("欠款金额")}) {
    // An empty document clears the footer instead of summing. 合计 sums to two decimals, while
    // quantity, paid and owed sum to four.
    if (rows.isEmpty())
      g->clearFooter(f);
    else
      g->setFooterSum(f, f == QStringLiteral("合计") ? QStringLiteral("#0.##") : QStringLiteral("#0.####"));
  }
  // With the default id 0, the current row is left as the grid set it, and a key not found (row
  // −1) changes nothing.
  if (id) {
    const int row = g->rowOfKey(id);
    if (row >= 0)
      g->setCurrentRow(row);
  }
}

void BatchForm::showTotal() {
  if (m_doc)
    m_w.total->setText(numtext::floatToStr(m_doc->total()));
  showAmounts();
}

void BatchForm::showAmounts() {
  if (!m_doc || m_previewing)
    return;
  DataGrid *g = m_w.grid;
  QHash<qint64, batchdoc::Planned> planned;
  if (const std::optional<std::vector<batchdoc::Planned>> plan = m_doc->planned(checkoutInput()))
    for (const batchdoc::Planned &p : *plan)
      planned.insert(p.id, p);
  for (int row = 0; row < g->rowCount(); ++row) {
    if (g->isPlaceholder(row))
      continue;
    const qint64 id = g->keyAt(row).toLongLong();
    batchdoc::Planned p;
    // The planned amounts win. A line missing from the plan, or every line when the plan is
    // refused, shows its staged amounts, and a row matching neither is left as it is.
    if (const auto it = planned.constFind(id); it != planned.cend())
      p = *it;
    else if (const auto l = m_lines.constFind(id); l != m_lines.cend())
      p = {id, l->total, l->paid, l->owed};
    else
      continue;
    // Only cells whose value differs are written.
    for (const auto &[field, value] : {std::pair{QStringLiteral("合计"), p.total},
                                       std::pair{QStringLiteral("已付金额"), p.paid},
                                       std::pair{QStringLiteral("欠款金额"), p.owed}})
      if (g->value(row, field) != QVariant(value))
        g->setValue(row, field, value);
  }
}

bool BatchForm::commitGrid() { return m_w.grid->commitEdit(); }

// 0 means no line is current, either no row or the placeholder row.
qint64 BatchForm::currentId() const {
  const DataGrid *g = m_w.grid;
  const int row = g->currentRow();
  if (row < 0 || g->isPlaceholder(row))
    return 0;
  return g->keyAt(row).toLongLong();
}

bool BatchForm::cellCommit(int row, const QString &field, const QString &text) {
  const std::optional<Cell> cell = cellOf(field);
  DataGrid *g = m_w.grid;
  // false means the edit was not taken: a column that is not editable, no document, the
  // placeholder row, or a refusal below.
  if (!cell || !m_doc || g->isPlaceholder(row))
    return false;
  const qint64 id = g->keyAt(row).toLongLong();
  const batchdoc::Result r = m_doc->setCell(id, *cell, text, context());
  if (r.kind == batchdoc::Result::Kind::Refused) {
    showRefusal(r);
    return false;
  }
  m_previewing = false;
  // A staged change returns true without touching the cells. A stored one reads its line back,
  // since setCell may have recomputed quantity, price, date, total and paid. showTotal then also
  // refreshes owed.
  if (r.stored()) {
    if (const std::optional<Line> changed = m_doc->line(id)) {
      const Line &l = *changed;
      m_lines.insert(id, l);
      const QString w = kind().word(plmode);
      g->setValue(row, w + QStringLiteral("数量"), l.quantity);
      g->setValue(row, w + QStringLiteral("单价"), l.price);
      g->setValue(row, w + QStringLiteral("日期"), l.date);
      g->setValue(row, QStringLiteral("合计"), l.total);
      g->setValue(row, QStringLiteral("已付金额"), l.paid);
    }
  }
  showTotal();
  return true;
}

void BatchForm::cellTyped(int row, const QString &field, const QString &text) {
  const std::optional<Cell> cell = cellOf(field);
  DataGrid *g = m_w.grid;
  if (!cell || !m_doc || g->isPlaceholder(row))
    return;
  const auto it = m_lines.constFind(g->keyAt(row).toLongLong());
  if (it == m_lines.constEnd())
    return;
  // While previewing, showAmounts does nothing, so the rows keep their staged amounts until a
  // commit or showLines resets the flag.
  m_previewing = true;
  // The total shows what the line would give; only a commit stores it.
  const std::optional<double> preview = m_doc->previewTotal(*it, *cell, text);
  // Text that gives no preview shows the committed total again.
  if (!preview)
    return showTotal();
  // The sum is worked in integer units and swaps this line's magnitude for the preview's. For
  // example, a total of 100.00 with a line of −30 typed to −45 gives 100 − 30 + 45 = 115.
  const qint64 sum =
      batchdoc::units(m_doc->total()) - batchdoc::units(std::fabs(it->total)) + batchdoc::units(std::fabs(*preview));
  m_w.total->setText(numtext::floatToStr(batchdoc::fromUnits(sum)));
}

