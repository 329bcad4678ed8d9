// Sorting the grid's model by a column: by running its statement again
// ordered, or by reordering the rows in memory (gridorder.h gives the order).
#include "platform/dbconn.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridorder.h"
#include "platform/grid/gridsql.h"

#include <QSqlError>
#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>

namespace grid {

namespace {

constexpr int batchSize = 256;
// A list this long is sorted under the wait box.
constexpr qint64 longList = 100000;

// The sort keys of one column's rows: kind, then a number or a text's rank.
struct SortKeys {
  std::vector<quint8> kind;
  std::vector<double> number;
  std::vector<int> rank;
};

struct TextEntry {
  QString text;
  QCollatorSortKey key;
};

// Ranks the distinct texts in pinyin order (equal texts share a rank).
std::vector<int> rankTexts(const std::vector<TextEntry> &texts) {
  std::vector<int> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  auto compare = [&](int a, int b) {
    const int r = texts[size_t(a)].key.compare(texts[size_t(b)].key);
    return r != 0 ? r : texts[size_t(a)].text.compare(texts[size_t(b)].text);
  };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
  std::vector<int> rank(texts.size());
  int next = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && compare(order[i - 1], order[i]) != 0)
      ++next;
    rank[size_t(order[i])] = next;
  }
  return rank;
}

// The keys of every row of a column. Each distinct text is keyed once: its
// collation key is what costs.
SortKeys columnKeys(const RowStore &store, int column) {
  const int n = store.rowCount();
  SortKeys keys;
  keys.kind.resize(size_t(n));
  keys.number.resize(size_t(n));
  keys.rank.resize(size_t(n), -1);
  std::vector<TextEntry> texts;
  std::vector<quint8> textKind;
  std::vector<int> entryOfId(store.texts(column).size(), -1);
  auto addText = [&](const QString &t) {
    texts.push_back({t, pinyinCollator().sortKey(t)});
    textKind.push_back(quint8(textSortKind(t)));
    return int(texts.size()) - 1;
  };
  for (int r = 0; r < n; ++r) {
    if (const quint32 id = store.textId(r, column); id != TextPool::full) {
      int &entry = entryOfId[id];
      if (entry < 0)
        entry = addText(store.texts(column).text(id));
      keys.rank[size_t(r)] = entry;
      keys.kind[size_t(r)] = textKind[size_t(entry)];
      continue;
    }
    const QVariant v = store.value(r, column);
    const SortKind k = sortKind(v);
    keys.kind[size_t(r)] = quint8(k);
    if (k == SortKind::Number)
      keys.number[size_t(r)] = v.toDouble();
    else if (k != SortKind::Empty)
      keys.rank[size_t(r)] = addText(v.toString());
  }
  const std::vector<int> rank = rankTexts(texts);
  for (int r = 0; r < n; ++r)
    if (keys.kind[size_t(r)] >= quint8(SortKind::Text))
      keys.rank[size_t(r)] = rank[size_t(keys.rank[size_t(r)])];
  return keys;
}

} // namespace

namespace {
LongWork *installedWork = nullptr;
} // namespace

void LongWork::install(LongWork *work) { installedWork = work; }

LongWork::Run::Run(QObject *model, bool isLong) {
  if (!isLong || !installedWork)
    return;
  m_work = installedWork;
  m_work->begin(model->parent());
}

LongWork::Run::~Run() {
  if (m_work)
    m_work->end();
}

void LongWork::Run::progress(qint64 done, qint64 total) const {
  if (m_work)
    m_work->progress(done, total);
}

void GridModel::sortByColumn(int column, Qt::SortOrder order) {
  if (column < 0 || column >= int(m_fields.size()))
    return;
  if (!sortByStatement(column, order))
    sortInMemory(column, order);
}

