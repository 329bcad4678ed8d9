// The amount rules of batch documents that read nothing stored: the entry
// range, whole ten-thousandths, the paid spread of the save, the debt
// offset of returns, the owed amount and the partner's debt text.
#include "documents/batchdoc.h"
#include "documents/amounts.h"

#include <optional>

namespace batchdoc {

// Returns an empty string when the value lies within the entry range and the out-of-range text
// under the caption otherwise; callers that only need the test pass an empty caption and check
// isEmpty().
QString rangeRefusal(const QString &caption, double value) {
  return numtext::withinEntryRange(value) ? QString() : numtext::outOfRangeText(caption);
}

// Every comparison and spread below works in these whole ten-thousandths, so that fractions of a
// double do not decide it.
qint64 units(double x) { return numtext::toTenThousandths(x); }

// Each line starts fully paid (owed 0). When partpaid is set, P is used up by each line's
// magnitude in order: for totals {300, 500, 200} and P 600, the first takes 300 (P 300), the
// second gets 300 paid and 200 owed (P 0), and the third gets 0 paid and 200 owed. In a return the
// paid part takes the negative sign: total -300 with P 100 gives paid -100 and owed -200.
std::vector<Paid> paidSpread(const std::vector<qint64> &totals, qint64 P, bool partpaid, bool returning) {
  std::vector<Paid> out;
  out.reserve(totals.size());
  for (qint64 t : totals) {
    Paid p{t, t, 0};
    if (partpaid) {
      const qint64 m = t < 0 ? -t : t;
      if (m <= P) {
        P -= m;
      } else {
        p.paid = returning ? -P : P;
        p.owed = t - p.paid;
        P = 0;
      }
    }
    out.push_back(p);
  }
  return out;
}

namespace {

std::optional<Offset> debtOffsetImpl(const QString &totalText, double debt) {
  // A blank total counts as "0"; a non-number or out-of-range total gives nullopt.
  const QString text = totalText.trimmed().isEmpty() ? QStringLiteral("0") : totalText;
  const std::optional<double> total = numtext::tryStrToFloat(text);
  if (!total || !rangeRefusal(QString(), *total).isEmpty())
    return std::nullopt;
  const qint64 t = units(*total);
  qint64 paid = t;
  // Only a positive debt sets anything off. Total 100 with debt 30 gives 70 paid back and 30
  // offset; with debt 150 it gives 0 and 100.
  if (debt > 0) {
    const qint64 d = units(numtext::round6(debt));
    paid = t > d ? t - d : 0;
  }
  // When nothing is set off the typed text is returned unchanged rather than reformatted.
  return Offset{paid == t ? text : numtext::floatToStr(fromUnits(paid)), numtext::floatToStr(fromUnits(t - paid))};
}

} // namespace

Offset debtOffset(const QString &totalText, double debt) {
  if (std::optional<Offset> o = debtOffsetImpl(totalText, debt))
    return *o;
  // An unusable total is left as typed with no offset.
  return {totalText, QStringLiteral("0")};
}

std::optional<Offset> keptPaid(const QString &totalText, double kept) {
  // As a stored line of the entry panels keeps it, within the document's range.
  const std::optional<double> total = numtext::tryStrToFloat(totalText);
  // These checks exclude a non-number total, so amounts::keptPaid, which gives nothing only for
  // such a total, always has a value to dereference here.
  if (!total || !rangeRefusal(QString(), *total).isEmpty() || *total < 0)
    return std::nullopt;
  const amounts::Kept k = *amounts::keptPaid(totalText, kept);
  return Offset{k.paid, k.owed};
}

std::optional<QString> owedText(const QString &totalText, const QString &paidText) {
  const std::optional<double> t = numtext::tryStrToFloat(totalText), p = numtext::tryStrToFloat(paidText);
  if (!t || !p || !rangeRefusal(QString(), *t).isEmpty() || !rangeRefusal(QString(), *p).isEmpty())
    return std::nullopt;
  const qint64 owed = units(*t) - units(*p);
  // A zero or negative difference is shown as "0".
  return owed > 0 ? numtext::floatToStr(fromUnits(owed)) : QStringLiteral("0");
}

QString debtInfo(const Kind &k, int mode, double yyqk, const QString &owed) {
  // An owed text that is no number counts as 0. With yyqk 50 and owed 20, a return gives an
  // accumulated 30 and a trade gives 70.
  const double o = numtext::tryStrToFloat(owed).value_or(0);
  const QString who = QStringLiteral("该") + k.partnerWord;
  const QString before = who + QStringLiteral("往期欠款:") + numtext::floatToStr(yyqk);
  if (mode == 2)
    return before + QStringLiteral("\n本次退货抵扣往期欠款:") + owed.trimmed() + QLatin1Char('\n') + who +
           QStringLiteral("累计欠款:") + numtext::floatToStr(numtext::round6(yyqk - o));
  return before + QStringLiteral("\n本单欠款:") + owed.trimmed() + QLatin1Char('\n') + who +
         QStringLiteral("累计欠款:") + numtext::floatToStr(numtext::round6(o + yyqk));
}

} // namespace batchdoc
