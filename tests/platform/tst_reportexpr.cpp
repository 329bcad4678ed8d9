// Memo expressions and the amount in capital numerals, evaluated the way a
// report prepares them: through a template over a small data link.
#include "platform/errors.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"

#include <QDate>
#include <QtTest>

class TstReportExpr : public QObject {
  Q_OBJECT

private slots:
  void currToBigNum_data();
  void currToBigNum();
  void formatFloat_data();
  void formatFloat();
  void memoText_data();
  void memoText();
  void today();
  void badExpression_data();
  void badExpression();
  void tooDeep_data();
  void tooDeep();

private:
  // A report with a three-row link, one master band and a summary; the memo
  // under test sits in the band named by where.
  static void build(Report &r, const QString &where, const QString &text, const QString &format = QString());
  // The memo's texts in placing order, joined with "|".
  static QString output(const Report &r);
};

// Builds the link "RMDBDataSet1" with six fields and three rows, where 备注 is null in every row.
// The master band must be named MasterData1, because the Sum and Count rows below name it. A
// failed QCOMPARE here marks the test failed but returns only from build, so the caller still goes
// on to prepare.
void TstReportExpr::build(Report &r, const QString &where, const QString &text, const QString &format) {
  ReportDataLink *link = r.addDataLink(QStringLiteral("RMDBDataSet1"));
  link->setRows({QStringLiteral("ID"), QStringLiteral("合计"), QStringLiteral("单价"), QStringLiteral("数量"),
                 QStringLiteral("客户"), QStringLiteral("备注")},
                {{1, 12.5, 4.5, 3, QStringLiteral("张三"), QVariant()},
                 {2, 100.0, 10.0, 10, QStringLiteral("李四"), QVariant()},
                 {3, 0.3, 0.1, 3, QStringLiteral("王五"), QVariant()}});
  ReportBand *master = r.addBand(BandType::MasterData);
  QCOMPARE(master->name(), QStringLiteral("MasterData1"));
  master->setDataLink(QStringLiteral("RMDBDataSet1"));
  master->setHeight(8);
  ReportBand *summary = r.addBand(BandType::Summary);
  // A memo in the master band prints once for each of the three rows, and one in the summary
  // prints once. So master rows expect three texts joined by "|", and summary rows expect one.
  ReportMemo *m = (where == QLatin1String("master") ? master : summary)
                      ->addMemo(QStringLiteral("m"), QRectF(0, 0, 150, 8), text);
  // An empty format leaves values unformatted, as the "field" row shows: 12.5 prints as "12.5",
  // not "12.50".
  m->displayFormat = format;
}

// Collects memo m's texts from every prepared page in order. The three master rows give, for
// example, "1|2|3".
QString TstReportExpr::output(const Report &r) {
  QStringList out;
  for (const PreparedPage &p : r.preparedPages())
    out << p.textsOf(QStringLiteral("m"));
  return out.join(QLatin1Char('|'));
}

