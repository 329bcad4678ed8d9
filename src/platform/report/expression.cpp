/*
 * Parses and evaluates the expression language of report memos. Parser turns text into an
 * immutable tree of Expression nodes by recursive descent, noting each node's depth and whether it
 * holds Sum or Count; evaluate walks the tree, getting fields, variables and aggregates from an
 * EvalContext. splitMemoText cuts memo text into literal and bracketed pieces, and expandMemoText
 * parses each piece once through a shared cache, evaluates it and prints it. Faults are thrown as
 * Error quoting the source, cut to 80 characters.
 */
#include "platform/report/expression.h"

#include "platform/errors.h"
#include "platform/numtext.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace report {

namespace {

bool isText(const QVariant &v) {
  // Strings, byte arrays and single characters count as text for +, comparisons and truthiness.
  const int t = v.typeId();
  return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

bool truthy(const QVariant &v) {
  // Null is false and booleans are as they are; text is false only when blank, "0" or "false" in
  // any case, so "0.0" and "no" are true; anything else by its number.
  if (!v.isValid() || v.isNull())
    return false;
  if (v.typeId() == QMetaType::Bool)
    return v.toBool();
  if (isText(v)) {
    const QString s = v.toString().trimmed();
    return !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && s != QLatin1String("0");
  }
  return toNumber(v) != 0;
}

// The source of an expression in a message: a damaged one may be megabytes.
QString shortSource(const QString &source) {
  constexpr int shown = 80;
  return source.size() <= shown ? source : source.left(shown) + QStringLiteral("…");
}

QString faultText(const QString &source, const QString &reason) {
  return QStringLiteral("报表表达式 [%1] 有误：%2").arg(shortSource(source), reason);
}

[[noreturn]] void fail(const QString &source, const QString &reason) { throw Error(faultText(source, reason)); }

} // namespace

QString CurrToBigNum(double amount) {
  static const QString digitNames = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
  static const QString unitNames[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
  // Only finite amounts under 1e16 in size are spelled; others give an empty text.
  if (!std::isfinite(amount) || std::fabs(amount) >= 1e16)
    return QString();
  // The absolute amount goes through a two-decimal fixed text and back before it is scaled to
  // whole fen, so the digits spelled are those of its two-decimal form.
  const qint64 fen = std::llround(numtext::strToFloat(numtext::formatFixed(std::fabs(amount), 2, 2)) * 100.0);
  if (fen == 0)
    return QStringLiteral("零元整");
  const qint64 yuan = fen / 100;
  const int jiao = int(fen / 10 % 10);
  const int fenDigit = int(fen % 10);

  // The sign is written once in front; every digit after it comes from the absolute value.
  QString out = amount < 0 ? QStringLiteral("负") : QString();
  bool started = false;     // a digit has been written
  bool pendingZero = false; // zeros since the last written digit
  // A written digit first pays any pending zero, so a run of zeros inside the number is spoken as
  // one 零.
  auto writeDigit = [&](int d, const QString &unit) {
    if (pendingZero)
      out += QChar(u'零');
    pendingZero = false;
    out += digitNames[d];
    out += unit;
    started = true;
  };

  if (yuan > 0) {
    const QString ds = QString::number(yuan);
    // Digits are read from the highest, p being the power of ten. For 1005.30: 1 at p=3 gives 壹仟,
    // the two zeros only set pendingZero, 5 gives 零伍, then 元 and 叁角, making 壹仟零伍元叁角.
    for (int i = 0; i < ds.size(); ++i) {
      const int p = int(ds.size()) - 1 - i; // 0 = 元 position
      const int d = ds[i].digitValue();
      if (d == 0)
        pendingZero = started;
      else
        writeDigit(d, unitNames[p % 4]);
      // section is yuan shifted down p digits, so section % 10000 holds the digits from 万 to 千万; 万
      // is left out when all are zero, giving 壹亿元整 for 100000000 rather than 壹亿万元整.
      if (p > 0 && p % 4 == 0) {
        qint64 section = yuan;
        for (int k = 0; k < p; ++k)
          section /= 10;
        if (p % 8 == 0)
          out += QChar(u'亿'); // written whenever higher digits exist
        else if (section % 10000 != 0)
          out += QChar(u'万');
      }
    }
    out += QChar(u'元');
  }
  if (jiao == 0 && fenDigit == 0) {
    out += QChar(u'整');
    return out;
  }
  // With no jiao but some fen, a zero is owed only once yuan was written: 3.05 gives 叁元零伍分, 0.05
  // gives 伍分.
  if (jiao == 0)
    pendingZero = started;
  else
    writeDigit(jiao, QStringLiteral("角"));
  if (fenDigit != 0)
    writeDigit(fenDigit, QStringLiteral("分"));
  return out;
}

QString formatFloat(const QString &format, double value) {
  if (format.isEmpty())
    return displayText(value);
  if (!std::isfinite(value))
    return QString();
  return numtext::formatFloat(format, value);
}

QString displayText(const QVariant &value) {
  if (!value.isValid() || value.isNull())
    return QString();
  switch (value.typeId()) {
  case QMetaType::Double:
  case QMetaType::Float: {
    const double v = value.toDouble();
    if (!std::isfinite(v))
      return QString();
    // Whole values under 1e15 print without a decimal point, e.g. 12.0 as "12"; others use up to
    // 15 significant digits.
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
      return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
  }
  case QMetaType::Bool:
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  case QMetaType::QDate:
    return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  case QMetaType::QDateTime:
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  case QMetaType::QTime:
    return value.toTime().toString(QStringLiteral("HH:mm:ss"));
  default:
    return value.toString();
  }
}

double toNumber(const QVariant &value) {
  if (!value.isValid() || value.isNull())
    return 0;
  // Text that does not parse as a number after trimming, such as "12 kg", counts as 0, as does
  // null.
  if (isText(value)) {
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
  }
  return value.toDouble();
}

// ---------------------------------------------------------------- parsing

class Parser {
public:
  explicit Parser(const QString &text) : m_text(text) {}

  // From loosest to tightest: at most one comparison between two sums, sums of products, products
  // of signed terms, then primaries (numbers, quoted strings, names, band.field, calls and
  // bracketed groups). Anything left after the top comparison fails, so a = b = c is refused.
  std::shared_ptr<const Expression> parseAll() {
    advance();
    auto e = comparison();
    if (m_tok.type != Tok::End)
      fail(m_text, QStringLiteral("多余的内容“%1”").arg(m_tok.text));
    return e;
  }

private:
  enum class Tok { End, Number, String, Quoted, Ident, Op };
  struct Token {
    Tok type = Tok::End;
    QString text;
  };

  // One level deeper while it lives; beyond the limit the expression is
  // refused before the recursion can exhaust the stack.
  class Level {
  public:
    // Each comparison and each unary sign takes a level, so deeply bracketed or repeatedly signed
    // text is refused by count before the stack runs out.
    explicit Level(Parser &p) : m_p(p) {
      if (++m_p.m_level > maxExpressionDepth)
        m_p.tooDeep();
    }
    ~Level() { --m_p.m_level; }
    Level(const Level &) = delete;
    Level &operator=(const Level &) = delete;

  private:
    Parser &m_p;
  };

  [[noreturn]] void tooDeep() const {
    throw ExpressionTooDeep(faultText(m_text, QStringLiteral("嵌套超过 %1 层").arg(maxExpressionDepth)));
  }

  // A node over its children: its depth and whether it holds an aggregate.
  std::shared_ptr<Expression> over(std::shared_ptr<Expression> e) const {
    // A node's depth is one more than its deepest child, and an aggregate anywhere below marks it
    // too; call relies on this to refuse Sum inside Sum.
    for (const auto &a : e->m_args) {
      e->m_depth = std::max(e->m_depth, a->m_depth + 1);
      e->m_aggregate = e->m_aggregate || a->m_aggregate;
    }
    if (e->m_depth > maxExpressionDepth)
      tooDeep();
    return e;
  }

  static bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

  void advance() {
    while (m_pos < m_text.size() && m_text[m_pos].isSpace())
      ++m_pos;
    m_tok = Token();
    if (m_pos >= m_text.size())
      return;
    const QChar c = m_text[m_pos];
    // A number is any run of digits and dots, so 1.2.3 becomes one token that primary refuses; a
    // leading dot works, as in .5.
    if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
      const int start = m_pos;
      while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
        ++m_pos;
      m_tok = {Tok::Number, m_text.mid(start, m_pos - start)};
      return;
    }
    // A doubled quote inside a string stands for one, so 'it''s' reads as it's; single quotes make
    // a String token, double quotes a Quoted one.
    if (c == u'\'' || c == u'"') {
      QString s;
      ++m_pos;
      for (;;) {
        if (m_pos >= m_text.size())
          fail(m_text, QStringLiteral("引号不成对"));
        if (m_text[m_pos] == c) {
          if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
            s += c;
            m_pos += 2;
            continue;
          }
          ++m_pos;
          break;
        }
        s += m_text[m_pos++];
      }
      m_tok = {c == u'\'' ? Tok::String : Tok::Quoted, s};
      return;
    }
    if (identChar(c)) {
      const int start = m_pos;
      while (m_pos < m_text.size() && identChar(m_text[m_pos]))
        ++m_pos;
      m_tok = {Tok::Ident, m_text.mid(start, m_pos - start)};
      return;
    }
    // Two-character operators are tried before single ones, so <= never splits into < and =.
    const QString two = m_text.mid(m_pos, 2);
    if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")) {
      m_pos += 2;
      m_tok = {Tok::Op, two};
      return;
    }
    if (QStringLiteral("+-*/()[],.=<>").contains(c)) {
      ++m_pos;
      m_tok = {Tok::Op, QString(c)};
      return;
    }
    fail(m_text, QStringLiteral("不认识的字符“%1”").arg(c));
  }

  bool isOp(const char *op) const { return m_tok.type == Tok::Op && m_tok.text == QLatin1String(op); }
  void expectOp(const char *op) {
    if (!isOp(op))
      fail(m_text, QStringLiteral("缺少“%1”").arg(QLatin1String(op)));
    advance();
  }

  static std::shared_ptr<Expression> node(Expression::Kind k) {
    auto e = std::make_shared<Expression>();
    e->m_kind = k;
    return e;
  }
  std::shared_ptr<Expression> binary(const QString &op, std::shared_ptr<const Expression> a,
                                     std::shared_ptr<const Expression> b) const {
    auto e = node(Expression::Kind::Binary);
    e->m_op = op;
    e->m_args = {std::move(a), std::move(b)};
    return over(e);
  }

  std::shared_ptr<const Expression> comparison() {
    const Level level(*this);
    auto left = additive();
    for (const char *op : {"=", "<>", "<=", ">=", "<", ">"})
      if (isOp(op)) {
        advance();
        return binary(QLatin1String(op), left, additive());
      }
    return left;
  }

  std::shared_ptr<const Expression> additive() { return leftToRight("+", "-", &Parser::term); }
  std::shared_ptr<const Expression> term() { return leftToRight("*", "/", &Parser::unary); }

  // Operands of the next level joined by either operator, from the left.
  std::shared_ptr<const Expression> leftToRight(const char *op1, const char *op2,
                                                std::shared_ptr<const Expression> (Parser::*operand)()) {
    // Left-associative: 10 - 3 - 2 builds (10 - 3) - 2 and gives 5.
    auto left = (this->*operand)();
    while (isOp(op1) || isOp(op2)) {
      const QString op = m_tok.text;
      advance();
      left = binary(op, left, (this->*operand)());
    }
    return left;
  }

  std::shared_ptr<const Expression> unary() {
    if (isOp("-")) {
      const Level level(*this);
      advance();
      auto e = node(Expression::Kind::Negate);
      e->m_args = {unary()};
      return over(e);
    }
    if (isOp("+")) {
      const Level level(*this);
      advance();
      return unary();
    }
    return primary();
  }

  std::shared_ptr<const Expression> primary() {
    const Token t = m_tok;
    switch (t.type) {
    case Tok::Number: {
      bool ok = false;
      const double d = t.text.toDouble(&ok);
      if (!ok)
        fail(m_text, QStringLiteral("数字“%1”有误").arg(t.text));
      advance();
      auto e = node(Expression::Kind::Number);
      e->m_value = d;
      return e;
    }
    case Tok::String:
    case Tok::Quoted: {
      advance();
      auto e = node(Expression::Kind::String);
      e->m_value = t.text;
      return e;
    }
    case Tok::Ident:
      advance();
      // A name is a call when ( follows, a band field when . follows, with the field a name or
      // either kind of quoted string, and otherwise a variable.
      if (isOp("("))
        return call(t.text);
      if (isOp(".")) {
        advance();
        if (m_tok.type != Tok::Quoted && m_tok.type != Tok::Ident && m_tok.type != Tok::String)
          fail(m_text, QStringLiteral("“%1.”后缺少字段名").arg(t.text));
        auto e = node(Expression::Kind::Field);
        e->m_name = t.text;
        e->m_field = m_tok.text;
        advance();
        return e;
      }
      {
        auto e = node(Expression::Kind::Variable);
        e->m_name = t.text;
        return e;
      }
    case Tok::Op:
      // Round and square brackets both group, each closed by its own kind, so [a+b] parses as
      // (a+b).
      if (isOp("(") || isOp("[")) {
        const bool square = isOp("[");
        advance();
        auto e = comparison();
        expectOp(square ? "]" : ")");
        return e;
      }
      fail(m_text, QStringLiteral("多余的“%1”").arg(t.text));
    case Tok::End:
      break;
    }
    fail(m_text, QStringLiteral("表达式不完整"));
  }

  std::shared_ptr<const Expression> call(const QString &name) {
    // Function names are matched in upper case, so sum and Sum are both SUM; messages show the
    // name as written.
    const QString fn = name.toUpper();
    expectOp("(");
    std::vector<std::shared_ptr<const Expression>> args;
    if (!isOp(")")) {
      args.push_back(comparison());
      while (isOp(",")) {
        advance();
        args.push_back(comparison());
      }
    }
    expectOp(")");
    auto e = node(Expression::Kind::Call);
    e->m_name = fn;
    auto arity = [&](size_t lo, size_t hi) {
      if (args.size() < lo || args.size() > hi)
        fail(m_text, QStringLiteral("函数 %1 的参数个数不对").arg(name));
    };
    // The band of Sum or Count must be a bare name; it is kept on the node and removed from the
    // arguments.
    auto bandArg = [&](const std::shared_ptr<const Expression> &a) {
      if (a->kind() != Expression::Kind::Variable)
        fail(m_text, QStringLiteral("函数 %1 的数据带名有误").arg(name));
      return a->name();
    };
    if (fn == QLatin1String("SUM")) {
      arity(1, 2);
      if (args.size() == 2)
        e->m_band = bandArg(args[1]);
      // Only the summed expression stays an argument; the context evaluates it over rows, and it
      // may not itself hold Sum or Count.
      args.resize(1);
      if (args[0]->m_aggregate)
        fail(m_text, QStringLiteral("函数 %1 的参数中不能再有 Sum 或 Count").arg(name));
      e->m_aggregate = true;
    } else if (fn == QLatin1String("COUNT")) {
      arity(0, 1);
      if (args.size() == 1)
        e->m_band = bandArg(args[0]);
      args.clear();
      e->m_aggregate = true;
    } else if (fn == QLatin1String("CURRTOBIGNUM")) {
      arity(1, 1);
    } else if (fn == QLatin1String("FORMATFLOAT")) {
      arity(2, 2);
    } else if (fn == QLatin1String("IIF")) {
      arity(3, 3);
    } else {
      fail(m_text, QStringLiteral("未知函数 %1").arg(name));
    }
    e->m_args = std::move(args);
    return over(e);
  }

  QString m_text;
  int m_pos = 0;
  int m_level = 0;
  Token m_tok;
};

