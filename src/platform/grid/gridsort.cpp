// Sorting the grid's model by a column: by running its statement again
// ordered, or by reordering the rows in memory (gridorder.h gives the order).
#include "platform/dbconn.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridorder.h"

#include <QSqlError>
#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace grid {

namespace {

constexpr int batchSize = 256;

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

void GridModel::sortByColumn(int column, Qt::SortOrder order) {
  if (column < 0 || column >= int(m_fields.size()))
    return;
  if (!sortByStatement(column, order))
    sortInMemory(column, order);
}

// Runs the statement again, ordered by the column, when rows of an unedited
// statement are still unread: sorting in memory would read them all. Rows are
// then read as far as the rows the views keep (selection, current cell);
// false when the statement cannot be run so.
bool GridModel::sortByStatement(int column, Qt::SortOrder order) {
  if (!m_query || m_edited || m_sql.isEmpty() || m_connection.isEmpty())
    return false;
  const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  if (!db.isValid() || !db.isOpen())
    return false;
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
  std::unordered_map<quint32, int> wanted; // place in the statement -> new row
  std::vector<quint32> placeOf;             // of each persistent index
  for (const QModelIndex &idx : before) {
    placeOf.push_back(idx.row() < oldShown ? seqOf(idx.row()) : 0);
    if (idx.row() < oldShown)
      wanted.emplace(placeOf.back(), -1);
  }
  m_query->finish();
  m_query = q;
  m_querySeq = true;
  m_store.reset(int(m_fields.size()));
  m_seq.clear();
  size_t missing = wanted.size();
  do {
    const int first = m_store.rowCount();
    readRows(batchSize);
    for (int r = first; r < m_store.rowCount() && missing > 0; ++r)
      if (auto it = wanted.find(m_seq[size_t(r)]); it != wanted.end() && it->second < 0) {
        it->second = r;
        --missing;
      }
  } while (missing > 0 && m_query);
  m_shown = m_store.rowCount();

  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const QModelIndex &idx = before[i];
    if (idx.row() >= oldShown) // the placeholder stays last
      after << (placeholderRow() >= 0 ? index(m_shown, idx.column()) : QModelIndex());
    else if (const int r = wanted[placeOf[size_t(i)]]; r >= 0)
      after << index(r, idx.column());
    else
      after << QModelIndex();
  }
  changePersistentIndexList(before, after);
  m_colorRow = m_recordRow = -1;
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
