/*
 * Converts numbers and dates to and from text without the locale. Every rounding decision works on
 * the 15 significant digits that digitsOf extracts, never on the binary value. leadingDigits cuts
 * those digits at a decimal position and reports the first dropped digit and whether any digit
 * after it is non-zero. increment then rounds the kept string up. The fixed, half-even and
 * ten-thousandths conversions all follow this path and differ only in their rule for when to round
 * up.
 */
#include "platform/numtext.h"
#include "platform/errors.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace numtext {

namespace {

// A finite value as its 15 significant digits: |x| = 0.digits * 10^point,
// that is `point` digits stand before the decimal point. No trailing zeros;
// digits is empty for zero.
struct Digits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

// Example: 2.675 prints as "2.67500000000000e+00". That gives the digits "267500000000000" with
// point = 0 + 1 = 1, and stripping trailing zeros leaves "2675".
Digits digitsOf(double x) {
  Digits d;
  if (x == 0.0)
    return d;
  d.negative = std::signbit(x);
  char buf[64];
  // "d.dddddddddddddde+XX": 15 digits, correctly rounded, locale-free.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  const std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  // Joins the first digit to the fraction digits, skipping the "." that stands at index 1.
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  d.point = std::atoi(s.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  return d;
}

// Adds one to a string of decimal digits.
void increment(std::string &n) {
  // Carries through trailing nines: "199" becomes "200", and "99" becomes "100" by inserting a
  // leading 1.
  int i = int(n.size()) - 1;
  while (i >= 0 && n[size_t(i)] == '9')
    n[size_t(i--)] = '0';
  if (i < 0)
    n.insert(n.begin(), '1');
  else
    ++n[size_t(i)];
}

// The first `keep` digits of d (zero-padded on the right), as the integer
// |x| * 10^(keep - point) truncated; `next` gets the first digit dropped and
// `restNonZero` whether any digit after it is not 0.
std::string leadingDigits(const Digits &d, int keep, char &next, bool &restNonZero) {
  const int n = int(d.digits.size());
  next = '0';
  restNonZero = false;
  if (keep >= n)
    return d.digits + std::string(size_t(keep - n), '0');
  // A negative keep means the cut lies before the first digit. next stays '0', so no caller rounds
  // up, and the result is "0".
  if (keep < 0) {
    restNonZero = true; // all digits lie beyond the one after the cut
    return "0";
  }
  next = d.digits[size_t(keep)];
  restNonZero = d.digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
  // keep == 0 returns "0" rather than an empty string, so callers may always read back().
  return keep == 0 ? std::string("0") : d.digits.substr(0, size_t(keep));
}

bool allZero(const std::string &s) { return s.find_first_not_of('0') == std::string::npos; }

} // namespace

QString floatToStr(double x) {
  if (std::isnan(x))
    return QStringLiteral("NAN");
  if (std::isinf(x))
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  const Digits d = digitsOf(x);
  if (d.digits.empty())
    return QStringLiteral("0");
  const int n = int(d.digits.size());
  std::string out = d.negative ? "-" : "";
  // Example: 1e15 has point 16 and becomes "1E15". 0.00001 has point -4 and becomes "1E-5". 0.0001
  // has point -3 and stays plain: "0." + "000" + "1".
  if (d.point > 15 || d.point < -3) {
    out += d.digits[0];
    if (n > 1)
      out += "." + d.digits.substr(1);
    out += "E" + std::to_string(d.point - 1);
  } else if (d.point <= 0) {
    out += "0." + std::string(size_t(-d.point), '0') + d.digits;
  } else if (d.point >= n) {
    // A whole number whose digits end before the point, e.g. digits "15" with point 3, gives
    // "150".
    out += d.digits + std::string(size_t(d.point - n), '0');
  } else {
    out += d.digits.substr(0, size_t(d.point)) + "." + d.digits.substr(size_t(d.point));
  }
  return QString::fromLatin1(out.c_str());
}

std::optional<double> tryStrToFloat(const QString &text) {
  static const QRegularExpression grammar(
      QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
  const QString t = text.trimmed();
  if (!grammar.match(t).hasMatch())
    return std::nullopt;
  // The grammar guarantees at least one character here. The sign is removed because from_chars
  // does not accept a leading '+', and the value is negated afterwards instead.
  std::string s = t.toStdString();
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-')
    s.erase(0, 1);
  double v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // from_chars reports a value beyond the double range as an error, and the isfinite test also
  // catches an infinite result. Either way the text is no number.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return negative ? -v : v;
}

double strToFloat(const QString &text) {
  if (const auto v = tryStrToFloat(text))
    return *v;
  throw Error(QStringLiteral("“%1”不是合法的数字值").arg(text));
}

int strToInt(const QString &text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok)
    throw Error(QStringLiteral("“%1”不是合法的整数").arg(text));
  return n;
}

int strToInt(const QString &text, const QString &field) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok)
    throw Error(notAWholeNumberText(field));
  return n;
}

