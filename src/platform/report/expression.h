// Memo expressions: the parts of a memo text in square brackets.
//
//   [RMDBDataSet1."合计"]                    a field of a data link (link and
//                                            field names without regard to case)
//   [RMDBDataSet1."单价"*RMDBDataSet1."数量"] + - * / and parentheses; '+' joins
//                                            texts when either side is text
//   [Sum([RMDBDataSet1."合计"])]             sum over the master band
//   [Sum(RMDBDataSet1."已付金额",MasterData1)] sum over a named data band
//   [Count(MasterData1)]                     rows of a data band
//   [CurrToBigNum(Sum(RMDBDataSet1."合计"))]  an amount in Chinese capital numerals
//   [FormatFloat('#0.00', x)]                a number in a Delphi-style format
//   [IIF(x > 0, 'a', 'b')]                   a choice (= <> < > <= >= compare)
//   [Page#] [TotalPages#] [Date] [Time] [Line#]
//
// Inside an expression, square brackets group like parentheses. Strings are
// written in single quotes ('it''s').
#pragma once

#include "platform/errors.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

// An amount in Chinese capital numerals: 零壹贰叁肆伍陆柒捌玖 with the units
// 拾佰仟, the sections 万 and 亿, then 元角分. The amount is rounded to the
// fen, half away from zero, on its value as it reads in 15 digits (1.005 is
// 壹元零壹分). One 零 stands for every run of zeros between two written
// digits, also across 元; 整 ends an amount without 角 and 分; 负 leads a
// negative one. 0 gives 零元整. Amounts of 10^16 or more give an empty text.
QString CurrToBigNum(double amount);

// A number in a Delphi-style format: "#0.##", "0.00", "#,##0.00"; text
// before and after the digits is kept ("¥#,##0.00元"). Rounds half away
// from zero as CurrToBigNum does.
QString formatFloat(const QString &format, double value);

// How a value shows in a memo: numbers without needless decimals, dates as
// yyyy-MM-dd, moments as yyyy-MM-dd HH:mm:ss, null as nothing.
QString displayText(const QVariant &value);

// A value as a number: null and empty text are 0, text that is no number is 0.
double toNumber(const QVariant &value);

// How deep an expression may nest: brackets, signs, function calls and
// operators in a row each count a level. Far above any real template, far
// below what the stack of the parser and of evaluating takes.
constexpr int maxExpressionDepth = 256;

// An expression nested deeper than maxExpressionDepth.
class ExpressionTooDeep : public Error {
public:
  using Error::Error;
};

// Empty when every expression of a memo text nests no deeper than
// maxExpressionDepth, else why not (a template holding such a text cannot
// be read). Other faults of an expression are found when it prints.
QString nestingError(const QString &memoText);

class Expression;

// What an expression reads while it is evaluated.
class EvalContext {
public:
  virtual ~EvalContext() = default;
  // Throws Error for an unknown link or field.
  virtual QVariant field(const QString &link, const QString &field) = 0;
  // Page#, TotalPages#, Date, ...; throws Error for an unknown name.
  virtual QVariant variable(const QString &name) = 0;
  // Sum or Count of argument (nullptr for Count) over the rows of a data
  // band (empty: the band the context chooses).
  virtual QVariant aggregate(const QString &function, const Expression *argument, const QString &band) = 0;
};

class Expression {
public:
  enum class Kind { Number, String, Field, Variable, Negate, Binary, Call };

  // Parses one expression (the text between the outer brackets). Throws
  // Error on a syntax error, an unknown function or a Sum or Count inside
  // the argument of another (every row would sum every row again);
  // ExpressionTooDeep beyond maxExpressionDepth.
  static std::shared_ptr<const Expression> parse(const QString &text);

  QVariant evaluate(EvalContext &context) const;

  Kind kind() const { return m_kind; }
  // Variable or function name, or the field's link name.
  const QString &name() const { return m_name; }
  // The field of a Field expression.
  const QString &field() const { return m_field; }

private:
  friend class Parser;
  Kind m_kind = Kind::Number;
  QVariant m_value;  // Number, String
  QString m_name;    // Variable, Call (upper case), Field link name
  QString m_field;   // Field
  QString m_op;      // Binary
  QString m_band;    // Sum/Count band argument
  int m_depth = 1;   // levels of the tree below and with this node
  bool m_aggregate = false; // a Sum or Count in this tree
  std::vector<std::shared_ptr<const Expression>> m_args;
};

// A memo text cut into literal pieces and expressions. An opening bracket
// without its closing one is kept as text.
struct TextPiece {
  QString literal;
  QString source; // the expression's text when this piece is an expression
  bool isExpression() const { return !source.isNull(); }
};
QList<TextPiece> splitMemoText(const QString &text);

// A memo text that prints text exactly as it is: what a user typed (a shop
// name like 好运商店[总店], a partner's name) is data, never an expression.
// Text without brackets is returned as it is.
QString literalText(const QString &text);

// The memo text with every expression replaced by its value. A numeric
// value is written in format when format is not empty. Throws Error with
// the expression's text when one fails.
QString expandMemoText(const QString &text, EvalContext &context, const QString &format = QString());

// The field a memo text shows whole: its name when the text is one field
// reference and nothing else ([RMDBDataSet1."商品编码"]), else empty.
QString shownField(const QString &text);

} // namespace report
