// Number and date text shared by every form and business rule. Nothing here
// depends on the machine's locale: the decimal point is always ".", there are
// no thousands separators, and dates have one fixed form.
//
// Every decision is taken on the value's 15 significant decimal digits (the
// digits a user sees), never on the binary tail: 2.675 is stored as
// 2.67499999..., but it reads "2.675" and rounds to 2.68.
//
// Float to text (floatToStr): at most 15 significant digits, no trailing
// zeros, no decimal point when not needed. Plain notation while the value has
// at most 15 digits before the point and is at least 0.0001 in size; beyond
// that a short exponent form with a capital E and no "+" and no padding:
//   0.1 -> "0.1", 7.5 -> "7.5", 1e14 -> "100000000000000", 1e15 -> "1E15",
//   0.0001 -> "0.0001", 0.00001 -> "1E-5", -1.5e-7 -> "-1.5E-7", -0.0 -> "0".
// strToFloat reads every form floatToStr writes.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace numtext {

// --- numbers ---------------------------------------------------------------

// Up to 15 significant digits, shortest form (see above). NaN and infinities
// give "NAN", "INF", "-INF".
QString floatToStr(double x);

// Strict reading: surrounding white space is ignored; then an optional sign,
// digits with at most one "." ("1." and ".5" are numbers, "." alone is not),
// and an optional exponent ("1E15", "2.5e-3"). Anything else — empty text,
// ",", spaces inside, full-width digits, "inf", a value beyond the range of a
// double — is no number. Never depends on the locale.
std::optional<double> tryStrToFloat(const QString &text);
// As tryStrToFloat, but a text that is no number throws Error.
double strToFloat(const QString &text);
// A whole number typed or chosen as text (surrounding blanks allowed);
// throws Error "“<text>”不是合法的整数" otherwise.
int strToInt(const QString &text);
// The same for a named field: the Error is notAWholeNumberText(field).
int strToInt(const QString &text, const QString &field);
// What a field whose text is no number is refused with, naming it:
// "<field>输入有误,应为数字！" and "<field>输入有误,应为整数！".
QString notANumberText(const QString &field);
QString notAWholeNumberText(const QString &field);
// The total of a line as the entry forms fill it in: price x quantity of two
// number texts, as floatToStr writes it. Throws Error as strToFloat.
QString totalText(const QString &price, const QString &quantity);

// Fixed notation with minDecimals to maxDecimals decimals, rounding halves
// away from zero on the 15-digit value; trailing zeros beyond minDecimals are
// dropped. A result that rounds to zero has no minus sign.
QString formatFixed(double x, int minDecimals, int maxDecimals);
// The "#0.##" display of amounts: 2.675 -> "2.68", 7.5 -> "7.5", 0 -> "0".
inline QString fmt2(double x) { return formatFixed(x, 0, 2); }
// The "0.000000" form used to compare amounts: 0.0000005 -> "0.000001".
inline QString fmt6(double x) { return formatFixed(x, 6, 6); }
// A display format of the grids and reports ("#0.##", "0.00", "#,##0.00",
// "￥#0.00元"): before the point each '0' is a digit always shown and a ','
// groups thousands; after it '0' is a decimal always shown and '#' one shown
// when not zero; text around the pattern stays. Rounds halves away from zero
// on the 15-digit value. An empty format gives floatToStr().
QString formatFloat(const QString &format, double x);
// x rounded at n decimals (n may be negative), halves to the even neighbour,
// decided on the 15-digit value; the rounding of the database's round().
double roundHalfEven(double x, int n);
// x formatted "0.000000" and read back.
double round6(double x);
// Two amounts are the same when they agree after round6.
bool sameAmount(double a, double b);

// --- paid and owed ----------------------------------------------------------

// x in whole ten-thousandths, halves to even on the 15-digit value
// (1.00005 -> 10000, 1.00015 -> 10002). Throws Error beyond +-9e14.
qint64 toTenThousandths(double x);
// The same without throwing: nothing beyond +-9e14 or for NaN and infinity.
// Paint, footers and handlers reading values from the file use this one.
std::optional<qint64> tryTenThousandths(double x);
// The owed part of a total when paid is paid: (total - paid) computed in
// whole ten-thousandths, never below 0 (paying more than the total owes 0).
// Amounts beyond the range of ten-thousandths are subtracted as they are.
double owedAmount(double total, double paid);

// --- amounts a user enters ----------------------------------------------------

// Every amount and quantity a user types is smaller than this in size before
// it is stored (ten digits before the point, as many as the quantity and
// price fields take). Such a value is held exactly to the ten-thousandth,
// and about 90,000 of them still add up exactly in whole ten-thousandths.
inline constexpr double entryLimit = 1e10;
// Finite and smaller than entryLimit in size.
bool withinEntryRange(double x);
// The refusal for a typed value beyond the range, naming its field.
QString outOfRangeText(const QString &field);

// --- dates ------------------------------------------------------------------

inline constexpr const char *dateFormat = "yyyy-MM-dd";
inline constexpr const char *momentFormat = "yyyy-MM-dd HH:mm:ss";

// "yyyy-MM-dd"; empty for an invalid date.
QString dateText(const QDate &d);
// "yyyy-MM-dd HH:mm:ss"; empty for an invalid moment.
QString momentText(const QDateTime &t);
// Reads "yyyy-MM-dd", or the day of "yyyy-MM-dd HH:mm:ss"; surrounding white
// space is ignored. Invalid QDate when the text is neither.
QDate parseDate(const QString &text);
// Reads "yyyy-MM-dd HH:mm:ss", or "yyyy-MM-dd" as its midnight. Invalid
// QDateTime when the text is neither.
QDateTime parseMoment(const QString &text);

// Bound values for date columns, which hold text: the date's or moment's
// text, a NULL value for an invalid one.
QVariant sqlDate(const QDate &d);
QVariant sqlMoment(const QDateTime &t);
// A day as a bound of "col >= ?" or "col < ?" on a date column: its text.
// Dates compare as text, and the text of a day after 9999-12-31
// ("10000-01-01") would sort before every date of the years 2000 to 9999;
// such a day bounds as "9999-12-32", past every date and moment of the last
// day. Empty for an invalid date.
QString dayBound(const QDate &d);
// The two bounds of the days first..last for "col >= ? AND col < ?": the
// first day and the day after the last (dayBound; a NULL value for an
// invalid day). Right for columns holding dates and for columns holding
// moments alike.
struct DayRange {
  QVariant from;
  QVariant before;
};
DayRange sqlDayRange(const QDate &first, const QDate &last);

} // namespace numtext
