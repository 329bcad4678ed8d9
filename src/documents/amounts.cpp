#include "documents/amounts.h"
#include "documents/productlookup.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"

#include <QSqlQuery>

namespace amounts {

namespace {

using numtext::floatToStr;

QString numberMessage(Side side, int mode, Field field) {
  const QString kind = mode == 2 ? QStringLiteral("退货")
                                 : side == Side::Purchase ? QStringLiteral("进货") : QStringLiteral("出货");
  return kind + (field == Field::Quantity ? QStringLiteral("数量") : QStringLiteral("单价")) +
         QStringLiteral("输入有误,应为合法的数字值");
}

// A total or paid text that is no number stops the chain where it is read.
struct Unreadable {
  Field field;
};

// One run of the panel's handlers. The setters behave like the form's
// fields: a write runs that field's change handler, and only when the text
// really changes, so the chains end where the form's own would.
class Chain {
public:
  Chain(const Panel &p, Field edited = Field::None) : s(p), edited(edited) {}

  Panel s;
  QString message;
  Field focus = Field::None;
  // The field the user changed (or acted on): a text of it that is no
  // number is told, once, naming it; a bad text elsewhere was told when it
  // was typed, so the chain just stops.
  Field edited;

  QString caption(Field f) const {
    if (f == Field::Total)
      return QStringLiteral("合计");
    if (!isReturn())
      return QStringLiteral("已付金额");
    return purchase() ? QStringLiteral("供货商退还金额") : QStringLiteral("退还客户金额");
  }

  // The number in a total or paid text; stops the chain when there is none.
  double read(const QString &text, Field f) const {
    if (const std::optional<double> v = numtext::tryStrToFloat(text))
      return *v;
    throw Unreadable{f};
  }

  bool isReturn() const { return s.mode == 2; }
  bool purchase() const { return s.side == Side::Purchase; }
  bool hasPartner() const { return !s.partner.trimmed().isEmpty(); }

  void setPrice(const QString &t) {
    if (s.price != t) {
      s.price = t;
      priceChanged();
    }
  }
  void setTotal(const QString &t) {
    if (s.total != t) {
      s.total = t;
      totalChanged();
    }
  }
  void setPaid(const QString &t) {
    if (s.paid != t) {
      s.paid = t;
      paidChanged();
    }
  }

  // The check of quantity or price: an empty field passes.
  bool check(Field field) {
    const QString &t = field == Field::Quantity ? s.quantity : s.price;
    if (t.isEmpty() || numtext::tryStrToFloat(t))
      return true;
    message = numberMessage(s.side, s.mode, field);
    focus = field;
    return false;
  }

  void amountChanged(Field field) {
    if (!check(field))
      return;
    if (s.quantity.isEmpty() || s.price.isEmpty())
      return;
    // The other one of the two holds no number: it was told when typed.
    const std::optional<double> quantity = numtext::tryStrToFloat(s.quantity);
    const std::optional<double> price = numtext::tryStrToFloat(s.price);
    if (!quantity || !price)
      return;
    setTotal(floatToStr(*price * *quantity));
    // A stored line's paid amount was settled by the total's change.
    if (!isReturn() && !s.keptPaid)
      setPaid(s.total);
  }
  void priceChanged() { amountChanged(Field::Price); }
  void quantityChanged() { amountChanged(Field::Quantity); }

  void totalChanged() {
    if (isReturn() && s.zddkqkflag && hasPartner() && !s.keptPaid) {
      debtOffset(s.ljqk);
      s.offsetButton = undoOffsetCaption;
    } else {
      followTotal();
    }
    writeDebtText();
  }

  // The paid amount after a new total: the whole total on a new line; on a
  // stored line what it was paid, lowered only to the total, the rest owed.
  void followTotal() {
    const std::optional<double> total = numtext::tryStrToFloat(s.total);
    if (!s.keptPaid || !total) {
      setPaid(s.total);
      s.owed = QStringLiteral("0");
      return;
    }
    s.paid = keptPaid(s.total, *s.keptPaid)->paid;
    // The owed amount follows also where the paid text stays as it was.
    paidChanged();
  }

  // The user's own paid amount (typed, or given by the offset button) is
  // the one a stored line keeps from now on.
  void keepTypedPaid() {
    if (s.keptPaid)
      if (const std::optional<double> v = numtext::tryStrToFloat(s.paid))
        s.keptPaid = *v;
  }

  void paidChanged() {
    if (!s.total.isEmpty() && !s.paid.isEmpty()) {
      // The total first: a paid text copied from a bad total is the total's fault.
      const double total = read(s.total, Field::Total);
      const double owed = numtext::owedAmount(total, read(s.paid, Field::Paid));
      s.owed = owed > 0 ? floatToStr(owed) : QStringLiteral("0");
    }
    writeDebtText();
  }

  void writeDebtText() {
    if (hasPartner())
      showDebt();
    else
      s.debtText.clear();
  }

