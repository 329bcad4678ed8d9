// The template file: UTF-8 JSON, indented, one object per band and memo, so
// that templates read and diff as text. Only values that differ from the
// defaults are written.
//
// {
//   "format": "Lumbria report template", "version": 1,
//   "page": {"paperWidth": 210, "paperHeight": 297, "landscape": false, "margins": [10, 10, 10, 10]},
//   "bands": [
//     {"name": "MasterData1", "type": "MasterData", "height": 6, "dataLink": "RMDBDataSet1",
//      "memos": [{"name": "Memo1", "left": 0, "top": 0, "width": 30, "height": 6,
//                 "text": "[RMDBDataSet1.\"合计\"]", "size": 9, "bold": true, "align": "right",
//                 "valign": "center", "frame": "LTRB", "format": "#0.##"}]}
//   ]
// }
#include "platform/report/report.h"

#include "platform/keptaside.h"
#include "platform/safefile.h"
#include "platform/report/expression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <utility>

namespace {

// A file must carry this exact marker. A version above formatVersion is refused; a lower or
// missing version is read, since a missing one reads as 0.
const QString formatMarker = QStringLiteral("Lumbria report template");
constexpr int formatVersion = 1;

// Frame bits become letters in the order L, T, R, B, so left|bottom gives "LB". No bits give an
// empty string, which memoToJson leaves out.
QString frameText(int frame) {
  QString s;
  if (frame & FrameLeft)
    s += QLatin1Char('L');
  if (frame & FrameTop)
    s += QLatin1Char('T');
  if (frame & FrameRight)
    s += QLatin1Char('R');
  if (frame & FrameBottom)
    s += QLatin1Char('B');
  return s;
}

// Letters are found anywhere and in either case, so "bl" and "LB" both give left|bottom. Other
// characters are ignored.
int frameFromText(const QString &s) {
  int f = FrameNone;
  const QString u = s.toUpper();
  if (u.contains(QLatin1Char('L')))
    f |= FrameLeft;
  if (u.contains(QLatin1Char('T')))
    f |= FrameTop;
  if (u.contains(QLatin1Char('R')))
    f |= FrameRight;
  if (u.contains(QLatin1Char('B')))
    f |= FrameBottom;
  return f;
}

// When several bits are set, centre wins over right and right over justify. Anything else,
// AlignLeft included, is written as left.
QString hAlignText(Qt::Alignment a) {
  if (a & Qt::AlignHCenter)
    return QStringLiteral("center");
  if (a & Qt::AlignRight)
    return QStringLiteral("right");
  if (a & Qt::AlignJustify)
    return QStringLiteral("justify");
  return QStringLiteral("left");
}

QString vAlignText(Qt::Alignment a) {
  if (a & Qt::AlignVCenter)
    return QStringLiteral("center");
  if (a & Qt::AlignBottom)
    return QStringLiteral("bottom");
  return QStringLiteral("top");
}

// Unknown or empty strings fall back to left and top. These are the values memoToJson leaves out,
// so a missing align or valign reads back as left and top.
Qt::Alignment alignFromText(const QString &h, const QString &v) {
  Qt::Alignment a;
  if (h == QLatin1String("center"))
    a |= Qt::AlignHCenter;
  else if (h == QLatin1String("right"))
    a |= Qt::AlignRight;
  else if (h == QLatin1String("justify"))
    a |= Qt::AlignJustify;
  else
    a |= Qt::AlignLeft;
  if (v == QLatin1String("center"))
    a |= Qt::AlignVCenter;
  else if (v == QLatin1String("bottom"))
    a |= Qt::AlignBottom;
  else
    a |= Qt::AlignTop;
  return a;
}

QJsonObject memoToJson(const ReportMemo &m) {
  // A default memo supplies the values each optional key is compared against. Name, position, size
  // and text are written in every case; bold, italic and underline only when true, and wrap and
  // visible only when false.
  const ReportMemo d;
  QJsonObject o;
  o[QStringLiteral("name")] = m.name;
  o[QStringLiteral("left")] = m.rect.left();
  o[QStringLiteral("top")] = m.rect.top();
  o[QStringLiteral("width")] = m.rect.width();
  o[QStringLiteral("height")] = m.rect.height();
  o[QStringLiteral("text")] = m.text;
  if (m.fontFamily != d.fontFamily)
    o[QStringLiteral("font")] = m.fontFamily;
  if (m.fontSize != d.fontSize)
    o[QStringLiteral("size")] = m.fontSize;
  if (m.bold)
    o[QStringLiteral("bold")] = true;
  if (m.italic)
    o[QStringLiteral("italic")] = true;
  if (m.underline)
    o[QStringLiteral("underline")] = true;
  if (hAlignText(m.alignment) != QLatin1String("left"))
    o[QStringLiteral("align")] = hAlignText(m.alignment);
  if (vAlignText(m.alignment) != QLatin1String("top"))
    o[QStringLiteral("valign")] = vAlignText(m.alignment);
  if (!m.wordWrap)
    o[QStringLiteral("wrap")] = false;
  if (m.frame != FrameNone)
    o[QStringLiteral("frame")] = frameText(m.frame);
  if (m.frameWidth != d.frameWidth)
    o[QStringLiteral("frameWidth")] = m.frameWidth;
  if (!m.displayFormat.isEmpty())
    o[QStringLiteral("format")] = m.displayFormat;
  if (!m.visible)
    o[QStringLiteral("visible")] = false;
  return o;
}

// Rejects NaN and infinities as well as values outside [lo, hi]. Both bounds are inclusive.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Why a memo is beyond what a template may hold; empty when it is not.
// textsToo false: the length of its text and display format pass.
QString memoFault(const ReportMemo &m, bool textsToo) {
  namespace lim = report::limits;
  // Checks run in this order: text length, geometry, font size, frame width, then display-format
  // length. Only the first fault found is reported.
  if (textsToo && m.text.size() > lim::memoText)
    return QStringLiteral("报表对象 %1 的文字太长（%2 个字符，最多 %3 个）").arg(m.name).arg(m.text.size()).arg(lim::memoText);
  const QRectF &r = m.rect;
  // Left and top may go down to -lim::millimetres; width and height must be 0 or more.
  if (!within(r.left(), -lim::millimetres, lim::millimetres) || !within(r.top(), -lim::millimetres, lim::millimetres) ||
      !within(r.width(), 0, lim::millimetres) || !within(r.height(), 0, lim::millimetres))
    return QStringLiteral("报表对象 %1 的位置或大小超出范围").arg(m.name);
  if (!within(m.fontSize, 0, lim::fontSize))
    return QStringLiteral("报表对象 %1 的字号超出范围（最大 %2）").arg(m.name).arg(lim::fontSize);
  if (!within(m.frameWidth, 0, lim::frameWidth))
    return QStringLiteral("报表对象 %1 的边框宽度超出范围").arg(m.name);
  if (textsToo && m.displayFormat.size() > lim::displayFormat)
    return QStringLiteral("报表对象 %1 的显示格式太长").arg(m.name);
  return QString();
}

// Why the bands and page cannot make a template: an expression nested
// deeper than preparing may go, or more than report::limits allow. Empty
// when they can. textsToo false: the faults of texts alone (their lengths,
// the nesting of their expressions) pass, which the designer shows and
// lets the user put right.
QString templateFault(const std::vector<std::unique_ptr<ReportBand>> &bands, const PageSetup &page,
                      bool textsToo = true) {
  namespace lim = report::limits;
  for (const auto &b : bands)
    for (const auto &m : b->memos()) {
      // Nesting is checked for every memo before any count limit, so a too-deep expression is the
      // fault reported even when a limit is also exceeded.
      const QString why = textsToo ? report::nestingError(m->text) : QString();
      if (!why.isEmpty())
        return QStringLiteral("报表对象 %1：%2").arg(m->name, why);
    }
  if (int(bands.size()) > lim::bands)
    return QStringLiteral("报表模板的数据带太多（%1 个，最多 %2 个）").arg(bands.size()).arg(lim::bands);
  const QMarginsF &mg = page.margins;
  // Paper sides must be at least 1 mm, while margins may be 0. Both are bounded by
  // lim::paperMillimetres.
  if (!within(page.paperWidth, 1, lim::paperMillimetres) || !within(page.paperHeight, 1, lim::paperMillimetres) ||
      !within(mg.left(), 0, lim::paperMillimetres) || !within(mg.top(), 0, lim::paperMillimetres) ||
      !within(mg.right(), 0, lim::paperMillimetres) || !within(mg.bottom(), 0, lim::paperMillimetres))
    return QStringLiteral("报表模板的纸张大小或页边距超出范围");
  // memos and text are totals across all bands. They are compared with their limits only after
  // every band and memo has passed its own checks.
  qsizetype memos = 0, text = 0;
  for (const auto &b : bands) {
    if (!within(b->height(), 0, lim::millimetres))
      return QStringLiteral("数据带 %1 的高度超出范围").arg(b->name());
    if (int(b->memos().size()) > lim::memosPerBand)
      return QStringLiteral("数据带 %1 的报表对象太多（%2 个，最多 %3 个）")
          .arg(b->name())
          .arg(b->memos().size())
          .arg(lim::memosPerBand);
    memos += qsizetype(b->memos().size());
    for (const auto &m : b->memos()) {
      const QString why = memoFault(*m, textsToo);
      if (!why.isEmpty())
        return why;
      // Characters are counted even when textsToo is false, but the total is then not checked.
      text += m->text.size();
    }
  }
  if (memos > lim::memos)
    return QStringLiteral("报表模板的报表对象太多（%1 个，最多 %2 个）").arg(memos).arg(lim::memos);
  if (textsToo && text > lim::totalText)
    return QStringLiteral("报表模板的文字太多（共 %1 个字符，最多 %2 个）").arg(text).arg(lim::totalText);
  return QString();
}

QString tooBig(qint64 bytes) {
  return QStringLiteral("报表模板文件太大（%1 字节，最多 %2 字节）").arg(bytes).arg(report::limits::fileBytes);
}

// Missing or mistyped keys fall back: name, text and format to empty and position and size to 0.
// Font, size and frameWidth take the ReportMemo defaults. wrap and visible default to true and the
// three style flags to false. No limit is checked here; templateFault checks the whole set
// afterwards.
std::unique_ptr<ReportMemo> memoFromJson(const QJsonObject &o) {
  auto m = std::make_unique<ReportMemo>();
  m->name = o.value(QStringLiteral("name")).toString();
  m->rect = QRectF(o.value(QStringLiteral("left")).toDouble(), o.value(QStringLiteral("top")).toDouble(),
                   o.value(QStringLiteral("width")).toDouble(), o.value(QStringLiteral("height")).toDouble());
  m->text = o.value(QStringLiteral("text")).toString();
  m->fontFamily = o.value(QStringLiteral("font")).toString(m->fontFamily);
  m->fontSize = o.value(QStringLiteral("size")).toDouble(m->fontSize);
  m->bold = o.value(QStringLiteral("bold")).toBool();
  m->italic = o.value(QStringLiteral("italic")).toBool();
  m->underline = o.value(QStringLiteral("underline")).toBool();
  m->alignment = alignFromText(o.value(QStringLiteral("align")).toString(), o.value(QStringLiteral("valign")).toString());
  m->wordWrap = o.value(QStringLiteral("wrap")).toBool(true);
  m->frame = frameFromText(o.value(QStringLiteral("frame")).toString());
  m->frameWidth = o.value(QStringLiteral("frameWidth")).toDouble(m->frameWidth);
  m->displayFormat = o.value(QStringLiteral("format")).toString();
  m->visible = o.value(QStringLiteral("visible")).toBool(true);
  return m;
}

} // namespace

