/*
 * Writes the column layouts declared in gridlayoutfile.h as indented JSON and reads them back.
 * writeLayoutFile puts each column's footer in an object of its own and leaves the writing to
 * safefile::write. readLayoutFile checks that the file opens and is at most 1 MiB. readColumns
 * then refuses the whole file at the first member that is missing where required or of the wrong
 * type. The name tables at the top serve both directions.
 */
#include "platform/grid/gridlayoutfile.h"
#include "platform/safefile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace grid {

namespace {

// Both must match exactly when reading; a file of another version is refused, not converted.
const QString formatName = QStringLiteral("corvane-grid-layout");
constexpr int formatVersion = 1;
// 1 << 20 is 1,048,576 bytes, checked before anything is read.
constexpr qint64 maxFileSize = 1 << 20;
constexpr int maxWidth = 10000;

QString footerName(Footer f) {
  switch (f) {
  case Footer::None: return QStringLiteral("none");
  case Footer::Sum: return QStringLiteral("sum");
  case Footer::Count: return QStringLiteral("count");
  case Footer::Text: return QStringLiteral("text");
  }
  return QStringLiteral("none");
}

std::optional<Footer> footerFromName(const QString &s) {
  for (Footer f : {Footer::None, Footer::Sum, Footer::Count, Footer::Text})
    if (footerName(f) == s)
      return f;
  return std::nullopt;
}

// Only the horizontal part is kept, with right checked first, so right together with left gives
// "right". An empty alignment is "auto", which reads back as empty so footerAlignment() picks by
// footer kind.
QString alignName(Qt::Alignment a) {
  if (a & Qt::AlignRight)
    return QStringLiteral("right");
  if (a & Qt::AlignHCenter)
    return QStringLiteral("center");
  if (a & Qt::AlignLeft)
    return QStringLiteral("left");
  return QStringLiteral("auto");
}

// Each name gives back one flag; any other name refuses the file.
std::optional<Qt::Alignment> alignFromName(const QString &s) {
  if (s == QLatin1String("auto"))
    return Qt::Alignment();
  if (s == QLatin1String("left"))
    return Qt::Alignment(Qt::AlignLeft);
  if (s == QLatin1String("right"))
    return Qt::Alignment(Qt::AlignRight);
  if (s == QLatin1String("center"))
    return Qt::Alignment(Qt::AlignHCenter);
  return std::nullopt;
}

// The columns of a layout file's text; nothing when it is not one.
std::optional<QList<LayoutColumn>> readColumns(const QByteArray &text);

// A member that may be missing but must have the right type when present.
bool optionalString(const QJsonObject &o, const char *key, QString &out) {
  // An absent key leaves out at its caller's default and passes. Any other type, JSON null
  // included, fails.
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined())
    return true;
  if (!v.isString())
    return false;
  out = v.toString();
  return true;
}

} // namespace

bool writeLayoutFile(const QString &path, const QList<LayoutColumn> &columns, QString *error) {
  QJsonArray list;
  for (const LayoutColumn &c : columns) {
    // All four footer members are written for every column, a kind of "none" too, so a file reads
    // back without relying on defaults.
    QJsonObject footer{{QStringLiteral("kind"), footerName(c.footer)},
                       {QStringLiteral("text"), c.footerText},
                       {QStringLiteral("format"), c.footerFormat},
                       {QStringLiteral("align"), alignName(c.footerAlignment)}};
    list.append(QJsonObject{{QStringLiteral("field"), c.field},
                            {QStringLiteral("title"), c.title},
                            {QStringLiteral("width"), c.width},
                            {QStringLiteral("visible"), c.visible},
                            {QStringLiteral("footer"), footer}});
  }
  const QJsonObject root{{QStringLiteral("format"), formatName},
                         {QStringLiteral("version"), formatVersion},
                         {QStringLiteral("columns"), list}};
  const QString cause = safefile::write(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
  // An empty cause means the file was written; error is set only when the caller asked for it.
  if (!cause.isEmpty() && error)
    *error = cause;
  return cause.isEmpty();
}

std::optional<QList<LayoutColumn>> readLayoutFile(const QString &path, QString *why) {
  auto refused = [why](const QString &reason) {
    if (why)
      *why = reason;
    return std::nullopt;
  };
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return refused(f.exists() ? f.errorString() : QStringLiteral("文件不存在"));
  if (f.size() > maxFileSize)
    return refused(QStringLiteral("文件太大（%1 字节，最多 %2 字节）").arg(f.size()).arg(maxFileSize));
  // Every reason readColumns has for refusing comes out as this one text.
  const auto columns = readColumns(f.readAll());
  if (!columns)
    return refused(QStringLiteral("不是列宽设置文件，或已损坏"));
  return columns;
}

namespace {

std::optional<QList<LayoutColumn>> readColumns(const QByteArray &text) {
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject())
    return std::nullopt;
  const QJsonObject root = doc.object();
  // A missing format reads as an empty string and a missing or non-numeric version as -1, so
  // neither passes.
  if (root.value(QStringLiteral("format")).toString() != formatName ||
      root.value(QStringLiteral("version")).toInt(-1) != formatVersion ||
      !root.value(QStringLiteral("columns")).isArray())
    return std::nullopt;

  QList<LayoutColumn> out;
  for (const QJsonValue &v : root.value(QStringLiteral("columns")).toArray()) {
    // An empty columns array passes and gives an empty list.
    if (!v.isObject())
      return std::nullopt;
    const QJsonObject o = v.toObject();
    LayoutColumn c;
    if (!o.value(QStringLiteral("field")).isString())
      return std::nullopt;
    c.field = o.value(QStringLiteral("field")).toString();
    // field must be a non-empty string; a missing title stays empty.
    if (c.field.isEmpty() || !optionalString(o, "title", c.title))
      return std::nullopt;
    const QJsonValue width = o.value(QStringLiteral("width"));
    // width is required and must be a number from 0 to maxWidth.
    if (!width.isDouble() || width.toDouble() < 0 || width.toDouble() > maxWidth)
      return std::nullopt;
    c.width = width.toInt();
    const QJsonValue visible = o.value(QStringLiteral("visible"));
    if (!visible.isUndefined() && !visible.isBool())
      return std::nullopt;
    // An absent visible means shown.
    c.visible = visible.toBool(true);
    const QJsonValue footer = o.value(QStringLiteral("footer"));
    // Without a footer object the column keeps LayoutColumn's defaults: no footer, format "#0.##"
    // and an empty alignment. Inside one, a missing kind is "none" and a missing align is "auto".
    if (!footer.isUndefined()) {
      if (!footer.isObject())
        return std::nullopt;
      const QJsonObject fo = footer.toObject();
      QString kind = QStringLiteral("none"), align = QStringLiteral("auto");
      if (!optionalString(fo, "kind", kind) || !optionalString(fo, "text", c.footerText) ||
          !optionalString(fo, "format", c.footerFormat) || !optionalString(fo, "align", align))
        return std::nullopt;
      const auto k = footerFromName(kind);
      const auto a = alignFromName(align);
      if (!k || !a)
        return std::nullopt;
      c.footer = *k;
      c.footerAlignment = *a;
    }
    out << c;
  }
  return out;
}

} // namespace

} // namespace grid