// Each row pairs an amount with its capital-numeral text. The zero rules are checked here: one 零
// covers any run of zero digits, including across the 万 and 亿 sections, as 10010000 shows
// ("壹仟零壹万元整"). 整 is added only when there are no jiao or fen.
void TstReportExpr::currToBigNum_data() {
  QTest::addColumn<double>("amount");
  QTest::addColumn<QString>("expected");
  QTest::newRow("zero") << 0.0 << "零元整";
  QTest::newRow("fen only") << 0.05 << "伍分";
  QTest::newRow("jiao only") << 0.5 << "伍角";
  QTest::newRow("ten") << 10.0 << "壹拾元整";
  QTest::newRow("zeros before jiao") << 100.5 << "壹佰元零伍角";
  QTest::newRow("zeros inside") << 1005.0 << "壹仟零伍元整";
  QTest::newRow("million") << 1000000.0 << "壹佰万元整";
  QTest::newRow("gaps across wan and yuan") << 100010.01 << "壹拾万零壹拾元零壹分";
  QTest::newRow("negative") << -12.3 << "负壹拾贰元叁角";
  QTest::newRow("no jiao") << 1.05 << "壹元零伍分";
  QTest::newRow("ten no jiao") << 10.05 << "壹拾元零伍分";
  QTest::newRow("jiao no fen") << 1001.1 << "壹仟零壹元壹角";
  QTest::newRow("jiao and fen") << 12.34 << "壹拾贰元叁角肆分";
  QTest::newRow("hundred thousand") << 100000.0 << "壹拾万元整";
  QTest::newRow("wan then zeros then jiao") << 20000.2 << "贰万元零贰角";
  QTest::newRow("gap over wan section") << 10010000.0 << "壹仟零壹万元整";
  QTest::newRow("yi with gap") << 100000001.0 << "壹亿零壹元整";
  QTest::newRow("empty wan section") << 100001000.0 << "壹亿零壹仟元整";
  QTest::newRow("wan yi") << 1000000000000.0 << "壹万亿元整";
  // As a binary double, 1.005 sits just below 1.005, so plain rounding would give 1.00. The
  // expected 壹分 shows the amount is rounded as its decimal reads.
  QTest::newRow("rounds half up as read") << 1.005 << "壹元零壹分";
  // -0.001 rounds to 0, and the result carries no 负 sign.
  QTest::newRow("rounds to nothing") << -0.001 << "零元整";
  // 1e16 is past the supported range and gives an empty string, not an error.
  QTest::newRow("out of range") << 1e16 << "";
}

// Calls report::CurrToBigNum directly, with no report or template involved.
void TstReportExpr::currToBigNum() {
  QFETCH(double, amount);
  QFETCH(QString, expected);
  QCOMPARE(report::CurrToBigNum(amount), expected);
}

// The rows fix the format rules: "#" is an optional digit, "0" a kept digit, "," groups thousands,
// and other characters such as ¥ and 元 are copied around the number.
void TstReportExpr::formatFloat_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("#0.## drops zeros") << "#0.##" << 12.5 << "12.5";
  QTest::newRow("#0.## whole") << "#0.##" << 100.0 << "100";
  // 2.675 is just below 2.675 in binary; "2.68" shows the same as-read half-up rounding as
  // CurrToBigNum.
  QTest::newRow("#0.## rounds half up") << "#0.##" << 2.675 << "2.68";
  QTest::newRow("0.00 keeps zeros") << "0.00" << 3.0 << "3.00";
  QTest::newRow("grouping") << "#,##0.00" << 1234567.891 << "1,234,567.89";
  QTest::newRow("negative") << "0.00" << -0.5 << "-0.50";
  // -0.001 rounds to zero and prints without a minus sign.
  QTest::newRow("negative rounding to zero") << "0.00" << -0.001 << "0.00";
  QTest::newRow("prefix and suffix") << "¥#0.00元" << 7.1 << "¥7.10元";
  QTest::newRow("no integer digits") << "#.##" << 0.5 << ".5";
}

void TstReportExpr::formatFloat() {
  QFETCH(QString, format);
  QFETCH(double, value);
  QFETCH(QString, expected);
  QCOMPARE(report::formatFloat(format, value), expected);
}