// Page settings are written in full, unlike memo options, and dataLink only when it is set.
QJsonObject Report::toJson() const {
  QJsonObject root;
  root[QStringLiteral("format")] = formatMarker;
  root[QStringLiteral("version")] = formatVersion;
  QJsonObject page;
  page[QStringLiteral("paperWidth")] = m_page.paperWidth;
  page[QStringLiteral("paperHeight")] = m_page.paperHeight;
  page[QStringLiteral("landscape")] = m_page.landscape;
  page[QStringLiteral("margins")] = QJsonArray{m_page.margins.left(), m_page.margins.top(), m_page.margins.right(),
                                              m_page.margins.bottom()};
  root[QStringLiteral("page")] = page;
  QJsonArray bands;
  for (const auto &b : m_bands) {
    QJsonObject o;
    o[QStringLiteral("name")] = b->name();
    o[QStringLiteral("type")] = bandTypeName(b->type());
    o[QStringLiteral("height")] = b->height();
    if (!b->dataLink().isEmpty())
      o[QStringLiteral("dataLink")] = b->dataLink();
    QJsonArray memos;
    for (const auto &m : b->memos())
      memos.append(memoToJson(*m));
    o[QStringLiteral("memos")] = memos;
    bands.append(o);
  }
  root[QStringLiteral("bands")] = bands;
  return root;
}

