/*
 * Reads one worksheet of an .xlsx back by piping its parts out of the zip through the unzip tool.
 * The constructor first loads sharedStrings into a list and gathers the styles' numFmt codes,
 * fonts and cellXfs pairs. It then parses the sheet's col ranges and c cells, turning
 * shared-string indexes into text. A cell's s attribute indexes cellXfs, whose numFmtId and fontId
 * pick its format and font. Problems are kept in m_error, and ok() is true while none was
 * recorded.
 */
#include "xlsxreader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

QByteArray unzipPart(const QString &path, const QString &part, QString *error) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
  // A timeout after 120 seconds or a crash counts as an error; a normal exit with a nonzero code
  // yields an empty result with no error.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
    *error = QStringLiteral("unzip failed on %1").arg(path);
    return {};
  }
  if (p.exitCode() != 0)
    return {}; // the part is not in the file
  return p.readAllStandardOutput();
}

// "AB12" -> column 28 (1-based), row 12.
bool splitRef(const QString &ref, int *column, int *row) {
  static const QRegularExpression re(QStringLiteral("^([A-Z]+)([0-9]+)$"));
  const auto m = re.match(ref);
  if (!m.hasMatch())
    return false;
  int c = 0;
  for (QChar ch : m.captured(1))
    c = c * 26 + (ch.unicode() - 'A' + 1);
  *column = c;
  *row = m.captured(2).toInt();
  return true;
}

QString columnName(int column) {
  QString name;
  // The inverse of splitRef: 28 gives (27 % 26) = 1, 'B', then c = 27 / 26 = 1 gives 'A', so "AB".
  for (int c = column; c > 0; c = (c - 1) / 26)
    name.prepend(QChar('A' + (c - 1) % 26));
  return name;
}

// The text of an <si> or <is> element (plain or rich runs).
QString readStringItem(QXmlStreamReader &x) {
  // The element's own name is kept so its end tag stops the loop; the text of every <t> inside is
  // appended.
  const QString end = x.name().toString();
  QString text;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("t"))
      text += x.readElementText();
    else if (x.isEndElement() && x.name() == end)
      break;
  }
  return text;
}

} // namespace

XlsxSheet::XlsxSheet(const QString &path, int sheetNumber) {
  const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber);
  const QByteArray sheet = unzipPart(path, part, &m_error);
  // An unzip failure on the sheet stops here, before any parsing.
  if (!m_error.isEmpty())
    return;
  if (sheet.isEmpty()) {
    m_error = QStringLiteral("no %1 in %2").arg(part, path);
    return;
  }

  QStringList shared;
  {
    QXmlStreamReader x(unzipPart(path, QStringLiteral("xl/sharedStrings.xml"), &m_error));
    while (!x.atEnd()) {
      x.readNext();
      // The position in this list is the shared-string index cells refer to.
      if (x.isStartElement() && x.name() == QLatin1String("si"))
        shared << readStringItem(x);
    }
  }

  {
    QXmlStreamReader x(unzipPart(path, QStringLiteral("xl/styles.xml"), &m_error));
    bool inXfs = false;
    // font points at the font being read and is cleared at its end tag, so b, i, sz and the like
    // outside a font element change no font.
    Font *font = nullptr;
    while (!x.atEnd()) {
      x.readNext();
      const auto a = x.attributes();
      if (x.isStartElement()) {
        const auto n = x.name();
        if (n == QLatin1String("numFmt"))
          m_numFmts.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
        else if (n == QLatin1String("font")) {
          m_fonts.append(Font());
          font = &m_fonts.last();
        } else if (font && n == QLatin1String("b"))
          font->bold = true;
        else if (font && n == QLatin1String("i"))
          font->italic = true;
        else if (font && n == QLatin1String("u"))
          font->underline = true;
        else if (font && n == QLatin1String("strike"))
          font->strike = true;
        else if (font && n == QLatin1String("sz"))
          font->size = a.value("val").toDouble();
        else if (font && n == QLatin1String("color"))
          font->color = a.value("rgb").toString();
        else if (font && n == QLatin1String("name"))
          font->name = a.value("val").toString();
        else if (n == QLatin1String("cellXfs"))
          inXfs = true;
        else if (inXfs && n == QLatin1String("xf"))
          m_xfs.append({a.value("numFmtId").toInt(), a.value("fontId").toInt()});
      } else if (x.isEndElement()) {
        if (x.name() == QLatin1String("font"))
          font = nullptr;
        else if (x.name() == QLatin1String("cellXfs"))
          inXfs = false;
      }
    }
  }

  QXmlStreamReader x(sheet);
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement())
      continue;
    const auto a = x.attributes();
    if (x.name() == QLatin1String("col")) {
      m_columns.append({a.value("min").toInt(), a.value("max").toInt(), a.value("style").toInt()});
    } else if (x.name() == QLatin1String("c")) {
      const QString ref = a.value("r").toString();
      Cell c;
      // A cell with no t attribute counts as a number, "n".
      c.type = a.hasAttribute("t") ? a.value("t").toString() : QStringLiteral("n");
      c.style = a.value("s").toInt();
      // Reads this cell's children up to its own end tag, taking v text or an inline string.
      while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("v"))
          c.value = x.readElementText();
        else if (x.isStartElement() && x.name() == QLatin1String("is"))
          c.value = readStringItem(x);
        else if (x.isEndElement() && x.name() == QLatin1String("c"))
          break;
      }
      if (c.type == QLatin1String("s"))
        c.value = shared.value(c.value.toInt());
      m_cells.insert(ref, c);
    }
  }
  // Only the sheet reader's error is recorded here.
  if (x.hasError())
    m_error = x.errorString();
}

bool XlsxSheet::isString(const QString &ref) const {
  const QString t = m_cells.value(ref).type;
  return t == QLatin1String("s") || t == QLatin1String("inlineStr") || t == QLatin1String("str");
}

QString XlsxSheet::formatOfStyle(int style) const {
  // A style index out of range falls back to numFmtId 0; codes from the styles part come before
  // the built-in names.
  const int id = style >= 0 && style < m_xfs.size() ? m_xfs.at(style).first : 0;
  if (m_numFmts.contains(id))
    return m_numFmts.value(id);
  switch (id) {
  case 0: return QStringLiteral("General");
  case 49: return QStringLiteral("@");
  default: return QStringLiteral("builtin %1").arg(id);
  }
}

XlsxSheet::Font XlsxSheet::fontOfStyle(int style) const {
  const int id = style >= 0 && style < m_xfs.size() ? m_xfs.at(style).second : 0;
  // A fontId with no font read gives a default Font.
  return m_fonts.value(id);
}

QList<int> XlsxSheet::rows() const {
  QList<int> out;
  // Map keys sort as strings ("A10" before "A2"), so the row numbers are collected first and
  // sorted after.
  for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
    int c, r;
    if (splitRef(it.key(), &c, &r) && !out.contains(r))
      out << r;
  }
  std::sort(out.begin(), out.end());
  return out;
}

// With cells A3 and C3, last is 3 and the result is A3's text, "" for B3, and C3's text.
QStringList XlsxSheet::row(int r) const {
  int last = 0;
  for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
    int c, rr;
    if (splitRef(it.key(), &c, &rr) && rr == r)
      last = std::max(last, c);
  }
  QStringList out;
  for (int c = 1; c <= last; ++c)
    out << text(columnName(c) + QString::number(r));
  return out;
}