QString notANumberText(const QString &field) { return field + QStringLiteral("输入有误,应为数字！"); }

QString notAWholeNumberText(const QString &field) { return field + QStringLiteral("输入有误,应为整数！"); }

QString totalText(const QString &price, const QString &quantity) {
  return floatToStr(strToFloat(price) * strToFloat(quantity));
}

QString formatFixed(double x, int minDecimals, int maxDecimals) {
  if (maxDecimals < minDecimals)
    maxDecimals = minDecimals;
  if (!std::isfinite(x))
    return floatToStr(x);
  const Digits d = digitsOf(x);
  char next;
  bool rest;
  // Example: 2.675 with two decimals keeps "267" with next '5', which rounds up to "268". The rest
  // of the digits does not matter for halves away from zero.
  std::string units = leadingDigits(d, d.point + maxDecimals, next, rest);
  if (next >= '5') // halves away from zero
    increment(units);
  const size_t nonZero = units.find_first_not_of('0');
  // Leading zeros are dropped so that the sign test and the padding below see only the significant
  // part. Example: -0.004 at two decimals keeps "0" with next '4', so the minus sign is dropped.
  units = nonZero == std::string::npos ? "0" : units.substr(nonZero);
  const bool negative = d.negative && !allZero(units);
  // Pads to at least maxDecimals + 1 digits so there is always one whole digit. Example: 0.006
  // rounds to "1", which pads to "001" and reads "0.01".
  if (units.size() <= size_t(maxDecimals))
    units.insert(0, size_t(maxDecimals) + 1 - units.size(), '0');
  std::string whole = units.substr(0, units.size() - size_t(maxDecimals));
  std::string frac = units.substr(units.size() - size_t(maxDecimals));
  while (frac.size() > size_t(minDecimals) && frac.back() == '0')
    frac.pop_back();
  std::string out = negative ? "-" : "";
  out += whole;
  if (!frac.empty())
    out += "." + frac;
  return QString::fromLatin1(out.c_str());
}

QString formatFloat(const QString &format, double x) {
  if (format.isEmpty() || !std::isfinite(x))
    return floatToStr(x);
  // A pattern runs from the first to the last of these characters. A format containing none of
  // them is returned unchanged.
  static const QString patternChars = QStringLiteral("#0,.");
  qsizetype first = -1, last = -1;
  for (qsizetype i = 0; i < format.size(); ++i)
    if (patternChars.contains(format[i])) {
      if (first < 0)
        first = i;
      last = i;
    }
  if (first < 0)
    return format;
  const QString core = format.mid(first, last - first + 1);
  const qsizetype dot = core.indexOf(QLatin1Char('.'));
  const QString intPattern = dot < 0 ? core : core.left(dot);
  const QString decPattern = dot < 0 ? QString() : core.mid(dot + 1);
  const int minInt = int(intPattern.count(QLatin1Char('0')));
  const int minDec = int(decPattern.count(QLatin1Char('0')));
  const int maxDec = minDec + int(decPattern.count(QLatin1Char('#')));

  // Example: "￥#,##0.00元" with 1234.5 gives the core "#,##0.00" with minInt 1 and two fixed
  // decimals. formatFixed returns "1234.50", and the result is "￥1,234.50元".
  QString fixed = formatFixed(x, minDec, maxDec);
  const bool negative = fixed.startsWith(QLatin1Char('-'));
  if (negative)
    fixed.remove(0, 1);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? fixed : fixed.left(point);
  const QString frac = point < 0 ? QString() : fixed.mid(point + 1);
  // With no '0' before the point, a zero whole part is left out, so "#.##" shows 0.5 as ".5".
  if (whole == QLatin1String("0") && minInt == 0)
    whole.clear();
  while (whole.size() < minInt)
    whole.prepend(QLatin1Char('0'));
  if (intPattern.contains(QLatin1Char(',')))
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
      whole.insert(i, QLatin1Char(','));
  // The sign goes before any text ahead of the pattern; a "#" pattern
  // shows nothing for zero.
  QString out = (negative ? QStringLiteral("-") : QString()) + format.left(first) + whole;
  if (!frac.isEmpty())
    out += QLatin1Char('.') + frac;
  return out + format.mid(last + 1);
}

double roundHalfEven(double x, int n) {
  if (!std::isfinite(x) || x == 0.0)
    return x;
  const Digits d = digitsOf(x);
  char next;
  bool rest;
  // Example: 2.5 with n = 0 keeps "2" with next '5' and no rest. 2 is even, so the result stays 2,
  // while 3.5 rounds to 4. With n = -1, 125 keeps "12" and is read back as "12e1" = 120.
  std::string kept = leadingDigits(d, d.point + n, next, rest);
  const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
  if (next > '5' || (next == '5' && (rest || lastOdd)))
    increment(kept);
  // The text has no decimal point, so the locale's separator cannot change what strtod reads.
  const double r = std::strtod((kept + "e" + std::to_string(-n)).c_str(), nullptr);
  return d.negative ? -r : r;
}