// Everything is built in locals and moved into m_page and m_bands only once templateFault passes.
// A refused file therefore leaves the report's template unchanged and only sets m_error.
bool Report::fromJson(const QJsonObject &root, bool textsToo) {
  if (root.value(QStringLiteral("format")).toString() != formatMarker) {
    m_error = QStringLiteral("不是报表模板文件");
    return false;
  }
  if (root.value(QStringLiteral("version")).toInt() > formatVersion) {
    m_error = QStringLiteral("报表模板的版本太新");
    return false;
  }
  PageSetup page;
  const QJsonObject p = root.value(QStringLiteral("page")).toObject();
  page.paperWidth = p.value(QStringLiteral("paperWidth")).toDouble(page.paperWidth);
  page.paperHeight = p.value(QStringLiteral("paperHeight")).toDouble(page.paperHeight);
  page.landscape = p.value(QStringLiteral("landscape")).toBool();
  const QJsonArray margins = p.value(QStringLiteral("margins")).toArray();
  // Margins are taken only from an array of exactly four values, in left, top, right, bottom
  // order. Any other size keeps the PageSetup defaults.
  if (margins.size() == 4)
    page.margins = QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(), margins[3].toDouble());

  std::vector<std::unique_ptr<ReportBand>> bands;
  for (const QJsonValue &bv : root.value(QStringLiteral("bands")).toArray()) {
    const QJsonObject o = bv.toObject();
    const auto type = bandTypeFromName(o.value(QStringLiteral("type")).toString());
    // One unknown band type refuses the whole file.
    if (!type) {
      m_error = QStringLiteral("报表模板中有未知的数据带类型“%1”").arg(o.value(QStringLiteral("type")).toString());
      return false;
    }
    auto band = std::make_unique<ReportBand>(*type, o.value(QStringLiteral("name")).toString());
    band->setHeight(o.value(QStringLiteral("height")).toDouble(band->height()));
    band->setDataLink(o.value(QStringLiteral("dataLink")).toString());
    for (const QJsonValue &mv : o.value(QStringLiteral("memos")).toArray())
      band->insertMemo(memoFromJson(mv.toObject()));
    bands.push_back(std::move(band));
  }
  const QString fault = templateFault(bands, page, textsToo);
  if (!fault.isEmpty()) {
    m_error = fault;
    return false;
  }
  m_page = page;
  m_bands = std::move(bands);
  forgetPages();
  return true;
}