  void debtOffset(double debt) {
    if (s.total.trimmed().isEmpty())
      setTotal(QStringLiteral("0"));
    if (debt > 0) {
      const double total = numtext::round6(read(s.total, Field::Total));
      setPaid(total > numtext::round6(debt) ? floatToStr(total - debt) : QStringLiteral("0"));
    } else {
      // Nothing owed, or paid in advance: no offset.
      setPaid(s.total);
    }
    const double offsetTotal = read(s.total, Field::Total);
    s.owed = floatToStr(offsetTotal - read(s.paid, Field::Paid));
  }

  QString owedText() const {
    const QString o = s.owed.trimmed();
    return o.isEmpty() ? QStringLiteral("0") : o;
  }

  void showDebt() {
    s.partnerRed = true;
    const QString owed = owedText();
    s.ljqk = numtext::round6(s.ljqk);
    const QString amount = floatToStr(s.yyqk);
    QString first, second;
    if (purchase() && isReturn()) {
      first = QStringLiteral("本单退货抵扣欠款:");
      second = QStringLiteral("该供货商原有欠款：");
    } else if (purchase()) {
      first = QStringLiteral("本单欠款:");
      second = QStringLiteral("该供货商原有欠款:");
    } else if (isReturn()) {
      first = QStringLiteral("本单退货抵扣欠款：");
      second = QStringLiteral("该客户原有欠款：");
    } else {
      first = QStringLiteral("本单欠款:");
      second = QStringLiteral("该客户原有欠款:");
    }
    s.debtText = owed != QStringLiteral("0") ? first + owed + QLatin1Char('\n') + second + amount : second + amount;
    s.offsetVisible = isReturn();
  }

  void showDebtAfterLoad(double loadedOwed) {
    s.partnerRed = true;
    const QString owed = owedText();
    s.ljqk = numtext::round6(s.ljqk);
    const double amount = s.ljqk + numtext::round6(loadedOwed);
    // A row with a negative owed amount is a return that set off debt.
    const bool offsetRow = loadedOwed < 0;
    QString first, second;
    if (offsetRow) {
      first = purchase() ? QStringLiteral("本单退货抵扣欠款:") : QStringLiteral("本单退货抵扣欠款：");
      second = purchase() ? QStringLiteral("该供货商累计欠款：") : QStringLiteral("该客户累计欠款：");
    } else {
      first = QStringLiteral("本单欠款:");
      second = purchase() ? QStringLiteral("该供货商累计欠款:") : QStringLiteral("该客户累计欠款:");
    }
    second += floatToStr(amount);
    s.debtText = owed != QStringLiteral("0") ? first + owed + QLatin1Char('\n') + second : second;
    s.offsetVisible = offsetRow;
    s.yyqk = amount;
  }