double round6(double x) {
  if (!std::isfinite(x))
    return x;
  return strToFloat(fmt6(x));
}

bool sameAmount(double a, double b) { return round6(a) == round6(b); }

qint64 toTenThousandths(double x) {
  if (const std::optional<qint64> v = tryTenThousandths(x))
    return *v;
  throw Error(QStringLiteral("金额超出范围：%1").arg(floatToStr(x)));
}

std::optional<qint64> tryTenThousandths(double x) {
  // Below 9e14 in size, the ten-thousandths stay under 9e18, which fits in a qint64 (about
  // 9.22e18), so stoll cannot overflow.
  if (!std::isfinite(x) || std::fabs(x) >= 9e14)
    return std::nullopt;
  const Digits d = digitsOf(x);
  if (d.digits.empty())
    return 0;
  char next;
  bool rest;
  std::string units = leadingDigits(d, d.point + 4, next, rest);
  const bool lastOdd = (units.back() - '0') % 2 == 1;
  // Example: 1.00005 keeps "10000" with next '5'. 0 is even, so it stays 10000. 1.00015 keeps
  // "10001", which is odd, and becomes 10002.
  if (next > '5' || (next == '5' && (rest || lastOdd)))
    increment(units);
  const qint64 v = std::stoll(units);
  return d.negative ? -v : v;
}

double owedAmount(double total, double paid) {
  const std::optional<qint64> t = tryTenThousandths(total), p = tryTenThousandths(paid);
  if (!t || !p) // shown as well as it goes; the save refuses such amounts
    return total - paid > 0 ? total - paid : 0.0;
  // Subtracting whole units avoids binary leftovers. Example: 0.3 - 0.1 gives 3000 - 1000 = 2000,
  // exactly 0.2.
  const qint64 owed = *t - *p;
  return owed > 0 ? double(owed) / 10000.0 : 0.0;
}

bool withinEntryRange(double x) { return std::isfinite(x) && std::fabs(x) < entryLimit; }

QString outOfRangeText(const QString &field) {
  return field + QStringLiteral("超出了可以准确计算的范围(绝对值须小于%1)，请重新输入").arg(floatToStr(entryLimit));
}

QString dateText(const QDate &d) {
  return d.isValid() ? d.toString(QString::fromLatin1(dateFormat)) : QString();
}

QString momentText(const QDateTime &t) {
  return t.isValid() ? t.toString(QString::fromLatin1(momentFormat)) : QString();
}

QDate parseDate(const QString &text) {
  static const QRegularExpression form(QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})(?: [0-9]{2}:[0-9]{2}:[0-9]{2})?$"));
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (!m.hasMatch())
    return {};
  // A text with a time part is accepted only when that time is also valid as a moment, so
  // "25:00:00" makes the whole text refused.
  if (m.capturedLength(0) > 10 && !parseMoment(text).isValid())
    return {};
  return QDate::fromString(m.captured(1), QString::fromLatin1(dateFormat));
}

QDateTime parseMoment(const QString &text) {
  static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}(?: [0-9]{2}:[0-9]{2}:[0-9]{2})?$"));
  const QString t = text.trimmed();
  if (!form.match(t).hasMatch())
    return {};
  // Ten characters means the date alone, which reads as the start of that day.
  if (t.size() == 10) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(dateFormat));
    return d.isValid() ? d.startOfDay() : QDateTime();
  }
  return QDateTime::fromString(t, QString::fromLatin1(momentFormat));
}

QVariant sqlDate(const QDate &d) {
  // An invalid date binds as a null value of string type rather than an empty text.
  return d.isValid() ? QVariant(dateText(d)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant sqlMoment(const QDateTime &t) {
  return t.isValid() ? QVariant(momentText(t)) : QVariant(QMetaType(QMetaType::QString));
}

QString dayBound(const QDate &d) {
  if (!d.isValid())
    return {};
  return d.year() > 9999 ? QStringLiteral("9999-12-32") : dateText(d);
}

DayRange sqlDayRange(const QDate &first, const QDate &last) {
  auto bound = [](const QDate &d) {
    return d.isValid() ? QVariant(dayBound(d)) : QVariant(QMetaType(QMetaType::QString));
  };
  // The day after the last is the exclusive bound, so moments during the last day still fall
  // within the range. An invalid last day stays invalid and binds as NULL.
  return {bound(first), bound(last.isValid() ? last.addDays(1) : last)};
}

} // namespace numtext