void TstReportExpr::memoText_data() {
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expected");

  QTest::newRow("field") << "master" << "[RMDBDataSet1.\"合计\"]" << "" << "12.5|100|0.3";
  QTest::newRow("names without regard to case") << "master" << "[rmdbdataset1.\"id\"]" << "" << "1|2|3";
  // The products are 4.5*3=13.5, 10*10=100 and 0.1*3. The last prints as "0.3" even though the
  // binary product is not exactly 0.3.
  QTest::newRow("product of fields") << "master" << "[RMDBDataSet1.\"单价\"*RMDBDataSet1.\"数量\"]" << ""
                                     << "13.5|100|0.3";
  QTest::newRow("text around") << "master" << "合计：[RMDBDataSet1.\"合计\"]元" << ""
                               << "合计：12.5元|合计：100元|合计：0.3元";
  // Square brackets inside an expression group like parentheses, so this row prints the same as
  // the previous one.
  QTest::newRow("brackets group inside") << "master" << "[[RMDBDataSet1.\"单价\"]*[RMDBDataSet1.\"数量\"]]" << ""
                                         << "13.5|100|0.3";
  QTest::newRow("precedence") << "summary" << "[(1+2)*3-4/2]" << "" << "7";
  QTest::newRow("unary minus") << "master" << "[-RMDBDataSet1.\"合计\"]" << "" << "-12.5|-100|-0.3";
  QTest::newRow("text joins") << "master" << "['客户:'+RMDBDataSet1.\"客户\"]" << "" << "客户:张三|客户:李四|客户:王五";
  // A number plus text joins them as text: ID 1 plus '号' gives "1号".
  QTest::newRow("number joins text") << "master" << "[RMDBDataSet1.\"ID\"+'号']" << "" << "1号|2号|3号";
  // The null 备注 prints as nothing, so only the angle brackets remain.
  QTest::newRow("null field is empty") << "master" << "<[RMDBDataSet1.\"备注\"]>" << "" << "<>|<>|<>";
  QTest::newRow("display format") << "master" << "[RMDBDataSet1.\"合计\"]" << "0.00" << "12.50|100.00|0.30";
  QTest::newRow("format leaves text alone") << "master" << "[RMDBDataSet1.\"客户\"]" << "0.00" << "张三|李四|王五";
  // 12.5+100+0.3 = 112.8. Sum runs over the master band's rows without naming it.
  QTest::newRow("sum over master band") << "summary" << "[Sum([RMDBDataSet1.\"合计\"])]" << "" << "112.8";
  // The per-row products 13.5+100+0.3 give 113.8, summed over the band named as the second
  // argument.
  QTest::newRow("sum of product, named band") << "summary"
                                              << "[Sum(RMDBDataSet1.\"单价\"*RMDBDataSet1.\"数量\",MasterData1)]"
                                              << "" << "113.8";
  QTest::newRow("count") << "summary" << "[Count(MasterData1)]" << "" << "3";
  // The sum 112.8 becomes 壹佰壹拾贰元捌角; there is no fen digit, so no 整 is added.
  QTest::newRow("capital amount of a sum") << "summary" << "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]" << ""
                                           << "壹佰壹拾贰元捌角";
  // 112.8*100 = 11280, grouped as "11,280.00".
  QTest::newRow("FormatFloat") << "summary" << "[FormatFloat('#,##0.00', Sum(RMDBDataSet1.\"合计\")*100)]" << ""
                               << "11,280.00";
  // 合计 is 12.5, 100 and 0.3; only 100 > 50, so the middle row prints 大.
  QTest::newRow("IIF numbers") << "master" << "[IIF(RMDBDataSet1.\"合计\">50,'大','小')]" << "" << "小|大|小";
  QTest::newRow("IIF texts") << "master" << "[IIF(RMDBDataSet1.\"客户\"='李四','是','否')]" << "" << "否|是|否";
  QTest::newRow("page number and count") << "summary" << "第[Page#]页/共[TotalPages#]页" << "" << "第1页/共1页";
  QTest::newRow("line number") << "master" << "[Line#]." << "" << "1.|2.|3.";
  // Both "\r" and "\r\n" become "\n" in the printed text.
  QTest::newRow("multi-line") << "master" << "第一行\r[RMDBDataSet1.\"客户\"]\r\n末行" << ""
                              << "第一行\n张三\n末行|第一行\n李四\n末行|第一行\n王五\n末行";
  QTest::newRow("bracket in a string") << "summary" << "['[x]'+'y']" << "" << "[x]y";
  // A doubled quote inside a single-quoted string stands for one quote.
  QTest::newRow("quote in a string") << "summary" << "['it''s']" << "" << "it's";
  // An opening bracket with no closing one is kept as literal text, not reported as an error.
  QTest::newRow("unclosed bracket is text") << "summary" << "[abc" << "" << "[abc";
  QTest::newRow("empty brackets are text") << "summary" << "a[]b" << "" << "a[]b";
  // 5000 unclosed brackets stay text and are not refused by the nesting limit that tooDeep checks.
  QTest::newRow("many unclosed brackets are text") << "summary" << QString(5000, '[') << "" << QString(5000, '[');
  QTest::newRow("unclosed brackets before an expression")
      << "summary" << QString(5000, '[') + "[Page#]" << "" << QString(5000, '[') + "1";
  // The apostrophe after an unclosed bracket does not open a string that would swallow the [Page#]
  // after it.
  QTest::newRow("a quote after an unclosed bracket") << "summary" << "[it's [Page#]" << "" << "[it's 1";
  QTest::newRow("brackets in quotes of an unclosed bracket") << "summary" << "['[Page#]" << "" << "['1";
  // The three expressions give "1", "[" and "2". The spaces around the quoted bracket do not
  // print.
  QTest::newRow("expressions side by side") << "summary" << "[1][ '[' ][[2]]" << "" << "1[2";
  QTest::newRow("division by zero is empty") << "summary" << "<[1/0]>" << "" << "<>";
  QTest::newRow("no expression") << "summary" << "纯文本" << "" << "纯文本";
  // 255 brackets and the expression itself: the deepest nesting allowed.
  QTest::newRow("nested to the limit") << "summary"
                                       << "[" + QStringLiteral("(").repeated(255) + "7" + QStringLiteral(")").repeated(255) + "]"
                                       << "" << "7";
  // 120 pairs of "-(" give 240 nested levels around the 1, inside the 256 limit. Each "-" cancels
  // the next, so the result is 1.
  QTest::newRow("signs and brackets within the limit")
      << "summary" << "[" + QStringLiteral("-(").repeated(120) + "1" + QStringLiteral(")").repeated(120) + "]" << "" << "1";
}

