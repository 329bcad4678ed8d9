#include "platform/grid/gridtext.h"
#include "platform/dbconn.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gridtext {

namespace {

// Digits of round(|x| * 10^decimals), decided on x's 15 significant digits.
std::string scaledDigits(double ax, int decimals) {
  if (ax == 0.0)
    return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", ax);
  std::string digits(1, buf[0]);
  digits.append(buf + 2, 14);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  const int intDigits = exponent + 1 + decimals; // digits before the rounding point
  if (intDigits >= 15)
    return digits + std::string(size_t(intDigits - 15), '0');
  if (intDigits < 0)
    return "0";
  std::string kept = digits.substr(0, size_t(intDigits));
  const bool up = digits[size_t(intDigits)] >= '5';
  if (kept.empty())
    kept = "0";
  if (up) {
    int i = int(kept.size()) - 1;
    while (i >= 0 && kept[size_t(i)] == '9')
      kept[size_t(i--)] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[size_t(i)];
  }
  const size_t nz = kept.find_first_not_of('0');
  return nz == std::string::npos ? "0" : kept.substr(nz);
}

} // namespace

QString formatNumber(double x, const QString &format) {
  if (format.isEmpty() || !std::isfinite(x))
    return generalNumber(x);
  const qsizetype point = format.indexOf(QLatin1Char('.'));
  const QString intPattern = point < 0 ? format : format.left(point);
  int maxDecimals = 0, minDecimals = 0;
  if (point >= 0) {
    for (QChar c : format.mid(point + 1)) {
      if (c == QLatin1Char('0'))
        minDecimals = ++maxDecimals;
      else if (c == QLatin1Char('#'))
        ++maxDecimals;
      else
        break;
    }
  }
  const int minIntDigits = int(intPattern.count(QLatin1Char('0')));

  std::string n = scaledDigits(std::fabs(x), maxDecimals);
  const bool zero = n == "0";
  if (n.size() < size_t(maxDecimals) + 1)
    n.insert(0, size_t(maxDecimals) + 1 - n.size(), '0');
  std::string intPart = n.substr(0, n.size() - size_t(maxDecimals));
  std::string frac = n.substr(n.size() - size_t(maxDecimals));
  while (frac.size() > size_t(minDecimals) && frac.back() == '0')
    frac.pop_back();
  if (intPart == "0" && minIntDigits == 0)
    intPart.clear();
  if (intPart.size() < size_t(minIntDigits))
    intPart.insert(0, size_t(minIntDigits) - intPart.size(), '0');
  std::string out = (x < 0 && !zero) ? "-" : "";
  out += intPart;
  if (!frac.empty())
    out += "." + frac;
  return QString::fromLatin1(out.c_str());
}

QString generalNumber(double x) {
  if (x == 0.0)
    return QStringLiteral("0");
  return QString::number(x, 'g', 15);
}

qint64 toTenThousandths(double x) {
  if (!std::isfinite(x))
    return 0;
  return qint64(round_half_even(x * 10000.0, 0));
}

bool isNumber(const QVariant &v) {
  switch (v.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Double:
  case QMetaType::Float:
  case QMetaType::Bool:
    return true;
  default:
    return false;
  }
}

} // namespace gridtext