// Runs the statement again, ordered by the column, when rows of an unedited
// statement are still unread: sorting in memory would read them all. Rows are
// then read as far as the rows the views keep (selection, current cell), whose
// new places the database counts first, so none is looked for by reading;
// false when the statement cannot be run so. A long list does this under the
// program's wait box.
bool GridModel::sortByStatement(int column, Qt::SortOrder order) {
  if (!m_query || m_edited || m_sql.isEmpty() || m_connection.isEmpty())
    return false;
  const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  if (!db.isValid() || !db.isOpen())
    return false;
  const LongWork::Run work(this, m_footerValid && m_rowTotal >= longList);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(orderedStatement(m_sql, int(m_fields.size()), column, order)))
    return false;
  for (const QVariant &v : m_binds)
    q.addBindValue(v);
  if (!q.exec())
    return false;

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  const int oldShown = m_shown;
  std::map<quint32, QVariant> kept; // place in the statement -> value in the column
  std::vector<quint32> placeOf;     // of each persistent index
  for (const QModelIndex &idx : before) {
    placeOf.push_back(idx.row() < oldShown ? seqOf(idx.row()) : 0);
    if (idx.row() < oldShown)
      kept.emplace(placeOf.back(), m_store.value(idx.row(), column));
  }
  std::unordered_map<quint32, int> newRow; // place in the statement -> new row
  const bool counted = countPlaces(db, column, order, kept, newRow);
  m_query->finish();
  m_query = q;
  m_querySeq = true;
  m_store.reset(int(m_fields.size()));
  m_seq.clear();
  if (counted) {
    int last = 0;
    for (const auto &[place, row] : newRow)
      last = std::max(last, row);
    // Whole batches, in steps that let the wait box show how far it got.
    const int wanted = (last / batchSize + 1) * batchSize;
    const int step = std::max(batchSize, wanted / 100);
    while (m_query && m_store.rowCount() < wanted) {
      readRows(std::min(step, wanted - m_store.rowCount()));
      work.progress(m_store.rowCount(), wanted);
    }
    // The row read at a counted place is the kept one (else it is lost).
    for (auto &[place, row] : newRow)
      if (row >= m_store.rowCount() || m_seq[size_t(row)] != place)
        row = -1;
  } else {
    // The database would not count: read until every kept row came by.
    for (const auto &[place, value] : kept)
      newRow.emplace(place, -1);
    size_t missing = newRow.size();
    do {
      const int first = m_store.rowCount();
      readRows(batchSize);
      for (int r = first; r < m_store.rowCount() && missing > 0; ++r)
        if (auto it = newRow.find(m_seq[size_t(r)]); it != newRow.end() && it->second < 0) {
          it->second = r;
          --missing;
        }
    } while (missing > 0 && m_query);
  }
  m_shown = m_store.rowCount();

  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const QModelIndex &idx = before[i];
    if (idx.row() >= oldShown) // the placeholder stays last
      after << (placeholderRow() >= 0 ? index(m_shown, idx.column()) : QModelIndex());
    else if (const auto it = newRow.find(placeOf[size_t(i)]); it != newRow.end() && it->second >= 0)
      after << index(it->second, idx.column());
    else
      after << QModelIndex();
  }
  changePersistentIndexList(before, after);
  m_colorRow = m_recordRow = -1;
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return true;
}