// Each row gets a fresh report, so no prepared state carries from one row to the next.
void TstReportExpr::memoText() {
  QFETCH(QString, where);
  QFETCH(QString, text);
  QFETCH(QString, format);
  QFETCH(QString, expected);
  Report r;
  build(r, where, text, format);
  r.prepare();
  QCOMPARE(output(r), expected);
}

// The date is read both before and after prepare, so a run that crosses midnight still passes.
// [Date] prints as yyyy-MM-dd.
void TstReportExpr::today() {
  Report r;
  build(r, QStringLiteral("summary"), QStringLiteral("[Date]"));
  const QString before = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  r.prepare();
  const QString after = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const QString got = output(r);
  QVERIFY2(got == before || got == after, qPrintable(got));
}

void TstReportExpr::badExpression_data() {
  QTest::addColumn<QString>("text");
  // The message does not have to match exactly; it only has to contain this piece.
  QTest::addColumn<QString>("named"); // a piece the message must hold
  QTest::newRow("unknown field") << "[RMDBDataSet1.\"没有\"]" << "没有";
  QTest::newRow("unknown link") << "[RMDBDataSet9.\"合计\"]" << "RMDBDataSet9";
  QTest::newRow("unknown function") << "[Foo(1)]" << "Foo";
  QTest::newRow("unknown variable") << "[Nothing]" << "Nothing";
  QTest::newRow("unknown band") << "[Sum(1, NoBand)]" << "NoBand";
  // For malformed syntax, the message must quote the expression's own text.
  QTest::newRow("incomplete") << "[1+]" << "1+";
  QTest::newRow("unclosed parenthesis") << "[(1+2]" << "(1+2";
  QTest::newRow("wrong argument count") << "[CurrToBigNum(1, 2)]" << "CurrToBigNum";
  // Every row would sum every row again: rows squared, a hang on a long list.
  QTest::newRow("sum inside a sum") << "[Sum(Sum(RMDBDataSet1.\"合计\"))]" << "Sum 或 Count";
  // Count nested inside Sum is refused with the same message as Sum nested inside Sum.
  QTest::newRow("count inside a sum") << "[Sum(IIF(Count() > 1, 1, 0))]" << "Sum 或 Count";
}

