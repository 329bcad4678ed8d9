// Sorting the grid's model by a column: by sorting the column's values with
// the rows' keys and reading the rows by key, by running its statement again
// ordered, or by reordering the rows in memory (gridorder.h gives the order).
#include "platform/dberror.h"
#include "platform/dbconn.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridorder.h"
#include "platform/grid/gridsql.h"
#include "platform/messages.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QWidget>
#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <numeric>
#include <sqlite3.h>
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
    LongWork::tick();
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

// --- sorting by keys ----------------------------------------------------------------

sqlite3 *sqliteHandle(const QSqlDatabase &db) {
  const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
    return nullptr;
  return *static_cast<sqlite3 *const *>(h.data());
}

// Binds a value as the Qt driver binds it, so the statement finds the rows
// it finds through a QSqlQuery.
int bindValue(sqlite3_stmt *st, int i, const QVariant &v) {
  auto text = [&](const QString &t) {
    return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
  };
  if (v.isNull())
    return sqlite3_bind_null(st, i);
  switch (v.typeId()) {
  case QMetaType::QByteArray: {
    const QByteArray b = v.toByteArray();
    return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  case QMetaType::Int:
  case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toInt());
  case QMetaType::Double: return sqlite3_bind_double(st, i, v.toDouble());
  case QMetaType::UInt:
  case QMetaType::LongLong: return sqlite3_bind_int64(st, i, v.toLongLong());
  case QMetaType::QDateTime: return text(v.toDateTime().toString(Qt::ISODateWithMs));
  case QMetaType::QTime: return text(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
  default: return text(v.toString());
  }
}

// One row's sort key: kind, then a number's or a text's order, then its
// place in the statement (equal values keep the statement's order).
struct KeyEntry {
  quint64 value;
  quint32 place;
  quint8 kind;
};

// A double as an unsigned number of the same order (-0 as 0).
quint64 orderBits(double x) {
  const quint64 b = std::bit_cast<quint64>(x + 0.0);
  return (b >> 63) != 0 ? ~b : b | (quint64(1) << 63);
}

// Every key once: whole numbers, told apart.
bool keysDistinct(const std::vector<qint64> &keys, qint64 low, qint64 high) {
  if (keys.empty())
    return true;
  const quint64 span = quint64(high) - quint64(low);
  if (span < quint64(keys.size()) * 8) {
    std::vector<bool> seen(size_t(span) + 1);
    for (qint64 k : keys) {
      auto bit = seen[size_t(quint64(k) - quint64(low))];
      if (bit)
        return false;
      bit = true;
    }
    return true;
  }
  std::vector<qint64> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// The rows of a statement in the order of one column: the place (in the
// statement's own order) and the key of each row, after reading only the
// column and the key. False when the keys are not whole numbers told apart,
// or the database refuses; the caller then sorts another way.
struct KeyOrder {
  std::vector<quint32> places;
  std::vector<qint64> keys;
};

bool sortKeys(sqlite3 *h, const QString &sql, const QVariantList &binds, int columns, int column, int keyColumn,
              Qt::SortOrder order, LongWork::Run &work, qint64 total, KeyOrder &out) {
  QStringList names;
  for (int c = 0; c < columns; ++c)
    names << QStringLiteral("c%1").arg(c);
  const QString select = QStringLiteral("WITH grid_rows(%1) AS (\n%2\n) SELECT c%3, c%4 FROM grid_rows")
                             .arg(names.join(QStringLiteral(", ")), gridsql::subSelect(sql))
                             .arg(column)
                             .arg(keyColumn);
  sqlite3_stmt *st = nullptr;
  const QByteArray utf8 = select.toUtf8();
  if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return false;
  }
  struct Finalize {
    sqlite3_stmt *st;
    ~Finalize() { sqlite3_finalize(st); }
  } finalize{st};
  for (int i = 0; i < binds.size(); ++i)
    if (bindValue(st, i + 1, binds[i]) != SQLITE_OK)
      return false;

  std::vector<KeyEntry> entries;
  std::vector<qint64> keyOf; // per place
  if (total > 0) {
    entries.reserve(size_t(total));
    keyOf.reserve(size_t(total));
  }
  TextPool texts;
  qint64 low = 0, high = 0;
  // Reading is most of the work: it fills the first nine tenths of the box.
  const qint64 step = 1 << 14;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER)
      return false;
    const qint64 key = sqlite3_column_int64(st, 1);
    if (keyOf.empty())
      low = high = key;
    low = std::min(low, key);
    high = std::max(high, key);
    const quint32 place = quint32(keyOf.size());
    keyOf.push_back(key);
    KeyEntry e{0, place, quint8(SortKind::Empty)};
    switch (sqlite3_column_type(st, 0)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      e.kind = quint8(SortKind::Number);
      e.value = orderBits(sqlite3_column_double(st, 0));
      break;
    default: {
      // Texts (a blob as the text of its bytes) by their id for now; their
      // kind and rank come once all are known.
      const auto *p = static_cast<const char *>(sqlite3_column_blob(st, 0));
      const int n = sqlite3_column_bytes(st, 0);
      if (n == 0)
        break;
      const quint32 id = texts.intern(QByteArrayView(p, n));
      if (id == TextPool::full)
        return false;
      e.kind = quint8(SortKind::Text);
      e.value = id;
    }
    }
    entries.push_back(e);
    if (keyOf.size() % step == 0) {
      if (!work.begun() && qint64(keyOf.size()) >= LongWork::longList())
        work.begin();
      work.progress(qint64(keyOf.size()) * 9, std::max<qint64>(total, qint64(keyOf.size())) * 10);
    }
  }
  if (rc != SQLITE_DONE || keyOf.size() >= quint64(std::numeric_limits<quint32>::max()) ||
      !keysDistinct(keyOf, low, high))
    return false;

  // Each distinct text is keyed once: its collation key is what costs.
  std::vector<TextEntry> entryTexts;
  entryTexts.reserve(texts.size());
  std::vector<quint8> textKind(texts.size());
  for (quint32 id = 0; id < texts.size(); ++id) {
    const QString t = texts.text(id);
    textKind[id] = quint8(textSortKind(t));
    entryTexts.push_back({t, pinyinCollator().sortKey(t)});
  }
  const std::vector<int> rank = rankTexts(entryTexts);
  const bool down = order == Qt::DescendingOrder;
  for (KeyEntry &e : entries) {
    if (e.kind == quint8(SortKind::Text)) {
      e.kind = textKind[size_t(e.value)];
      e.value = quint64(rank[size_t(e.value)]);
    }
    // Descending reverses kind and value, never the place of equal values.
    if (down) {
      e.kind = quint8(3 - e.kind);
      e.value = ~e.value;
    }
  }
  std::sort(entries.begin(), entries.end(), [](const KeyEntry &a, const KeyEntry &b) {
    if (a.kind != b.kind)
      return a.kind < b.kind;
    if (a.value != b.value)
      return a.value < b.value;
    return a.place < b.place;
  });
  out.places.resize(entries.size());
  out.keys.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    out.places[i] = entries[i].place;
    out.keys[i] = keyOf[entries[i].place];
  }
  return true;
}

} // namespace

