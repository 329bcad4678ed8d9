/*
 * Keeps a grid's cells column by column. encode turns each QVariant into a one-byte tag and a
 * 32-bit payload, and put stores that payload in the column's current byte width. Per-row tags are
 * created only once a column's kinds differ. Texts are interned in a per-column TextPool, while
 * wide numbers and other variants go to side vectors that the payload indexes. value reverses the
 * mapping, and eraseRows and permute move tags and payload bytes together without touching the
 * side vectors or pools.
 */
#include "platform/grid/rowstore.h"

#include <QHashFunctions>
#include <QStringEncoder>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace grid {

// A payload's bytes are the low bytes of a quint32.
static_assert(std::endian::native == std::endian::little);

namespace {

// Amounts up to this size that are whole ten-thousandths fit four bytes.
constexpr double unitsLimit = 214748.3647;

// Maps signed values to unsigned so that small magnitudes stay small: 0→0, -1→1, 1→2, -2→3.
// Callers pass only values within 32-bit range, so the result fits a quint32.
quint32 zigzag(qint64 v) { return quint32((quint64(v) << 1) ^ quint64(v >> 63)); }
// Inverse of zigzag, for example 3 → (1) ^ -1 = -2.
qint64 unzigzag(quint32 z) { return qint64(z >> 1) ^ -qint64(z & 1); }

// Smallest payload width in bytes: 255 needs 1, 256 needs 2, 70000 needs 4.
int widthFor(quint32 v) { return v < 0x100u ? 1 : v < 0x10000u ? 2 : 4; }

} // namespace

// --- text pool --------------------------------------------------------------------

QByteArrayView TextPool::bytes(quint32 id) const {
  // Text id starts where id-1 ends. With "ab","c" stored, m_ends is {2,3}, so id 1 begins at 2
  // with length 1.
  const quint32 begin = id == 0 ? 0 : m_ends[id - 1];
  return QByteArrayView(m_bytes.data() + begin, qsizetype(m_ends[id] - begin));
}

void TextPool::rehash(size_t count) {
  // Slots hold id+1 so that 0 marks a free slot. Masking for linear probing needs count to be a
  // power of two.
  m_slots.assign(count, 0);
  const size_t mask = count - 1;
  for (quint32 id = 0; id < size(); ++id) {
    size_t i = qHash(bytes(id)) & mask;
    while (m_slots[i] != 0)
      i = (i + 1) & mask;
    m_slots[i] = id + 1;
  }
}

quint32 TextPool::intern(QByteArrayView utf8) {
  if (m_slots.empty())
    rehash(64);
  const size_t mask = m_slots.size() - 1;
  // Probes until a free slot or a slot with equal bytes. On a miss, i is left at the free slot
  // that the new id takes below.
  size_t i = qHash(utf8) & mask;
  for (; m_slots[i] != 0; i = (i + 1) & mask)
    if (bytes(m_slots[i] - 1) == utf8)
      return m_slots[i] - 1;
  // Offsets are 32 bits: a pool never holds 4 GB (the cell goes elsewhere).
  if (m_bytes.size() + size_t(utf8.size()) >= full || size() >= full - 1)
    return full;
  m_bytes.insert(m_bytes.end(), utf8.begin(), utf8.end());
  // The end offset is recorded after the bytes are appended, so the new text's id is the last
  // index.
  m_ends.push_back(quint32(m_bytes.size()));
  const quint32 id = size() - 1;
  m_slots[i] = id + 1;
  // Doubles the table once it is more than half full, so probing always finds a free slot and
  // stays short.
  if (size_t(size()) * 2 > m_slots.size())
    rehash(m_slots.size() * 2);
  return id;
}

size_t TextPool::memory() const {
  return m_bytes.capacity() + m_ends.capacity() * sizeof(quint32) + m_slots.capacity() * sizeof(quint32);
}

void TextPool::clear() {
  m_bytes = {};
  m_ends = {};
  m_slots = {};
}

// --- rows ---------------------------------------------------------------------------

void RowStore::reset(int columns) {
  // A negative column count gives no columns.
  m_cols = std::vector<Column>(size_t(std::max(columns, 0)));
  m_rows = 0;
}

// The text as UTF-8 in a buffer used again for every cell.
QByteArrayView RowStore::utf8(QStringView text) {
  // Stateless, so nothing carries from one cell to the next. requiredSpace bounds the output, so
  // the buffer is sized before encoding.
  static QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  m_utf8.resize(size_t(encoder.requiredSpace(text.size())));
  const char *end = encoder.appendToBuffer(m_utf8.data(), text);
  return QByteArrayView(m_utf8.data(), end - m_utf8.data());
}