std::shared_ptr<const Expression> Expression::parse(const QString &text) { return Parser(text).parseAll(); }

// Reports only nesting beyond the limit; other faults are left to show at print time, and text
// without [ is not split at all.
QString nestingError(const QString &memoText) {
  if (!memoText.contains(u'['))
    return QString();
  for (const TextPiece &p : splitMemoText(memoText)) {
    if (!p.isExpression())
      continue;
    try {
      Expression::parse(p.source);
    } catch (const ExpressionTooDeep &e) {
      return e.message();
    } catch (const Error &) {
      // A plain fault shows when the memo prints, with the expression.
    }
  }
  return QString();
}

QVariant Expression::evaluate(EvalContext &context) const {
  switch (m_kind) {
  case Kind::Number:
  case Kind::String:
    return m_value;
  case Kind::Field:
    return context.field(m_name, m_field);
  case Kind::Variable:
    return context.variable(m_name);
  case Kind::Negate:
    return -toNumber(m_args[0]->evaluate(context));
  case Kind::Binary: {
    const QVariant a = m_args[0]->evaluate(context);
    const QVariant b = m_args[1]->evaluate(context);
    const QChar op = m_op[0];
    // + joins display texts when either side is text, so 'No.' + 5 gives No.5; otherwise it adds
    // numbers, with null as 0.
    if (m_op == QLatin1String("+")) {
      if (isText(a) || isText(b))
        return displayText(a) + displayText(b);
      return toNumber(a) + toNumber(b);
    }
    if (m_op == QLatin1String("-"))
      return toNumber(a) - toNumber(b);
    if (m_op == QLatin1String("*"))
      return toNumber(a) * toNumber(b);
    if (m_op == QLatin1String("/")) {
      const double d = toNumber(b);
      return d == 0 ? QVariant() : QVariant(toNumber(a) / d); // nothing rather than a failed print
    }
    int cmp;
    // If either side is text both compare as text ignoring case, so '10' < 9 is true; otherwise as
    // numbers, with null as 0.
    if (isText(a) || isText(b)) {
      cmp = QString::compare(displayText(a), displayText(b), Qt::CaseInsensitive);
    } else {
      const double x = toNumber(a), y = toNumber(b);
      cmp = x < y ? -1 : (x > y ? 1 : 0);
    }
    if (m_op == QLatin1String("="))
      return cmp == 0;
    if (m_op == QLatin1String("<>"))
      return cmp != 0;
    if (m_op == QLatin1String("<="))
      return cmp <= 0;
    if (m_op == QLatin1String(">="))
      return cmp >= 0;
    return op == u'<' ? cmp < 0 : cmp > 0;
  }
  case Kind::Call:
    // Sum hands its unevaluated argument to the context, which decides the rows it runs over and
    // its band.
    if (m_name == QLatin1String("SUM"))
      return context.aggregate(m_name, m_args[0].get(), m_band);
    if (m_name == QLatin1String("COUNT"))
      return context.aggregate(m_name, nullptr, m_band);
    if (m_name == QLatin1String("CURRTOBIGNUM"))
      return CurrToBigNum(toNumber(m_args[0]->evaluate(context)));
    if (m_name == QLatin1String("FORMATFLOAT"))
      return formatFloat(displayText(m_args[0]->evaluate(context)), toNumber(m_args[1]->evaluate(context)));
    // IIF evaluates only the branch it picks.
    if (m_name == QLatin1String("IIF"))
      return truthy(m_args[0]->evaluate(context)) ? m_args[1]->evaluate(context) : m_args[2]->evaluate(context);
    break;
  }
  return QVariant();
}