void GridModel::sortByColumn(int column, Qt::SortOrder order) {
  if (column < 0 || column >= int(m_fields.size()))
    return;
  // Whichever way it sorts, under the wait box once it takes a while.
  const LongWork::Run work(parent());
  if (!sortByKeys(column, order) && !sortByStatement(column, order))
    sortInMemory(column, order);
}

// While rows of an unedited statement are unread: reads the column and the
// key of every row, sorts them, and shows as many rows as reach the rows the
// views keep (selection, current cell), each read by its key only when
// needed, so the rows before a kept one are not read to place it. False
// when the list has no usable keys. A long list does this under the
// program's wait box.
bool GridModel::sortByKeys(int column, Qt::SortOrder order) {
  if ((!m_query && !m_keyed) || m_edited || m_sql.isEmpty() || m_connection.isEmpty())
    return false;
  const int keyColumn = fieldIndex(m_keyField);
  if (keyColumn < 0)
    return false;
  const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  if (!db.isValid() || !db.isOpen())
    return false;
  sqlite3 *h = sqliteHandle(db);
  if (!h)
    return false;
  // The rows there are, when known: sorted before, or counted with the
  // footers' sums.
  const qint64 total = m_keyed ? qint64(m_keyed->keys.size()) : rowsCounted() ? m_rowTotal : -1;
  LongWork::Run work(parent(), total >= LongWork::longList());
  KeyOrder sorted;
  if (!sortKeys(h, m_sql, m_binds, int(m_fields.size()), column, keyColumn, order, work, total, sorted))
    return false;
  const qint64 n = qint64(sorted.places.size());

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  const int oldShown = m_shown;
  std::vector<quint32> placeOf; // of each persistent index
  std::unordered_map<quint32, int> newRow; // place in the statement -> new row
  for (const QModelIndex &idx : before) {
    placeOf.push_back(idx.row() < oldShown ? seqOf(idx.row()) : 0);
    if (idx.row() < oldShown)
      newRow.emplace(placeOf.back(), -1);
  }
  int last = 0;
  if (!newRow.empty())
    for (qint64 i = 0; i < n; ++i)
      if (auto it = newRow.find(sorted.places[size_t(i)]); it != newRow.end()) {
        it->second = int(i);
        last = std::max(last, int(i));
      }
  if (m_query)
    m_query->finish();
  m_query.reset();
  m_querySeq = false;
  m_seq = std::move(sorted.places);
  m_keyed = std::make_unique<Keyed>();
  m_keyed->column = keyColumn;
  m_keyed->keys = std::move(sorted.keys);
  // Whole batches, up to the one that holds the last kept row.
  const int shown = int(std::min<qint64>(n, qint64(last / batchSize + 1) * batchSize));
  m_store.reset(int(m_fields.size()));
  m_store.appendBlank(shown);
  m_keyed->unread.assign(size_t(shown), true);
  m_keyed->unreadCount = shown;
  m_shown = shown;
  work.progress(95, 100);
  // The first rows and the kept ones are read now, under the box.
  readKeyed(0, batchSize - 1);
  for (const auto &[place, row] : newRow)
    if (row >= 0)
      readKeyed(row, row);

  movePersistent(before, placeOf, oldShown, newRow);
  return true;
}

