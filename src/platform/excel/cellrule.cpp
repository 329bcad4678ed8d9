/*
 * Decides from a column's field name what kind of cell a value becomes, and writes it through
 * Workbook. fieldKind cuts a grid title to its last part, then tests identifier parts, identifier
 * names, date words and word names in that order, so the first match wins: 客户编码日期 is text, 日期名称 is
 * a date. writeValue takes typed values from a query or model. writePrinted takes the text a page
 * shows and reads a number or a date out of it only when the field does not force text. Only text
 * fields get their number format replaced here; dates get theirs inside Workbook.
 */
#include "platform/excel/cellrule.h"
#include "platform/numtext.h"

#include <QRegularExpression>
#include <QStringList>

namespace excel {

namespace {

// Parts of a field's name that make it an identifier: whatever digits it
// holds are a code to keep as typed, never an amount.
const QStringList &identifierParts() {
  // These match as substrings, case ignored, so 客户编码 and peotel2 both count as identifiers.
  static const QStringList parts = {
      QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("编号"), QStringLiteral("卡号"),
      QStringLiteral("号码"), QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("传真"),
      QStringLiteral("规格"), QStringLiteral("单据号"), QStringLiteral("邮编"), QStringLiteral("账号"),
      QStringLiteral("帐号"), QStringLiteral("身份证"), QStringLiteral("序列号"), QStringLiteral("QQ"),
      // the raw columns of partners (KhGHS) and repayments (hkjl)
      QStringLiteral("PeoTel"), QStringLiteral("Peomobil"), QStringLiteral("Peofax"), QStringLiteral("Peopostcode"),
      QStringLiteral("Peocode"), QStringLiteral("PeoHYcode")};
  return parts;
}

// Unlike the parts above, these must equal the whole name (case ignored); a longer name that
// merely contains djh is not caught here.
const QStringList &identifierNames() {
  static const QStringList names = {QStringLiteral("spbm"), QStringLiteral("spgg"), QStringLiteral("djh"),
                                    QStringLiteral("HKDH")};
  return names;
}

// The names and notes of the lists: words, whatever characters they hold.
const QStringList &wordNames() {
  static const QStringList names = {
      QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("客户"), QStringLiteral("供货商"),
      QStringLiteral("员工"), QStringLiteral("出库人"), QStringLiteral("入库人"), QStringLiteral("出货人"),
      QStringLiteral("进货人"), QStringLiteral("退货人"), QStringLiteral("经手人"), QStringLiteral("往来单位"),
      QStringLiteral("活动名称"), QStringLiteral("活动类型"), QStringLiteral("备注"), QStringLiteral("公司名"),
      QStringLiteral("主联系人"), QStringLiteral("通讯地址"), QStringLiteral("地址"), QStringLiteral("性别"),
      QStringLiteral("职务"), QStringLiteral("网址"), QStringLiteral("电子邮箱"), QStringLiteral("业务员"),
      QStringLiteral("短信内容"), QStringLiteral("spmc"), QStringLiteral("JSR"), QStringLiteral("bz"),
      QStringLiteral("HDLX"), QStringLiteral("userName"), QStringLiteral("userId")};
  return names;
}

// A listed word name must match whole (case ignored); any name ending in 简称 or 名称 also counts.
// fieldKind asks this only after the date test.
bool isWords(const QString &name) {
  return wordNames().contains(name, Qt::CaseInsensitive) || name.endsWith(QStringLiteral("简称")) ||
         name.endsWith(QStringLiteral("名称"));
}

// A plain number as Excel would take it: no leading zeros, no signs but a
// leading minus, at most 15 significant digits. Returns the decimals.
bool plainNumber(const QString &text, int *decimals) {
  // Examples: "-12.50" matches with group 1 "12" and group 3 "50", so decimals is 2; "007", "+5",
  // "1e5" and "12." do not match.
  static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.([0-9]{1,10}))?$"));
  const auto m = re.match(text);
  if (!m.hasMatch())
    return false;
  // Counts integer and fraction digits together: 123456789012345.6 has 15 + 1 = 16 digits and is
  // refused, so it stays text.
  if (m.captured(1).size() + m.captured(3).size() > 15)
    return false;
  *decimals = int(m.captured(3).size());
  return true;
}

// A value as the text a text cell shows.
QString textOf(const QVariant &v) {
  // An empty result is written by Workbook::writeText as a blank cell.
  if (v.isNull())
    return {};
  switch (v.typeId()) {
  // In a text column a boolean shows as 是 or 否 rather than as an Excel boolean.
  case QMetaType::Bool: return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
  case QMetaType::Double:
  case QMetaType::Float: return numtext::floatToStr(v.toDouble());
  case QMetaType::QDate: return numtext::dateText(v.toDate());
  case QMetaType::QDateTime: return numtext::momentText(v.toDateTime());
  case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
  default: return v.toString();
  }
}

Style withFormat(const Style &style, const QString &format) {
  // A copy, so the caller's font and other settings stay and only the number format changes.
  Style s = style;
  s.numberFormat = format;
  return s;
}

} // namespace