RowStore::Cell RowStore::encode(Column &col, const QVariant &v) {
  const int type = v.typeId();
  // The first null fixes the column's null type. A null of another type falls through to Other, so
  // value() still returns its own type.
  if (v.isNull()) {
    if (!col.typed) {
      col.nullType = v.metaType();
      col.typed = true;
    }
    if (v.metaType() == col.nullType)
      return {Tag::Null, 0};
  } else if (type == QMetaType::QString) {
    const quint32 id = col.texts.intern(utf8(*static_cast<const QString *>(v.constData())));
    if (id != TextPool::full)
      return {Tag::Text, id};
  } else if (type == QMetaType::Double) {
    const double x = v.toDouble();
    // -0.0 is excluded because rounding would drop its sign. The range keeps u within qint32, so
    // its zigzag fits 32 bits.
    if (std::fabs(x) <= unitsLimit && !(x == 0 && std::signbit(x))) {
      const qint64 u = std::llround(x * 10000.0);
      // Kept as Units only if dividing back gives exactly x, for example 0.5 → u = 5000 → 0.5.
      // Otherwise the double's bits go to wide.
      if (double(u) / 10000.0 == x)
        return {Tag::Units, zigzag(u)};
    }
    col.wide.push_back(std::bit_cast<quint64>(x));
    return {Tag::Real, quint32(col.wide.size() - 1)};
  } else if (type == QMetaType::LongLong || type == QMetaType::Int) {
    // The first Int or LongLong cell fixes the column's integer type. The other type falls through
    // to Other, so value() rebuilds the stored type.
    if (!col.intTyped) {
      col.intType = v.metaType();
      col.intTyped = true;
    }
    if (v.metaType() == col.intType) {
      const qint64 i = v.toLongLong();
      if (i >= std::numeric_limits<qint32>::min() && i <= std::numeric_limits<qint32>::max())
        return {Tag::Int, zigzag(i)};
      col.wide.push_back(quint64(i));
      return {Tag::BigInt, quint32(col.wide.size() - 1)};
    }
  }
  // Also reached by nulls or integers of a type other than the column's, and by texts the pool
  // refused.
  col.other.push_back(v);
  return {Tag::Other, quint32(col.other.size() - 1)};
}

void RowStore::widen(Column &col, int width) {
  // Copies each row's low bytes into the wider stride. On little-endian this zero-extends, so 0x7F
  // at width 1 becomes 7F 00 at width 2.
  std::vector<quint8> wider(col.payload.size() / size_t(col.width) * size_t(width));
  const size_t rows = col.payload.size() / size_t(col.width);
  for (size_t r = 0; r < rows; ++r) {
    quint32 v = 0;
    std::memcpy(&v, col.payload.data() + r * size_t(col.width), size_t(col.width));
    std::memcpy(wider.data() + r * size_t(width), &v, size_t(width));
  }
  col.payload = std::move(wider);
  col.width = width;
}

void RowStore::put(Column &col, int row, Cell cell, bool append) {
  // While tags is empty every row has common. Row 0's append sets common. A differing tag first
  // fills tags with common for the existing rows: row rows when appending, m_rows when
  // overwriting.
  if (col.tags.empty()) {
    if (append && row == 0)
      col.common = cell.tag;
    else if (cell.tag != col.common)
      col.tags.assign(size_t(append ? row : m_rows), quint8(col.common));
  }
  if (!col.tags.empty()) {
    if (append)
      col.tags.push_back(quint8(cell.tag));
    else
      col.tags[size_t(row)] = quint8(cell.tag);
  }
  // Widening happens before the write, so the bytes are copied at the new width.
  if (const int w = widthFor(cell.payload); w > col.width)
    widen(col, w);
  // Only the low col.width bytes are stored. widthFor guarantees the dropped high bytes are zero.
  const auto *bytes = reinterpret_cast<const quint8 *>(&cell.payload); // little-endian
  if (append)
    col.payload.insert(col.payload.end(), bytes, bytes + col.width);
  else
    std::memcpy(col.payload.data() + size_t(row) * size_t(col.width), bytes, size_t(col.width));
}

