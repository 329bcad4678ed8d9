// The rows of a grid, held column by column in few bytes per cell, so a list
// of a million lines read whole stays small.
//
// Each cell keeps a one-byte kind (only once a column's cells differ in kind)
// and an unsigned payload 1, 2 or 4 bytes wide per column, widened when a
// value needs it:
// - small integers and amounts that are whole ten-thousandths (12.35, -0.5)
//   are the payload itself;
// - texts are ids into the column's pool, which holds each distinct text once
//   as UTF-8 in one buffer;
// - anything else (a huge integer, a double with more digits, ±inf, -0.0, a
//   blob, a date) is kept as it is in a side list and the payload indexes it.
// value() gives back exactly the variant that was stored: same type, same
// value (NULLs keep their type too).
#pragma once

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace grid {

// Distinct texts in one UTF-8 buffer, found again by an open hash table.
class TextPool {
public:
  static constexpr quint32 full = 0xffffffffu;
  // The text's id, added when new; full when the pool cannot take more.
  quint32 intern(QByteArrayView utf8);
  QByteArrayView bytes(quint32 id) const;
  QString text(quint32 id) const { return QString::fromUtf8(bytes(id)); }
  quint32 size() const { return quint32(m_ends.size()); }
  size_t memory() const;
  void clear();

private:
  void rehash(size_t count);
  std::vector<char> m_bytes;
  std::vector<quint32> m_ends;  // end of each text in m_bytes
  std::vector<quint32> m_slots; // id + 1, 0 when free; a power of two long
};

class RowStore {
public:
  void reset(int columns);
  int columnCount() const { return int(m_cols.size()); }
  int rowCount() const { return m_rows; }
  // Appends one row of columnCount() values.
  void appendRow(const QVariant *values);
  // Appends count rows whose cells are NULL until set (rows read later).
  void appendBlank(int count);
  QVariant value(int row, int column) const;
  void setValue(int row, int column, const QVariant &v);
  // Removes count rows from first on.
  void eraseRows(int first, int count);
  // Reorders the rows: row i becomes the old row order[i].
  void permute(const std::vector<int> &order);
  // The pool id of a text cell; TextPool::full for any other cell.
  quint32 textId(int row, int column) const;
  const TextPool &texts(int column) const { return m_cols[size_t(column)].texts; }
  // Bytes held (for measurements).
  size_t memory() const;

private:
  enum class Tag : quint8 { Null, Int, Units, Text, BigInt, Real, Other };
  struct Column {
    std::vector<quint8> tags; // empty while every row has `common`
    Tag common = Tag::Null;
    int width = 1;
    std::vector<quint8> payload; // `width` bytes per row
    std::vector<quint64> wide;   // BigInt and Real, as bits
    std::vector<QVariant> other;
    TextPool texts;
    QMetaType nullType, intType;
    bool typed = false; // nullType/intType seen
    bool intTyped = false;
  };
  struct Cell {
    Tag tag;
    quint32 payload;
  };
  QByteArrayView utf8(QStringView text);
  Cell encode(Column &col, const QVariant &v);
  void put(Column &col, int row, Cell cell, bool append);
  Tag tagAt(const Column &col, int row) const;
  static quint32 payloadAt(const Column &col, int row);
  static void widen(Column &col, int width);

  std::vector<Column> m_cols;
  int m_rows = 0;
  std::vector<char> m_utf8;
};

} // namespace grid