FieldKind fieldKind(const QString &field) {
  // Example: "进货|商品编码" gives 商品编码; a title split over lines keeps its last line, trimmed of
  // spaces.
  const QString name = field.section(QLatin1Char('|'), -1).section(QLatin1Char('\n'), -1).trimmed();
  for (const QString &part : identifierParts())
    if (name.contains(part, Qt::CaseInsensitive))
      return FieldKind::Text;
  if (identifierNames().contains(name, Qt::CaseInsensitive))
    return FieldKind::Text;
  // 日期 and 时间 match anywhere in the name; HKRQ and RQ only as the whole name, case ignored.
  if (name.contains(QStringLiteral("日期")) || name.contains(QStringLiteral("时间")) ||
      name.compare(QStringLiteral("HKRQ"), Qt::CaseInsensitive) == 0 ||
      name.compare(QStringLiteral("RQ"), Qt::CaseInsensitive) == 0)
    return FieldKind::Date;
  if (isWords(name))
    return FieldKind::Text;
  return FieldKind::Other;
}

QVariant dateOf(const QString &text) {
  // The pattern checks only the shape; the Qt parse below still refuses impossible values such as
  // month 13, giving null.
  static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
  const auto m = re.match(text);
  if (!m.hasMatch())
    return {};
  // Group 1 is the time part: without it the text is a plain day. Group 2 holds the seconds and
  // picks between the two moment formats.
  if (m.captured(1).isEmpty()) {
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? QVariant(day) : QVariant();
  }
  const QDateTime moment = QDateTime::fromString(
      text, m.captured(2).isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return moment.isValid() ? QVariant(moment) : QVariant();
}

void writeValue(Workbook &book, int row, int column, const QString &field, const QVariant &value,
                const Style &style) {
  switch (fieldKind(field)) {
  case FieldKind::Text:
    book.writeText(row, column, textOf(value), withFormat(style, textFormat));
    return;
  case FieldKind::Date:
    // Only text or bytes are parsed; a value that already is a QDate or QDateTime goes straight to
    // write, which gives it the date format.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
      const QString text = textOf(value);
      const QVariant date = dateOf(text);
      if (date.isValid())
        book.write(row, column, date, style);
      else
        book.writeText(row, column, text, style);
      return;
    }
    book.write(row, column, value, style);
    return;
  case FieldKind::Other:
    book.write(row, column, value, style);
    return;
  }
}

void writePrinted(Workbook &book, int row, int column, const QString &field, const QString &text,
                  const Style &style) {
  // An empty field skips the name test and takes the number and date paths.
  const FieldKind kind = field.isEmpty() ? FieldKind::Other : fieldKind(field);
  if (kind == FieldKind::Text) {
    book.writeText(row, column, text, withFormat(style, textFormat));
    return;
  }
  int decimals = 0;
  // Date fields skip the number test, so their text only ever becomes a date or text.
  if (kind == FieldKind::Other && plainNumber(text, &decimals)) {
    // Example: "-12.50" has 2 decimals, giving format "0.00" and the number -12.5; "300" gives
    // "0".
    const QString format =
        decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
    book.writeNumber(row, column, text.toDouble(), withFormat(style, format));
    return;
  }
  // Reached by date fields and by other fields whose text is not a plain number.
  if (const QVariant date = dateOf(text); date.isValid()) {
    book.write(row, column, date, style);
    return;
  }
  book.writeText(row, column, text, style);
}

} // namespace excel