// Cuts text into literal pieces and bracketed expression sources: "Total: [a.b] yuan" gives
// "Total: ", a.b and " yuan". Inner brackets belong to the outer piece, so [[x]] has the source
// [x].
QList<TextPiece> splitMemoText(const QString &text) {
  QList<TextPiece> out;
  QString literal;
  int i = 0;
  while (i < text.size()) {
    if (text[i] != u'[') {
      literal += text[i++];
      continue;
    }
    // Find the matching bracket; brackets inside quotes do not count.
    int depth = 0, j = i;
    QChar quote;
    for (; j < text.size(); ++j) {
      const QChar c = text[j];
      // Inside quotes only the matching quote counts; a doubled quote closes and reopens, which
      // leaves the state right.
      if (!quote.isNull()) {
        if (c == quote)
          quote = QChar();
      } else if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u'[') {
        ++depth;
      } else if (c == u']' && --depth == 0) {
        break;
      }
    }
    // An unclosed [ or an empty [] stays text and the scan resumes at the next character, so a
    // later bracket can still open an expression.
    if (j >= text.size() || j == i + 1) { // unclosed or empty: plain text
      literal += text[i++];
      continue;
    }
    if (!literal.isEmpty())
      out.append({literal, QString()});
    literal.clear();
    TextPiece piece;
    piece.source = text.mid(i + 1, j - i - 1);
    out.append(piece);
    i = j + 1;
  }
  if (!literal.isEmpty())
    out.append({literal, QString()});
  return out;
}

