// Number and date text: float to text and back, the amount formats, the
// paid/owed split, round_half_even in C++ and in SQL, and date texts and
// bounds on a real connection.
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "support/fixtures.h"

#include <QLocale>
#include <QSqlQuery>
#include <QtTest>
#include <clocale>
#include <cmath>
#include <limits>
#include <memory>

using namespace numtext;

// QCOMPARE on doubles forgives a relative 1e-12; these tests need exact values.
#define QCOMPARE_EXACT(a, b) QCOMPARE(QString::number(double(a), 'g', 17), QString::number(double(b), 'g', 17))

// Qt Test drives these slots by name. Each slot ending in _data fills a table of rows, and its
// partner reads each row by QFETCH and runs once per row. The temporary program folder and the
// open connection last for the whole run, so the SQL checks (round_half_even, day bounds, date
// values) run against a real database.
class TestNumText : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> m_folder;

private slots:
  // Runs once before any test slot. The folder is created before the connection is opened. A
  // failed QVERIFY in initTestCase stops Qt Test from running the remaining slots.
  void initTestCase() {
    m_folder = std::make_unique<TempProgramFolder>();
    QVERIFY(TFrmdataconn::instance()->open());
  }
  // Runs after the last slot. Resetting the unique_ptr destroys the temporary folder.
  void cleanupTestCase() { m_folder.reset(); }

  // The rows pin the text format. It uses at most 15 significant digits and drops trailing zeros.
  // Magnitudes from 1e-4 up to below 1e15 are written plainly; others use a capital E exponent
  // with no plus sign or padding. NaN and infinity are written in capitals, and negative zero
  // prints as 0.
  void floatToStr_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("7.5") << 7.5 << "7.5";
    QTest::newRow("-7.5") << -7.5 << "-7.5";
    QTest::newRow("integer") << 100.0 << "100";
    QTest::newRow("1/3: 15 digits") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("2/3 rounds last digit") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("-2/3") << -2.0 / 3 << "-0.666666666666667";
    QTest::newRow("2.675 as typed") << 2.675 << "2.675";
    QTest::newRow("15 integer digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1e14 plain") << 1e14 << "100000000000000";
    QTest::newRow("1e15 exponent") << 1e15 << "1E15";
    QTest::newRow("-1.5e15") << -1.5e15 << "-1.5E15";
    // Rounding to 15 significant digits carries 999999999999999.9 up to 1e15, and the text is then
    // written in exponent form. The form is chosen after rounding, not from the raw value.
    QTest::newRow("rounds up to 1e15") << 999999999999999.9 << "1E15";
    QTest::newRow("1e100") << 1e100 << "1E100";
    QTest::newRow("0.0001 plain") << 0.0001 << "0.0001";
    QTest::newRow("0.00012345") << 0.00012345 << "0.00012345";
    QTest::newRow("1e-5 exponent") << 1e-5 << "1E-5";
    QTest::newRow("-1.5e-7") << -1.5e-7 << "-1.5E-7";
    // The sum is about 5.551115123125783e-17, and cutting it to 15 digits gives the expected text.
    // Noise is printed, not hidden.
    QTest::newRow("float noise") << 0.1 + 0.2 - 0.3 << "5.55111512312578E-17";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NAN";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-INF";
  }
  // For finite inputs, the text is parsed back and formatted again, and it must match itself. NaN
  // and INF rows skip this, since tryStrToFloat refuses "inf" and "nan" in the strToFloat rows.
  void floatToStr() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(numtext::floatToStr(x), text);
    // Whatever it writes reads back to the same text.
    if (std::isfinite(x)) {
      const auto back = tryStrToFloat(text);
      QVERIFY2(back.has_value(), qPrintable(text));
      QCOMPARE(numtext::floatToStr(*back), text);
    }
  }

  // Accepted text is an optional sign, digits with at most one point (either side may be empty),
  // an optional exponent with digits, and surrounding whitespace. Commas, inner spaces, hex,
  // inf/nan, full-width characters and overflow to infinity are all refused.
  void strToFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("decimal") << "3.25" << true << 3.25;
    QTest::newRow("trailing point") << "1." << true << 1.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("minus leading point") << "-.5" << true << -0.5;
    QTest::newRow("plus sign") << "+2.5" << true << 2.5;
    QTest::newRow("minus") << "-7.5" << true << -7.5;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    QTest::newRow("spaces around") << "  3.25 " << true << 3.25;
    QTest::newRow("tab and newline") << "\t4\n" << true << 4.0;
    QTest::newRow("exponent") << "1E15" << true << 1e15;
    QTest::newRow("negative exponent") << "1e-5" << true << 1e-5;
    QTest::newRow("signed exponent") << "2.5E+3" << true << 2500.0;
    QTest::newRow("0.1 exact double") << "0.1" << true << 0.1;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("sign and point") << "+." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("decimal comma") << "1,5" << false << 0.0;
    QTest::newRow("thousands separator") << "1,000" << false << 0.0;
    QTest::newRow("space inside") << "1 000" << false << 0.0;
    QTest::newRow("space after sign") << "- 1" << false << 0.0;
    QTest::newRow("double sign") << "--1" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("exponent sign only") << "1e+" << false << 0.0;
    QTest::newRow("exponent alone") << "e5" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing letter") << "12a" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("full-width digits") << "１２" << false << 0.0;
    QTest::newRow("full-width stop") << "1。5" << false << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
  }
  // Both entry points are checked on each row. Where tryStrToFloat gives an empty optional,
  // strToFloat must throw Error; value is read only when ok is true.
  void strToFloat() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto v = tryStrToFloat(text);
    QCOMPARE(v.has_value(), ok);
    if (ok) {
      // Compared at 17 digits. So "0.1" must give exactly the same double as the literal 0.1, not
      // merely a close one.
      QCOMPARE_EXACT(*v, value);
      QCOMPARE_EXACT(numtext::strToFloat(text), value);
    } else {
      QVERIFY_THROWS_EXCEPTION(Error, numtext::strToFloat(text));
    }
  }

  // A machine set up with a decimal comma changes nothing.
  void ignoresLocale() {
    // Both the Qt default locale and the C library locale are saved, switched to German (decimal
    // comma), and restored at the end. This is so later slots format under the original settings.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The text is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    // When de_DE.UTF-8 is not installed, setlocale returns null and leaves the C locale as it was.
    // The checks still run, and the note printed below records that only the Qt locale was
    // changed.
    const bool cLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QCOMPARE(numtext::floatToStr(1234.5), QString("1234.5"));
    QCOMPARE_EXACT(tryStrToFloat("1234.5").value_or(0), 1234.5);
    QVERIFY(!tryStrToFloat("1234,5"));
    // The double nearest 2.675 lies a little below it, so rounding that binary value would give
    // 2.67. Getting 2.68 here, and in the fmt2 rows, means the half is judged on the number as
    // typed.
    QCOMPARE(numtext::fmt2(2.675), QString("2.68"));
    QCOMPARE_EXACT(round_half_even(2.675, 2), 2.68);
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
    if (!cLocale)
      qInfo("no de_DE C locale on this machine; checked the Qt locale only");
  }

  // fmt2 keeps at most two decimals and drops trailing zeros. Halves round away from zero: 0.125
  // gives 0.13 and -0.125 gives -0.13, unlike round_half_even, which gives 0.12. A value that
  // rounds to zero loses its minus sign, and 1e15 stays plain with no exponent.
  void fmt2_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("integer") << 10.0 << "10";
    QTest::newRow("one decimal") << 7.5 << "7.5";
    QTest::newRow("cut to two") << 1234567.891 << "1234567.89";
    QTest::newRow("half up 0.125") << 0.125 << "0.13";
    QTest::newRow("half away -0.125") << -0.125 << "-0.13";
    QTest::newRow("2.675 as typed") << 2.675 << "2.68";
    QTest::newRow("1.005 as typed") << 1.005 << "1.01";
    QTest::newRow("below half") << 1.00499 << "1";
    // 99.995 rounds up to 100.00. The carry reaches the integer part and both decimals are then
    // dropped, giving "100".
    QTest::newRow("carry to 100") << 99.995 << "100";
    QTest::newRow("carry to -100") << -99.995 << "-100";
    QTest::newRow("small positive") << 0.004 << "0";
    QTest::newRow("small negative has no sign") << -0.004 << "0";
    QTest::newRow("half cent") << 0.005 << "0.01";
    QTest::newRow("1e-5") << 1e-5 << "0";
    QTest::newRow("1e15 plain") << 1e15 << "1000000000000000";
    QTest::newRow("float noise") << 0.1 + 0.2 << "0.3";
  }
  void fmt2() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(numtext::fmt2(x), text);
  }

  // fmt6 always writes six decimals, with halves rounded away from zero. readBack is what round6
  // gives for the same input; for example, 123.4567895 becomes 123.456790 in text and 123.45679 as
  // a number.
  void fmt6_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("readBack");
    QTest::newRow("zero") << 0.0 << "0.000000" << 0.0;
    QTest::newRow("one") << 1.0 << "1.000000" << 1.0;
    QTest::newRow("half up") << 0.0000005 << "0.000001" << 0.000001;
    QTest::newRow("half away negative") << -0.0000005 << "-0.000001" << -0.000001;
    QTest::newRow("below half") << 0.00000049 << "0.000000" << 0.0;
    // -0.00000049 rounds to zero, and the text has no minus sign, just as fmt2 drops it for
    // -0.004.
    QTest::newRow("below half negative") << -0.00000049 << "0.000000" << 0.0;
    QTest::newRow("1e-5") << 1e-5 << "0.000010" << 0.00001;
    QTest::newRow("2.675") << 2.675 << "2.675000" << 2.675;
    QTest::newRow("1/3") << 1.0 / 3 << "0.333333" << 0.333333;
    QTest::newRow("rounds at sixth") << 123.4567895 << "123.456790" << 123.45679;
    QTest::newRow("float noise") << 0.1 + 0.2 << "0.300000" << 0.3;
    QTest::newRow("1e15") << 1e15 << "1000000000000000.000000" << 1e15;
  }
  void fmt6() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QFETCH(double, readBack);
    QCOMPARE(numtext::fmt6(x), text);
    QCOMPARE_EXACT(round6(x), readBack);
  }

  // Every row agrees with comparing both amounts after rounding each to six decimals, with halves
  // away from zero. For example, 30.0000005 rounds to 30.000001, while 100.0000004 rounds to
  // 100.000000.
  void sameAmount_data() {
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("float noise") << 0.1 + 0.2 << 0.3 << true;
    QTest::newRow("below the sixth decimal") << 100.0 << 100.0000004 << true;
    QTest::newRow("at the sixth decimal") << 100.0 << 100.000001 << false;
    QTest::newRow("half rounds away") << 30.0000005 << 30.000001 << true;
    QTest::newRow("tiny negative is zero") << -0.0000004 << 0.0 << true;
    QTest::newRow("1/3") << 1.0 / 3 << 0.333333 << true;
    QTest::newRow("opposite signs") << -5.0 << 5.0 << false;
  }
  // Both argument orders are checked, so swapping a and b must not change the answer.
  void sameAmount() {
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, same);
    QCOMPARE(numtext::sameAmount(a, b), same);
    QCOMPARE(numtext::sameAmount(b, a), same);
  }

  // The value is scaled to whole units of 0.0001, with halves rounded to even as typed. 1.00005
  // gives 10000 (0 is even), while 1.00015 and 1.00025 both give 10002. 1e14 gives 1e18 units,
  // which still fits in qint64.
  void toTenThousandths_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("units");
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("one") << 1.0 << qint64(10000);
    QTest::newRow("2.675 as typed") << 2.675 << qint64(26750);
    QTest::newRow("float noise") << 0.1 + 0.2 << qint64(3000);
    QTest::newRow("half to even, down") << 1.00005 << qint64(10000);
    QTest::newRow("half to even, up") << 1.00015 << qint64(10002);
    QTest::newRow("half to even 1.00025") << 1.00025 << qint64(10002);
    QTest::newRow("above half") << 1.000050001 << qint64(10001);
    QTest::newRow("negative half down") << -1.00005 << qint64(-10000);
    QTest::newRow("negative half up") << -1.00015 << qint64(-10002);
    QTest::newRow("half of the smallest unit") << 0.00005 << qint64(0);
    QTest::newRow("one and a half units") << 0.00015 << qint64(2);
    QTest::newRow("1e-5") << 1e-5 << qint64(0);
    // 1234567891234.5 units is a half, and the last kept digit 4 is even, so it rounds down to
    // 1234567891234.
    QTest::newRow("large half") << 123456789.12345 << qint64(1234567891234);
    QTest::newRow("1e14") << 1e14 << qint64(1000000000000000000);
  }
  void toTenThousandths() {
    QFETCH(double, x);
    QFETCH(qint64, units);
    QCOMPARE(numtext::toTenThousandths(x), units);
  }
  // 1e15 would need 1e19 units, beyond qint64's maximum of about 9.22e18, so the call throws; NaN
  // throws too. The try variant refuses 9e14 even though 9e18 units would fit, yet still converts
  // -899999999999999.
  void toTenThousandthsOutOfRange() {
    QVERIFY_THROWS_EXCEPTION(Error, numtext::toTenThousandths(1e15));
    QVERIFY_THROWS_EXCEPTION(Error, numtext::toTenThousandths(-1e15));
    QVERIFY_THROWS_EXCEPTION(Error, numtext::toTenThousandths(std::numeric_limits<double>::quiet_NaN()));
    // The variant for values read from the file gives nothing instead.
    QCOMPARE(numtext::tryTenThousandths(9e14), std::nullopt);
    QCOMPARE(numtext::tryTenThousandths(-std::numeric_limits<double>::infinity()), std::nullopt);
    QCOMPARE(numtext::tryTenThousandths(-899999999999999.0), std::optional<qint64>(-8999999999999990000));
  }

  // The range of typed amounts, at and beyond its edge.
  void entryRange_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("within");
    QTest::newRow("zero") << 0.0 << true;
    QTest::newRow("largest") << 9999999999.9999 << true;
    QTest::newRow("largest negative") << -9999999999.9999 << true;
    QTest::newRow("limit") << 1e10 << false;
    QTest::newRow("negative limit") << -1e10 << false;
    QTest::newRow("barcode times price") << 9999999999.0 * 99999 << false;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
  }
  void entryRange() {
    QFETCH(double, x);
    QFETCH(bool, within);
    QCOMPARE(numtext::withinEntryRange(x), within);
  }

  // The owed text equals total minus paid, with each first rounded to ten-thousandths half to
  // even, and it is never below zero. In "both rounded", 100.12345 keeps 100.1234 (4 is even) and
  // 0.00015 becomes 0.0002, leaving 100.1232.
  void owedAmount_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("owed");
    QTest::newRow("paid in full") << 7.5 << 7.5 << "0";
    QTest::newRow("part paid") << 7.5 << 5.0 << "2.5";
    QTest::newRow("overpaid owes nothing") << 7.5 << 9.0 << "0";
    QTest::newRow("10 - 2") << 10.0 << 2.0 << "8";
    QTest::newRow("no float noise") << 0.3 << 0.1 << "0.2";
    QTest::newRow("total half to even") << 1.00005 << 0.0 << "1";
    QTest::newRow("total half up to even") << 1.00015 << 0.0 << "1.0002";
    QTest::newRow("both rounded") << 100.12345 << 0.00015 << "100.1232";
    QTest::newRow("negative total") << -5.0 << 0.0 << "0";
    QTest::newRow("large") << 123456789.5 << 0.25 << "123456789.25";
    // Beyond whole ten-thousandths (a handler over a huge total): no throw.
    QTest::newRow("total beyond the range") << 1e15 << 1.0 << "999999999999999";
    QTest::newRow("paid beyond the range") << 5.0 << 1e300 << "0";
  }
  void owedAmount() {
    QFETCH(double, total);
    QFETCH(double, paid);
    QFETCH(QString, owed);
    QCOMPARE(numtext::floatToStr(numtext::owedAmount(total, paid)), owed);
  }

  // round_half_even: the C++ function and the SQL function of the
  // connection give the same value.
  void roundHalfEven_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0;
    QTest::newRow("0.5") << 0.5 << 0 << 0.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("-3.5") << -3.5 << 0 << -4.0;
    QTest::newRow("not a half") << 2.51 << 0 << 3.0;
    QTest::newRow("0.125 at 2") << 0.125 << 2 << 0.12;
    QTest::newRow("0.135 at 2") << 0.135 << 2 << 0.14;
    QTest::newRow("-0.125 at 2") << -0.125 << 2 << -0.12;
    QTest::newRow("2.675 at 2 as typed") << 2.675 << 2 << 2.68;
    QTest::newRow("2.665 at 2") << 2.665 << 2 << 2.66;
    QTest::newRow("1.005 at 2") << 1.005 << 2 << 1.0;
    QTest::newRow("float noise at 2") << 0.1 + 0.2 << 2 << 0.3;
    QTest::newRow("1e-5 at 4") << 1e-5 << 4 << 0.0;
    QTest::newRow("1e-5 at 5") << 1e-5 << 5 << 1e-5;
    QTest::newRow("0.00005 at 4") << 0.00005 << 4 << 0.0;
    QTest::newRow("0.00015 at 4") << 0.00015 << 4 << 0.0002;
    QTest::newRow("1e15 at 0") << 1e15 << 0 << 1e15;
    QTest::newRow("1e15 at 2") << 1e15 << 2 << 1e15;
    QTest::newRow("16 digits at 3") << 123456789012.3456 << 3 << 123456789012.346;
    QTest::newRow("tens: 1250") << 1250.0 << -2 << 1200.0;
    QTest::newRow("tens: 1350") << 1350.0 << -2 << 1400.0;
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
  }
  // The same row is checked through the C++ function and through the SQL function on the open
  // connection. For n of zero, the one-argument SQL form must agree as well.
  void roundHalfEven() {
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, expected);
    QCOMPARE_EXACT(round_half_even(x, n), expected);
    const QVariant sql = db::scalar("SELECT round_half_even(?, ?)", {x, n});
    QCOMPARE_EXACT(sql.toDouble(), expected);
    if (n == 0)
      QCOMPARE_EXACT(db::scalar("SELECT round_half_even(?)", {x}).toDouble(), expected);
  }
  // A NULL input gives a NULL result from the SQL function, not 0.
  void roundHalfEvenSqlNull() {
    QVERIFY(db::scalar("SELECT round_half_even(NULL, 2)").isNull());
  }

  // Dates print as yyyy-MM-dd, and moments add a space and a zero-padded HH:mm:ss. Invalid dates
  // and moments give an empty string.
  void dateText() {
    QCOMPARE(numtext::dateText(QDate(2024, 1, 5)), QString("2024-01-05"));
    QCOMPARE(numtext::dateText(QDate()), QString());
    QCOMPARE(momentText(QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9))), QString("2024-01-05 07:08:09"));
    QCOMPARE(momentText(QDateTime()), QString());
  }

  // Parsing is strict. Text must be four, two and two digits joined by hyphens, optionally
  // followed by a space and HH:mm:ss with the seconds required; only surrounding whitespace is
  // trimmed. Impossible days are invalid. A date-only text parses to midnight as a moment, and a
  // moment text parses to its own date.
  void parseDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDateTime>("moment");
    const QDate d(2024, 1, 5);
    QTest::newRow("date") << "2024-01-05" << d << QDateTime(d, QTime(0, 0));
    QTest::newRow("spaces around") << " 2024-01-05 " << d << QDateTime(d, QTime(0, 0));
    QTest::newRow("moment") << "2024-01-05 07:08:09" << d << QDateTime(d, QTime(7, 8, 9));
    QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29) << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("no leap day") << "2023-02-29" << QDate() << QDateTime();
    QTest::newRow("no such day") << "2024-02-30" << QDate() << QDateTime();
    QTest::newRow("short parts") << "2024-1-5" << QDate() << QDateTime();
    QTest::newRow("slashes") << "2024/01/05" << QDate() << QDateTime();
    QTest::newRow("no separators") << "20240105" << QDate() << QDateTime();
    QTest::newRow("bad hour") << "2024-01-05 25:00:00" << QDate() << QDateTime();
    QTest::newRow("no seconds") << "2024-01-05 07:08" << QDate() << QDateTime();
    QTest::newRow("empty") << "" << QDate() << QDateTime();
  }
  void parseDate() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QDateTime, moment);
    QCOMPARE(numtext::parseDate(text), date);
    QCOMPARE(parseMoment(text), moment);
  }

  // The day bounds find dates and moments of the days alike, on text columns.
  void sqlDayBounds() {
    db::exec("CREATE TABLE t (d TEXT)");
    for (const char *v : {"2024-01-04", "2024-01-04 23:59:59", "2024-01-05", "2024-01-05 00:00:00",
                          "2024-01-06 23:59:59", "2024-01-06", "2024-01-07", "2024-01-07 00:00:00"})
      db::exec("INSERT INTO t VALUES (?)", {QString(v)});
    auto between = [](const QDate &first, const QDate &last) {
      const DayRange r = sqlDayRange(first, last);
      QStringList out;
      // The bounds are bound as parameters, and ORDER BY fixes the order of the returned list so
      // it can be compared.
      QSqlQuery q = db::exec("SELECT d FROM t WHERE d >= ? AND d < ? ORDER BY d", {r.from, r.before});
      while (q.next())
        out << q.value(0).toString();
      return out;
    };
    QCOMPARE(between(QDate(2024, 1, 5), QDate(2024, 1, 6)),
             QStringList({"2024-01-05", "2024-01-05 00:00:00", "2024-01-06", "2024-01-06 23:59:59"}));
    QCOMPARE(between(QDate(2024, 1, 4), QDate(2024, 1, 4)), QStringList({"2024-01-04", "2024-01-04 23:59:59"}));
    // An invalid first day yields a range that matches no rows.
    QCOMPARE(between(QDate(), QDate(2024, 1, 6)), QStringList());
    // An invalid date or moment becomes a null SQL value.
    QVERIFY(sqlDate(QDate()).isNull());
    QVERIFY(sqlMoment(QDateTime()).isNull());
    // An exact match finds one row each. The sqlDate value matches only the date-only text, and
    // the sqlMoment value matches only the text with a time.
    QCOMPARE(db::scalar("SELECT count(*) FROM t WHERE d = ?", {sqlDate(QDate(2024, 1, 7))}).toInt(), 1);
    QCOMPARE(db::scalar("SELECT count(*) FROM t WHERE d = ?",
                        {sqlMoment(QDateTime(QDate(2024, 1, 7), QTime(0, 0)))}).toInt(), 1);
  }
};

// This creates a QCoreApplication with no GUI, which is enough since these tests use no widgets.
QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