// values must hold columnCount() entries.
void RowStore::appendRow(const QVariant *values) {
  for (size_t c = 0; c < m_cols.size(); ++c) {
    Column &col = m_cols[c];
    put(col, m_rows, encode(col, values[c]), true);
  }
  ++m_rows;
}

void RowStore::appendBlank(int count) {
  if (count <= 0)
    return;
  for (Column &col : m_cols) {
    // Blank rows are Null. A compact column whose common kind is not Null first gets explicit
    // tags. Otherwise it stays compact with common set to Null.
    if (col.tags.empty() && m_rows > 0 && col.common != Tag::Null)
      col.tags.assign(size_t(m_rows), quint8(col.common));
    if (col.tags.empty())
      col.common = Tag::Null;
    else
      col.tags.insert(col.tags.end(), size_t(count), quint8(Tag::Null));
    // Zero payload bytes at the current width for each blank row.
    col.payload.resize(col.payload.size() + size_t(count) * size_t(col.width), 0);
  }
  m_rows += count;
}

RowStore::Tag RowStore::tagAt(const Column &col, int row) const {
  return col.tags.empty() ? col.common : Tag(col.tags[size_t(row)]);
}

quint32 RowStore::payloadAt(const Column &col, int row) {
  quint32 v = 0;
  std::memcpy(&v, col.payload.data() + size_t(row) * size_t(col.width), size_t(col.width));
  return v;
}

QVariant RowStore::value(int row, int column) const {
  // Out-of-range cells give an invalid QVariant.
  if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
    return {};
  const Column &col = m_cols[size_t(column)];
  const quint32 p = payloadAt(col, row);
  switch (tagAt(col, row)) {
  // A null of the column's first null type, so NULLs keep their type.
  case Tag::Null: return QVariant(col.nullType);
  case Tag::Int: {
    const qint64 i = unzigzag(p);
    return col.intType.id() == QMetaType::Int ? QVariant(int(i)) : QVariant(qlonglong(i));
  }
  case Tag::Units: return QVariant(double(unzigzag(p)) / 10000.0);
  case Tag::Text: return QVariant(col.texts.text(p));
  case Tag::BigInt: return QVariant(qlonglong(col.wide[p]));
  case Tag::Real: return QVariant(std::bit_cast<double>(col.wide[p]));
  case Tag::Other: return col.other[p];
  }
  return {};
}

void RowStore::setValue(int row, int column, const QVariant &v) {
  if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
    return;
  Column &col = m_cols[size_t(column)];
  put(col, row, encode(col, v), false);
}

quint32 RowStore::textId(int row, int column) const {
  const Column &col = m_cols[size_t(column)];
  // Any cell that is not Text gives TextPool::full.
  return tagAt(col, row) == Tag::Text ? payloadAt(col, row) : TextPool::full;
}

void RowStore::eraseRows(int first, int count) {
  // Out-of-range or empty spans change nothing.
  if (count <= 0 || first < 0 || first + count > m_rows)
    return;
  for (Column &col : m_cols) {
    if (!col.tags.empty())
      col.tags.erase(col.tags.begin() + first, col.tags.begin() + first + count);
    const auto w = std::ptrdiff_t(col.width);
    // Row first starts at byte first * width.
    col.payload.erase(col.payload.begin() + first * w, col.payload.begin() + (first + count) * w);
  }
  m_rows -= count;
}

void RowStore::permute(const std::vector<int> &order) {
  // A size mismatch leaves the rows as they are.
  if (int(order.size()) != m_rows)
    return;
  for (Column &col : m_cols) {
    if (!col.tags.empty()) {
      std::vector<quint8> tags(col.tags.size());
      for (size_t i = 0; i < order.size(); ++i)
        tags[i] = col.tags[size_t(order[i])];
      col.tags = std::move(tags);
    }
    const size_t w = size_t(col.width);
    // Built in new buffers, because order may read any old row after its slot is filled.
    std::vector<quint8> payload(col.payload.size());
    for (size_t i = 0; i < order.size(); ++i)
      std::memcpy(payload.data() + i * w, col.payload.data() + size_t(order[i]) * w, w);
    col.payload = std::move(payload);
  }
}

size_t RowStore::memory() const {
  // Counts capacities, not sizes, including each column's text pool.
  size_t n = m_cols.capacity() * sizeof(Column);
  for (const Column &col : m_cols)
    n += col.tags.capacity() + col.payload.capacity() + col.wide.capacity() * sizeof(quint64) +
         col.other.capacity() * sizeof(QVariant) + col.texts.memory();
  return n;
}

} // namespace grid