// Makes text print as written by turning it into one single-quoted string expression with inner
// quotes doubled: a[b]'c becomes ['a[b]''c']; text without [ needs nothing.
QString literalText(const QString &text) {
  if (!text.contains(u'['))
    return text;
  // One string expression: brackets inside quotes are no expression.
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return QStringLiteral("['") + quoted + QStringLiteral("']");
}

QString shownField(const QString &text) {
  if (!text.contains(u'['))
    return {};
  // Results, empty ones included, are cached per text, and the cache is emptied once it holds over
  // 2000.
  static QHash<QString, QString> cache;
  if (auto it = cache.constFind(text); it != cache.constEnd())
    return *it;
  QString field;
  const QList<TextPiece> pieces = splitMemoText(text.trimmed());
  // A field is named only when the whole trimmed text is one bracketed band.field such as
  // [Goods.Name]; text around it or any operation gives none.
  if (pieces.size() == 1 && pieces.first().isExpression()) {
    try {
      const auto e = Expression::parse(pieces.first().source);
      if (e->kind() == Expression::Kind::Field)
        field = e->field();
    } catch (const Error &) {
      // Not an expression that prints; it shows no field.
    }
  }
  if (cache.size() > 2000)
    cache.clear();
  cache.insert(text, field);
  return field;
}