QByteArray Report::templateText() const { return QJsonDocument(toJson()).toJson(QJsonDocument::Indented); }

// Unlike load, a success here leaves m_fileName, m_refused and m_error as they were.
bool Report::setTemplateText(const QByteArray &text) {
  if (text.size() > report::limits::fileBytes) {
    m_error = tooBig(text.size());
    return false;
  }
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) {
    m_error = QStringLiteral("不是报表模板文件");
    return false;
  }
  return fromJson(doc.object());
}

bool Report::loadFromFile(const QString &path) { return load(path, true); }

// Editing admits a template whose only faults are over-long texts or too-deep expressions.
// printFault and saveToFile still check with texts, so such a template neither prints nor saves
// until they are put right.
bool Report::loadForEditing(const QString &path) { return load(path, false); }

QString Report::printFault() const { return templateFault(m_bands, m_page); }

bool Report::load(const QString &path, bool textsToo) {
  QFile f(path);
  // Checked apart from open, so a missing file gets its own message.
  if (!f.exists()) {
    m_error = QStringLiteral("文件不存在");
    return false;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    m_error = f.errorString();
    return false;
  }
  // Not read at all when it is too big to be a template.
  if (f.size() > report::limits::fileBytes) {
    m_error = tooBig(f.size());
    return false;
  }
  // At most fileBytes + 1 bytes are read, which is enough to tell that the file grew past the
  // limit after size() was taken.
  const QByteArray text = f.read(report::limits::fileBytes + 1);
  if (text.size() > report::limits::fileBytes) { // grown since it was measured
    m_error = tooBig(text.size());
    return false;
  }
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) {
    m_error = QStringLiteral("不是报表模板文件");
    return false;
  }
  if (!fromJson(doc.object(), textsToo))
    return false;
  // The file name is taken and m_refused cleared only on success. A failed load keeps the previous
  // file name and refusal.
  m_fileName = path;
  m_refused.clear();
  m_error.clear();
  return true;
}