// After a sort: moves the rows the views keep (before, with their places in
// the statement) to their new rows (newRow; lost when not found), the
// placeholder staying last, and tells the views.
void GridModel::movePersistent(const QModelIndexList &before, const std::vector<quint32> &placeOf, int oldShown,
                               const std::unordered_map<quint32, int> &newRow) {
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
}

void GridModel::ensureRead(int first, int last) const {
  // While a statement runs the rows stay as they are; they are read when
  // painted again.
  if (!m_keyed || m_keyed->unreadCount == 0 || LongWork::inStatement())
    return;
  first = std::max(first, 0);
  last = std::min(last, m_shown - 1);
  for (int r = first; r <= last; ++r)
    if (m_keyed->unread[size_t(r)]) {
      // Rows the views already count, only not in memory yet: reading them
      // changes nothing the views see.
      const_cast<GridModel *>(this)->readKeyed(first, last);
      return;
    }
}

// Reads the unread rows of every batch that [first, last] touches, one
// statement per batch: the list's statement narrowed to the batch's keys.
void GridModel::readKeyed(int first, int last) {
  if (!m_keyed)
    return;
  Keyed &k = *m_keyed;
  first = std::max(first, 0);
  last = std::min(last, m_shown - 1);
  const int columns = int(m_fields.size());
  for (int b = first / batchSize; first <= last && b <= last / batchSize; ++b) {
    const int from = b * batchSize, to = std::min(from + batchSize, m_shown);
    QHash<qint64, int> rowOf;
    for (int r = from; r < to; ++r)
      if (k.unread[size_t(r)])
        rowOf.insert(k.keys[size_t(r)], r);
    if (rowOf.isEmpty())
      continue;
    if (!k.fetch && !k.failed) {
      QStringList names, marks;
      for (int c = 0; c < columns; ++c)
        names << QStringLiteral("c%1").arg(c);
      for (int i = 0; i < batchSize; ++i)
        marks << QStringLiteral("?");
      QSqlQuery q(QSqlDatabase::database(m_connection, false));
      q.setForwardOnly(true);
      if (q.prepare(QStringLiteral("WITH grid_rows(%1) AS (\n%2\n) SELECT * FROM grid_rows WHERE c%3 IN (%4)")
                        .arg(names.join(QStringLiteral(", ")), gridsql::subSelect(m_sql))
                        .arg(k.column)
                        .arg(marks.join(QLatin1Char(',')))))
        k.fetch = q;
      else
        failKeyedRead(q.lastError());
    }
    if (k.fetch) {
      QSqlQuery &q = *k.fetch;
      int i = 0;
      for (const QVariant &v : m_binds)
        q.bindValue(i++, v);
      for (auto it = rowOf.cbegin(); it != rowOf.cend(); ++it)
        q.bindValue(i++, it.key());
      while (i < int(m_binds.size()) + batchSize)
        q.bindValue(i++, QVariant(QMetaType(QMetaType::LongLong)));
      if (q.exec()) {
        while (q.next()) {
          const int r = rowOf.value(q.value(k.column).toLongLong(), -1);
          if (r < 0)
            continue;
          for (int c = 0; c < columns; ++c)
            m_store.setValue(r, c, q.value(c));
        }
        if (q.lastError().isValid())
          failKeyedRead(q.lastError());
        q.finish();
      } else {
        failKeyedRead(q.lastError());
      }
    }
    // A row gone from the file since (or not readable) stays empty.
    for (const int r : std::as_const(rowOf))
      k.unread[size_t(r)] = false;
    k.unreadCount -= rowOf.size();
  }
  if (k.unreadCount == 0 && size_t(m_shown) == k.keys.size())
    m_keyed.reset(); // every row read: a list like any other
}

// A batch of a list sorted by its keys could not be read: like any failed
// read, the rows go and the user is told the cause once, after the paint or
// the step that asked for them.
void GridModel::failKeyedRead(const QSqlError &error) {
  if (!m_keyed || std::exchange(m_keyed->failed, true))
    return;
  failRead(error);
  QMetaObject::invokeMethod(this, [this] { settleFailedRead(true); }, Qt::QueuedConnection);
}

// Shows count more rows of a list sorted by its keys and reads them.
void GridModel::showKeyed(int count) {
  if (!m_keyed)
    return;
  count = int(std::min<qint64>(count, qint64(m_keyed->keys.size()) - m_shown));
  if (count <= 0)
    return;
  const int first = m_shown;
  m_store.appendBlank(count);
  m_keyed->unread.resize(size_t(first + count), true);
  m_keyed->unreadCount += count;
  beginInsertRows({}, first, first + count - 1);
  m_shown += count;
  endInsertRows();
  readKeyed(first, m_shown - 1);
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
  const LongWork::Run work(parent(), m_footerValid && m_rowTotal >= LongWork::longList());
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
      kept.emplace(placeOf.back(), value(idx.row(), column));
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

  movePersistent(before, placeOf, oldShown, newRow);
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