QString expandMemoText(const QString &text, EvalContext &context, const QString &format) {
  if (!text.contains(u'['))
    return text;
  // Parsed trees are shared across all calls through this cache, emptied past 2000 entries; a
  // parse fault is thrown as it is, an evaluation fault is rethrown quoting the source.
  static QHash<QString, std::shared_ptr<const Expression>> cache;
  QString out;
  for (const TextPiece &p : splitMemoText(text)) {
    if (!p.isExpression()) {
      out += p.literal;
      continue;
    }
    auto it = cache.constFind(p.source);
    std::shared_ptr<const Expression> e;
    if (it != cache.constEnd()) {
      e = *it;
    } else {
      e = Expression::parse(p.source);
      if (cache.size() > 2000)
        cache.clear();
      cache.insert(p.source, e);
    }
    QVariant v;
    try {
      v = e->evaluate(context);
    } catch (const Error &err) {
      throw Error(QStringLiteral("报表表达式 [%1] 出错：%2").arg(shortSource(p.source), err.message()));
    }
    // Only numbers take the format; text, booleans and dates always print through displayText, so
    // a format applies to a numeric 3 but not to the text '3'.
    const bool numeric = v.isValid() && !v.isNull() && !isText(v) && v.typeId() != QMetaType::Bool &&
                         v.canConvert<double>() && v.typeId() != QMetaType::QDate &&
                         v.typeId() != QMetaType::QDateTime && v.typeId() != QMetaType::QTime;
    out += (!format.isEmpty() && numeric) ? formatFloat(format, v.toDouble()) : displayText(v);
  }
  return out;
}

} // namespace report