bool Report::saveToFile(const QString &path) {
  // The default shown in place of a file that could not be read is not
  // written over that file.
  if (!m_refused.isEmpty() && QFileInfo::exists(path) && QFileInfo(path) == QFileInfo(m_fileName)) {
    m_error = QStringLiteral("“%1”无法读取：%2。现在的模板是程序自带的默认模板，不保存在这个文件上")
                  .arg(QDir::toNativeSeparators(path), m_refused);
    return false;
  }
  // What no load could read back is not written over the file.
  const QString fault = templateFault(m_bands, m_page);
  if (!fault.isEmpty()) {
    m_error = fault;
    return false;
  }
  const QByteArray text = templateText();
  // The size is checked again after serialising, because indentation, keys and escaping make the
  // file larger than the characters counted.
  if (text.size() > report::limits::fileBytes) {
    m_error = tooBig(text.size());
    return false;
  }
  // An empty string from safefile::write means the write succeeded; otherwise it is the cause
  // reported.
  if (const QString cause = safefile::write(path, text); !cause.isEmpty()) {
    m_error = cause;
    return false;
  }
  m_fileName = path;
  m_refused.clear();
  m_error.clear();
  return true;
}

bool Report::saveOverRefused(const QString &keptPath) {
  QString why;
  // The refused file is renamed to keptPath first. m_refused is then cleared so that the refusal
  // guard in saveToFile lets the write go to m_fileName.
  if (!keptaside::keep(m_fileName, keptPath, &why)) {
    m_error = QStringLiteral("无法把“%1”改名为“%2”：%3")
                  .arg(QDir::toNativeSeparators(m_fileName), QDir::toNativeSeparators(keptPath), why);
    return false;
  }
  const QString refused = std::exchange(m_refused, QString());
  if (saveToFile(m_fileName))
    return true;
  // The file goes back where it was, and stays the one refused.
  const QString error = m_error;
  // After a failed save the kept file is renamed back. m_refused and m_error are restored, so the
  // caller sees the save's own error rather than one from the rename.
  keptaside::keep(keptPath, m_fileName);
  m_refused = refused;
  m_error = error;
  return false;
}

bool Report::save() {
  // A report that was never loaded or saved has no file name to save to.
  if (m_fileName.isEmpty()) {
    m_error = QStringLiteral("报表还没有文件名");
    return false;
  }
  return saveToFile(m_fileName);
}