  // Fills a result; an Error thrown by fn (a number that cannot be read, a
  // failed statement) stops the chain where it stood.
  template <typename R, typename F> R run(F fn) {
    R r;
    try {
      fn();
    } catch (const Unreadable &u) {
      if (u.field == edited)
        r.error = numtext::notANumberText(caption(u.field));
    } catch (const Error &e) {
      r.error = e.message();
    }
    r.panel = s;
    r.message = message;
    r.focus = focus;
    return r;
  }
};

Result checkOnly(const Panel &p, Field field) {
  Chain c(p);
  c.check(field);
  return c.run<Result>([] {});
}

} // namespace

std::optional<Kept> keptPaid(const QString &total, double kept) {
  const std::optional<double> t = numtext::tryStrToFloat(total);
  if (!t)
    return std::nullopt;
  Kept k;
  k.paid = numtext::owedAmount(*t, kept) > 0 ? floatToStr(kept) : total;
  const double owed = numtext::owedAmount(*t, numtext::strToFloat(k.paid));
  k.owed = owed > 0 ? floatToStr(owed) : QStringLiteral("0");
  return k;
}

Result quantityChanged(const Panel &p) {
  Chain c(p);
  return c.run<Result>([&] { c.quantityChanged(); });
}

Result priceChanged(const Panel &p) {
  Chain c(p);
  return c.run<Result>([&] { c.priceChanged(); });
}

Result quantityExit(const Panel &p) { return checkOnly(p, Field::Quantity); }
Result priceExit(const Panel &p) { return checkOnly(p, Field::Price); }
Result totalEnter(const Panel &p) { return checkOnly(p, Field::Price); }

Result totalChanged(const Panel &p) {
  Chain c(p, Field::Total);
  return c.run<Result>([&] { c.totalChanged(); });
}

Result paidChanged(const Panel &p) {
  Chain c(p, Field::Paid);
  return c.run<Result>([&] {
    c.keepTypedPaid();
    c.paidChanged();
  });
}

Result offsetClicked(const Panel &p) {
  // The button sets the total off: a total that is no number is told.
  Chain c(p, Field::Total);
  return c.run<Result>([&] {
    if (c.s.offsetButton == offsetCaption) {
      c.debtOffset(c.s.ljqk);
      c.s.offsetButton = undoOffsetCaption;
    } else {
      c.setPaid(c.s.total);
      c.s.owed = QStringLiteral("0");
      c.s.offsetButton = offsetCaption;
    }
    c.keepTypedPaid();
  });
}

Result debtOffset(const Panel &p, double debt) {
  Chain c(p);
  return c.run<Result>([&] { c.debtOffset(debt); });
}

Result showDebt(const Panel &p) {
  Chain c(p);
  return c.run<Result>([&] { c.showDebt(); });
}

Result showDebtAfterLoad(const Panel &p, double loadedOwed) {
  Chain c(p);
  return c.run<Result>([&] { c.showDebtAfterLoad(loadedOwed); });
}

PartnerResult partnerChanged(const Panel &p, bool inputFlag, const LastPrice &lastPrice) {
  Chain c(p);
  std::optional<QStringList> items;
  auto dropDown = PartnerResult::DropDown::Keep;
  bool fillFlag = false;
  PartnerResult r = c.run<PartnerResult>([&] {
    const QString text = p.partner.trimmed();
    bool known = true;
    if (inputFlag) {
      const QStringList rows = partnerMatches(p.side, text);
      if (rows.isEmpty()) {
        // No such partner: the price stays. Its debt is its own, read below;
        // the previous partner's must not stay behind to offset its return.
        known = false;
        dropDown = PartnerResult::DropDown::Close;
        fillFlag = true;
      } else {
        items = rows;
        if (rows.contains(text, Qt::CaseSensitive)) {
          dropDown = PartnerResult::DropDown::Close;
          fillFlag = true;
        } else if (text.isEmpty()) {
          dropDown = PartnerResult::DropDown::Close;
        } else {
          dropDown = PartnerResult::DropDown::Open;
          fillFlag = true;
        }
      }
    }
    if (lastPrice && known)
      if (const std::optional<double> price = lastPrice(text))
        c.setPrice(productlookup::priceText(price));

    c.s.partnerRed = false;
    c.s.ljqk = 0;
    c.s.debtText.clear();
    if (text.isEmpty())
      return;
    const double debt = partnerDebt(p.side, text);
    c.s.ljqk = c.s.yyqk = debt;
    if (debt != 0) {
      c.s.debtText = partnerDebtCaption(p.side) + floatToStr(debt);
      if (c.isReturn()) {
        c.s.offsetVisible = true;
        if (c.s.zddkqkflag && !c.s.keptPaid) {
          c.debtOffset(debt);
          c.s.offsetButton = undoOffsetCaption;
        }
      }
    } else if (c.isReturn()) {
      // The paid copy may write a debt text of its own and show the button;
      // a partner without debt ends with neither.
      if (c.s.keptPaid)
        c.followTotal();
      else
        c.setPaid(c.s.total);
      c.s.debtText.clear();
      c.s.offsetVisible = false;
    }
  });
  r.items = items;
  r.dropDown = dropDown;
  r.fillFlag = fillFlag;
  return r;
}

double partnerDebt(Side side, const QString &partner, std::optional<qint64> exceptId) {
  // Read on every change of an entry panel: only the owed lines' own small
  // index is read (lines owing nothing add nothing).
  QString sql = side == Side::Purchase
                    ? QStringLiteral("SELECT round_half_even(sum(欠款金额), 4) FROM yprk WHERE 供货商 = ? AND 欠款金额 <> 0")
                    : QStringLiteral("SELECT round_half_even(sum(欠款金额), 4) FROM ypck WHERE 客户 = ? AND 欠款金额 <> 0");
  QVariantList binds{partner.trimmed()};
  if (exceptId) {
    sql += QStringLiteral(" AND ID <> ?");
    binds << *exceptId;
  }
  const QVariant v = db::scalar(sql, binds);
  return v.isNull() ? 0.0 : v.toDouble();
}

QString partnerDebtCaption(Side side) {
  return side == Side::Purchase ? QStringLiteral("该供货商欠款:") : QStringLiteral("该客户欠款:");
}

namespace {

QString peotype(Side side) { return side == Side::Purchase ? QStringLiteral("2") : QStringLiteral("1"); }

QStringList names(QSqlQuery q) {
  QStringList out;
  while (db::next(q))
    out << q.value(0).toString();
  return out;
}

} // namespace

QStringList partnerList(Side side) {
  return names(db::exec(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = ? ORDER BY Peocode COLLATE pinyin, PeoId"),
                        {peotype(side)}));
}

QStringList partnerMatches(Side side, const QString &text) {
  return names(db::exec(QStringLiteral("SELECT Peocode FROM KhGHS WHERE Peotype = ? AND Peocode LIKE ? ESCAPE '\\' "
                                       "ORDER BY Peocode COLLATE pinyin, PeoId"),
                        {peotype(side), db::containsPattern(text.trimmed())}));
}

QuickAdd quickAdd(Side side) {
  if (side == Side::Purchase)
    return {QStringLiteral("新添供货商"), 2, QStringLiteral("供货商")};
  return {QStringLiteral("新添客户"), 1, QStringLiteral("客户")};
}

} // namespace amounts