// The new row of each kept row (by its place in the statement, with its value
// in the column) under the order of the column: the rows before it. Counted
// in two parts, neither of which sorts or keeps anything: the rows of a lower
// kind or value (one pass over the column for every kept row), and the rows
// of the same value that come earlier in the statement (a pass over the
// rows before it). False when the database refuses.
bool GridModel::countPlaces(const QSqlDatabase &db, int column, Qt::SortOrder order,
                            const std::map<quint32, QVariant> &kept, std::unordered_map<quint32, int> &newRow) const {
  newRow.clear();
  if (kept.empty())
    return true;
  // Each kept row adds terms to one statement: many rows (a selection of
  // hundreds) are searched for by reading instead.
  constexpr size_t maxCounted = 64;
  if (kept.size() > maxCounted)
    return false;
  const QString inner = gridsql::subSelect(m_sql);
  QStringList names;
  for (int c = 0; c < int(m_fields.size()); ++c)
    names << QStringLiteral("c%1").arg(c);
  const QString rows = QStringLiteral("WITH grid_rows(%1) AS (\n%2\n)").arg(names.join(QStringLiteral(", ")), inner);
  const QString key = QStringLiteral("c%1").arg(column);
  const QString kind = QStringLiteral("grid_sort_kind(%1)").arg(key);
  const QString value = QStringLiteral("nullif(%1, '') COLLATE pinyin").arg(key);
  const bool up = order == Qt::AscendingOrder;
  const QString before = up ? QStringLiteral("<") : QStringLiteral(">");

  // Rows of a kind or value that sorts before the kept row's.
  QStringList terms;
  QVariantList binds = m_binds;
  for (const auto &[place, v] : kept) {
    const SortKind k = sortKind(v);
    if (k == SortKind::Empty) {
      terms << QStringLiteral("SUM(%1 %2 ?)").arg(kind, before);
      binds << int(k);
    } else {
      terms << QStringLiteral("SUM(%1 %2 ? OR (%1 = ? AND %3 %2 ?))").arg(kind, before, value);
      binds << int(k) << int(k) << v;
    }
  }
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(rows + QStringLiteral("\nSELECT ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" FROM grid_rows")))
    return false;
  for (const QVariant &b : binds)
    q.addBindValue(b);
  if (!q.exec() || !q.next())
    return false;
  int i = 0;
  for (const auto &[place, v] : kept)
    newRow[place] = q.value(i++).toInt();

  // Rows of the same value earlier in the statement: equal values keep its
  // order in both directions.
  for (const auto &[place, v] : kept) {
    if (place == 0)
      continue;
    const SortKind k = sortKind(v);
    QSqlQuery t(db);
    t.setForwardOnly(true);
    const QString same = k == SortKind::Empty ? QStringLiteral("%1 = ?").arg(kind)
                                              : QStringLiteral("%1 = ? AND %2 = ?").arg(kind, value);
    if (!t.prepare(rows + QStringLiteral(", grid_head AS (SELECT * FROM grid_rows LIMIT ?)\nSELECT count(*) FROM "
                                         "grid_head WHERE ") +
                   same))
      return false;
    for (const QVariant &b : m_binds)
      t.addBindValue(b);
    t.addBindValue(qlonglong(place));
    t.addBindValue(int(k));
    if (k != SortKind::Empty)
      t.addBindValue(v);
    if (!t.exec() || !t.next())
      return false;
    newRow[place] += t.value(0).toInt();
  }
  return true;
}

void GridModel::sortInMemory(int column, Qt::SortOrder order) {
  fetchAll();
  const int n = m_shown;
  const SortKeys keys = columnKeys(m_store, column);
  auto less = [&](int a, int b) {
    const quint8 ka = keys.kind[size_t(a)], kb = keys.kind[size_t(b)];
    if (ka != kb)
      return ka < kb;
    if (ka == quint8(SortKind::Number))
      return keys.number[size_t(a)] < keys.number[size_t(b)];
    return ka != quint8(SortKind::Empty) && keys.rank[size_t(a)] < keys.rank[size_t(b)];
  };
  std::vector<int> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  if (order == Qt::AscendingOrder)
    std::stable_sort(perm.begin(), perm.end(), less);
  else
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return less(b, a); });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  m_store.permute(perm);
  if (!m_seq.empty()) {
    std::vector<quint32> seq(m_seq.size());
    for (size_t i = 0; i < perm.size(); ++i)
      seq[i] = m_seq[size_t(perm[i])];
    m_seq = std::move(seq);
  }
  std::vector<int> newRowOf(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    newRowOf[size_t(perm[size_t(i)])] = i;
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &idx : before)
    // The placeholder stays last.
    after << (idx.row() < n ? index(newRowOf[size_t(idx.row())], idx.column()) : idx);
  changePersistentIndexList(before, after);
  m_colorRow = m_recordRow = -1;
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace grid