// build only stores the memo text and sits outside the try. A bad expression must therefore
// surface as an Error thrown from prepare.
void TstReportExpr::badExpression() {
  QFETCH(QString, text);
  QFETCH(QString, named);
  Report r;
  build(r, QStringLiteral("master"), text);
  try {
    r.prepare();
    QFAIL("prepare() accepted a bad expression");
  } catch (const Error &e) {
    QVERIFY2(e.message().contains(named), qPrintable(e.message()));
  }
}

// Expressions of a damaged or hostile template: refused with a short
// message naming the limit, never by running out of stack, and a template
// holding one cannot be read.
void TstReportExpr::tooDeep_data() {
  // Each row must fail with the nesting-limit message. That covers unary signs, brackets, function
  // calls and long flat operator chains.
  QTest::addColumn<QString>("text");
  const int n = 5000;
  auto rep = [](const char *s, int k) { return QString::fromLatin1(s).repeated(k); };
  QTest::newRow("minus signs") << "[" + rep("-", n) + "RMDBDataSet1.\"合计\"]";
  QTest::newRow("plus signs") << "[" + rep("+", n) + "1]";
  QTest::newRow("parentheses") << "[" + rep("(", n) + "1" + rep(")", n) + "]";
  QTest::newRow("square brackets") << "[" + rep("[", n) + "1" + rep("]", n) + "]";
  QTest::newRow("parentheses never closed") << "[" + rep("(", 100000) + "]";
  QTest::newRow("function calls") << "[" + rep("CurrToBigNum(", n) + "1" + rep(")", n) + "]";
  QTest::newRow("IIF in IIF") << "[" + rep("IIF(1,", n) + "1" + rep(",0)", n) + "]";
  // A flat chain of 100000 additions also gets the nesting message, so chains of binary operators
  // count toward the limit too.
  QTest::newRow("long flat sum") << "[1" + rep("+1", 100000) + "]";
  QTest::newRow("long flat product") << "[" + rep("2*", 100000) + "1]";
  // 256 parentheses, one more than the "nested to the limit" row in memoText_data, which prepares
  // fine.
  QTest::newRow("one bracket over the limit") << "[" + rep("(", 256) + "1" + rep(")", 256) + "]";
  // A deep expression is still found after plain text and an expression that is fine.
  QTest::newRow("behind text and a good expression") << "合计[1+2]元[" + rep("-", n) + "1]";
}

// The limit is checked three ways. First, report::nestingError on the raw text. Second, prepare
// must throw an Error under 300 characters, so the message cannot echo the thousands of characters
// of the expression. Third, the template written out by r must be refused when it is read back.
void TstReportExpr::tooDeep() {
  QFETCH(QString, text);
  const QString limit = QStringLiteral("嵌套超过 256 层");
  QVERIFY(report::nestingError(text).contains(limit));
  Report r;
  build(r, QStringLiteral("master"), text);
  try {
    r.prepare();
    QFAIL("prepare() accepted an expression nested too deep");
  } catch (const Error &e) {
    QVERIFY2(e.message().contains(limit), qPrintable(e.message()));
    QVERIFY2(e.message().size() < 300, qPrintable(e.message().left(300)));
  }

  Report read;
  // templateText is still produced after the failed prepare. Reading it back returns false and
  // puts the limit and the memo's name in errorString.
  QVERIFY(!read.setTemplateText(r.templateText()));
  QVERIFY2(read.errorString().contains(limit) && read.errorString().contains(QStringLiteral("报表对象 m")),
           qPrintable(read.errorString()));
}

QTEST_GUILESS_MAIN(TstReportExpr)
#include "tst_reportexpr.moc"
