#include "documents/addline.h"
#include "platform/dberror.h"

#include "core/schema.h"
#include "documents/amounts.h"
#include "documents/productlookup.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"

#include <QSqlQuery>
#include <cmath>
#include <exception>

namespace addline {

namespace {

std::function<void()> &storeHook() {
  static std::function<void()> hook;
  return hook;
}

// Table and column names and the words of the messages for one side and mode.
struct Words : Columns {
  bool purchase;
  bool returning;
  QString trade;       // 出货 / 进货 / 退货: the word of the date, quantity and price messages
  QString partnerName; // 客户 / 供货商
  QString clerkName;   // 出货人 / 进货人 / 退货人
};

Words wordsOf(const Context &ctx) {
  Words w;
  static_cast<Columns &>(w) = columnsOf(ctx.side);
  w.purchase = ctx.side == Side::Purchase;
  w.returning = ctx.mode == 2;
  w.trade = w.purchase ? QStringLiteral("进货") : QStringLiteral("出货");
  w.partnerName = w.partnerCol;
  if (w.returning)
    w.trade = QStringLiteral("退货");
  w.clerkName = w.trade + QStringLiteral("人");
  return w;
}

// A negated amount without a negative zero.
double negated(double x) { return x == 0 ? 0.0 : -x; }

Result refusal(const Result &base, const QString &message, Field focus = Field::None,
               Result::Box box = Result::Box::Info) {
  Result fail = base;
  fail.kind = Result::Kind::Refused;
  fail.box = box;
  fail.message = message;
  fail.focus = focus;
  return fail;
}

struct LengthRule {
  const QString *value;
  QString column;
  QString caption;
  Field field;
};

struct Stored {
  qint64 lineId = 0;
  qint64 partnerId = 0;
  double debt = 0; // the partner's debt with the new line
};

// The new partner row and the line, both or neither.
Stored store(const Entry &e, const Context &ctx, const Words &w) {
  const QVariantList values = storedValues(e, ctx);
  Stored s;
  db::Transaction tx;
  s.partnerId = addPartnerIfNew(ctx.side, e.partner);
  if (storeHook())
    storeHook()();
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(w.table, storedColumns(ctx.side).join(QStringLiteral(", ")));
  s.lineId = db::exec(sql, values).lastInsertId().toLongLong();
  // The partner's debt with this line, as the file holds it: a debt kept on
  // the panel misses whatever changed it since it was read.
  s.debt = numtext::round6(amounts::partnerDebt(ctx.side, e.partner.trimmed()));
  tx.commit();
  return s;
}

Result checkAndStore(const Entry &entry, const Context &ctx) {
  Entry e = entry;
  const Words w = wordsOf(ctx);
  // r collects what the rules changed so far (debt read, panel texts); every
  // refusal carries it.
  Result r;
  // Return captions left on the trade screen: the user means a return.
  if (!w.returning && e.quantityCaption == QStringLiteral("退货数量")) {
    r.kind = Result::Kind::AskReturnMode;
    r.message = w.purchase ? QStringLiteral("增加采购退货记录需在\"采购退货\"界面操作,是否进入\"采购退货\"界面？！")
                           : QStringLiteral("增加销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！");
    return r;
  }

  if (std::optional<Result> fail = checkFields(e, ctx, r))
    return *fail;
  const double qty = *numtext::tryStrToFloat(e.quantity);

  // A return may set off at most what the partner owes; a larger offset is
  // turned into money paid back.
  if (w.returning) {
    r.yyqk = numtext::round6(amounts::partnerDebt(ctx.side, e.partner.trimmed()));
    const std::optional<double> owed = numtext::tryStrToFloat(e.owed);
    if (!owed)
      return refusal(r, offsetCaption() + QStringLiteral("输入有误,应为数字！"));
    if (std::abs(numtext::round6(*owed)) > std::abs(*r.yyqk)) {
      const std::optional<double> total = numtext::tryStrToFloat(e.total);
      if (!total)
        return refusal(r, QStringLiteral("合计输入有误,应为数字！"), Field::Total);
      r.paid = numtext::floatToStr(numtext::round6(*total) - *r.yyqk);
      return refusal(r, offsetRefusal(ctx.side, e.owed.trimmed(), *r.yyqk));
    }
  }

  // Selling, or giving goods back to the supplier, takes them out of stock.
  // The stock is read now, for the code and specification being saved, not
  // taken from the panel's label, which may still show an earlier product.
  if (ctx.fkcflag && w.purchase == w.returning) {
    const QString kc = productlookup::stockText(e.code, e.spec);
    const QString verb = w.purchase ? QStringLiteral("采购退货") : QStringLiteral("销售出货");
    const std::optional<double> stock = numtext::tryStrToFloat(kc);
    if (!stock || *stock <= 0)
      return refusal(r, QStringLiteral("该商品库存数为") + kc + QStringLiteral(",不能") + verb);
    if (qty > *stock)
      return refusal(r, QStringLiteral("您录入的") + (w.purchase ? QStringLiteral("采购退货") : QStringLiteral("出货")) +
                            QStringLiteral("数量") + e.quantity.trimmed() + QStringLiteral("大于该商品现有库存数") + kc +
                            QStringLiteral("，不能") + verb);
  }

  if (ctx.ggyhright && e.clerk.trimmed() != ctx.dqyhm) {
    const QString clerk = w.purchase ? QStringLiteral("进货人") : QStringLiteral("出货人");
    return refusal(r, QStringLiteral("您已设置了\"不允许更改") + clerk + QStringLiteral("的名称\"的权限，仅允许增加") +
                          clerk + QStringLiteral("为:") + ctx.dqyhm + QStringLiteral("的记录"));
  }

  if (std::optional<Result> fail = checkTotals(e, ctx, r))
    return *fail;

  // A purchase code names one product: class and name must be those of the
  // first purchase line that used the code.
  if (w.purchase) {
    QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称 FROM yprk WHERE 商品编码 = ? ORDER BY ID LIMIT 1"),
                           {e.code.trimmed()});
    if (db::next(q) && (q.value(0).toString().trimmed() != e.productClass.trimmed() ||
                     q.value(1).toString().trimmed() != e.product.trimmed())) {
      r.clearCode = true;
      return refusal(r, QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可"), Field::None,
                     Result::Box::Plain);
    }
  }

  if (std::optional<Result> fail = checkLengths(e, ctx, r))
    return *fail;

  Stored s;
  try {
    s = store(e, ctx, w);
  } catch (const std::exception &err) {
    return refusal(r, dberror::failure(QStringLiteral("数据处理失败！"), err));
  }

  const double ljqk = s.debt;

  Result ok = r;
  ok.kind = Result::Kind::Stored;
  ok.message = w.returning ? QStringLiteral("退货登记成功！")
                           : (w.purchase ? QStringLiteral("进货登记成功！") : QStringLiteral("出货登记成功！"));
  ok.ljqk = ljqk;
  ok.yyqk = ljqk;
  ok.lineId = s.lineId;
  ok.partnerId = s.partnerId;
  return ok;
}

} // namespace

void setStoreHook(std::function<void()> hook) { storeHook() = std::move(hook); }

Result add(const Entry &entry, const Context &ctx) {
  try {
    return checkAndStore(entry, ctx);
  } catch (const Error &err) { // a look-up before the store failed
    Result r;
    r.box = Result::Box::Error;
    r.message = err.message();
    return r;
  }
}


// --- shared steps ------------------------------------------------------------------

const Columns &columnsOf(Side side) { return sideColumns(side); }

QStringList storedColumns(Side side) {
  const Columns c = columnsOf(side);
  return {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("商品编码"),
          c.priceCol,                 c.qtyCol,                   QStringLiteral("合计"),     QStringLiteral("已付金额"),
          QStringLiteral("欠款金额"), c.clerkCol,                 c.dateCol,                  c.partnerCol,
          QStringLiteral("备注")};
}

QVariantList storedValues(const Entry &e, const Context &ctx) {
  const bool returning = ctx.mode == 2;
  const double price = numtext::strToFloat(e.price.trimmed());
  const double qty = numtext::strToFloat(e.quantity.trimmed());
  const double total = numtext::strToFloat(e.total);
  const double paid = numtext::strToFloat(e.paid);
  const double owed = numtext::strToFloat(e.owed);
  QDate date = numtext::parseDate(e.date);
  if (!date.isValid())
    throw Error(QStringLiteral("“%1”不是合法的日期").arg(e.date));
  if (ctx.side == Side::Sales && ctx.ggrqright)
    date = ctx.today;
  // A return is stored with quantity and amounts negated; the price stays positive.
  auto signedAmount = [returning](double x) { return returning ? negated(x) : x; };
  return {e.productClass.trimmed(), e.product.trimmed(), e.spec.trimmed(), e.code.trimmed(), price,
          signedAmount(qty),        signedAmount(total), signedAmount(paid), signedAmount(owed), e.clerk.trimmed(),
          numtext::dateText(date),  e.partner.trimmed(), e.note};
}

qint64 addPartnerIfNew(Side side, const QString &name) {
  // A partner name new to its kind becomes a partner of that kind (a name
  // known only as a supplier still becomes a customer).
  const QString partner = name.trimmed();
  if (partner.isEmpty())
    return 0;
  const QString peotype = columnsOf(side).peotype;
  const QVariant known =
      db::scalar(QStringLiteral("SELECT PeoId FROM KhGHS WHERE Peocode = ? AND Peotype = ? LIMIT 1"), {partner, peotype});
  if (known.isValid())
    return 0;
  return db::exec(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype) VALUES (?, ?)"), {partner, peotype})
      .lastInsertId()
      .toLongLong();
}

QString paidCaptionOf(const Context &ctx) {
  if (ctx.mode != 2)
    return QStringLiteral("已付金额");
  return ctx.side == Side::Purchase ? QStringLiteral("供货商退还金额") : QStringLiteral("退还客户金额");
}

QString offsetCaption() { return QStringLiteral("抵扣欠款"); }

QString offsetRefusal(Side side, const QString &owedText, double allowed) {
  return QStringLiteral("此记录的欠款金额(抵扣欠款)") + owedText +
         (side == Side::Purchase ? QStringLiteral("大于该供货商的累计欠款金额") : QStringLiteral("大于该客户的累计欠款金额")) +
         numtext::floatToStr(allowed) + QStringLiteral("，系统将自动产生正确的欠款金额");
}

QString codeHint() { return QStringLiteral("直接输入已登记的商品编码"); }

std::optional<Result> checkFields(const Entry &e, const Context &ctx, const Result &base) {
  const Words w = wordsOf(ctx);
  // The code list's hint picked and left is no code.
  const QString code = e.code.trimmed();
  const bool noCode = code.isEmpty() || code == codeHint();
  if (w.purchase) {
    if (e.productClass.trimmed().isEmpty())
      return refusal(base, QStringLiteral("商品大类不能为空！"));
    if (e.product.trimmed().isEmpty())
      return refusal(base, QStringLiteral("商品名称不能为空！"));
    if (noCode)
      return refusal(base, QStringLiteral("商品编码不能为空！"));
  } else {
    if (noCode)
      return refusal(base, QStringLiteral("商品编码不能为空！"));
    if (e.productClass.trimmed().isEmpty())
      return refusal(base, QStringLiteral("您输入的商品编码不存在，请重新输入"));
  }
  if (e.date.trimmed().isEmpty())
    return refusal(base, w.trade + QStringLiteral("日期不能为空！"));
  if (e.quantity.trimmed().isEmpty())
    return refusal(base, w.trade + QStringLiteral("数量不能为空！"));
  if (e.price.trimmed().isEmpty())
    return refusal(base, w.trade + QStringLiteral("单价不能为空！"));
  if (!numtext::tryStrToFloat(e.price))
    return refusal(base, w.trade + QStringLiteral("单价输入有误,应为数字！"));
  if (!numtext::tryStrToFloat(e.quantity))
    return refusal(base, w.trade + QStringLiteral("数量输入有误,应为数字！"));
  // Beyond the range the lists and statistics add up exactly (a barcode
  // scanned into the quantity, say), nothing is stored.
  const double qty = *numtext::tryStrToFloat(e.quantity), price = *numtext::tryStrToFloat(e.price);
  if (!numtext::withinEntryRange(qty))
    return refusal(base, numtext::outOfRangeText(w.trade + QStringLiteral("数量")), Field::Quantity);
  if (!numtext::withinEntryRange(price))
    return refusal(base, numtext::outOfRangeText(w.trade + QStringLiteral("单价")), Field::Price);
  if (!numtext::withinEntryRange(price * qty))
    return refusal(base,
                   numtext::outOfRangeText(QStringLiteral("合计(%1单价×%1数量)").arg(w.trade)),
                   Field::Quantity);
  // A pasted minus sign: the field that holds it is named (a return, too,
  // is typed as positive quantities; the store negates them).
  if (qty < 0)
    return refusal(base, w.trade + QStringLiteral("数量不能小于0，请重新输入"), Field::Quantity);
  if (price < 0)
    return refusal(base, w.trade + QStringLiteral("单价不能小于0，请重新输入"), Field::Price);
  return std::nullopt;
}

std::optional<Result> checkTotals(Entry &e, const Context &ctx, Result &r) {
  const bool returning = ctx.mode == 2;
  if (e.total.trimmed().isEmpty()) {
    e.total = numtext::totalText(e.price, e.quantity);
    r.total = e.total;
    if (ctx.totalWritten) {
      const QString paidBefore = e.paid;
      ctx.totalWritten(e);
      if (e.paid != paidBefore)
        r.paid = e.paid;
    }
  }
  if (!returning && e.paid.isEmpty()) {
    if (e.owed == QLatin1String("0")) {
      e.paid = e.total;
      r.paid = e.paid;
    } else if (e.paid.trimmed().isEmpty()) {
      return refusal(r, QStringLiteral("已付金额不能为空！"));
    }
  }
  const std::optional<double> total = numtext::tryStrToFloat(e.total);
  if (!total)
    return refusal(r, QStringLiteral("合计输入有误,应为数字！"));
  if (!numtext::withinEntryRange(*total))
    return refusal(r, numtext::outOfRangeText(QStringLiteral("合计")), Field::Total);
  if (*total < 0)
    return refusal(r, QStringLiteral("合计不能小于0，请重新输入"), Field::Total);
  const QString paidCaption = paidCaptionOf(ctx);
  const std::optional<double> read = numtext::tryStrToFloat(e.paid);
  if (!read)
    return refusal(r, paidCaption + QStringLiteral("输入有误,应为数字！"), returning ? Field::Paid : Field::None);
  const double paid = *read;
  if (!numtext::withinEntryRange(paid))
    return refusal(r, numtext::outOfRangeText(paidCaption), Field::Paid);
  // A pasted minus sign would store a debt larger than the total. (Returns
  // are typed as positive amounts too; the store negates them.)
  if (paid < 0)
    return refusal(r, paidCaption + QStringLiteral("不能小于0，请重新输入"), Field::Paid);
  if (const std::optional<double> owed = numtext::tryStrToFloat(e.owed); owed && !numtext::withinEntryRange(*owed))
    return refusal(r, numtext::outOfRangeText(QStringLiteral("欠款金额")), Field::Paid);
  if (paid > *total)
    return refusal(r, QStringLiteral("已付金额大于合计，请重新输入"), Field::Paid);
  return std::nullopt;
}

std::optional<Result> checkLengths(const Entry &e, const Context &ctx, const Result &base) {
  // The file does not enforce the sizes, so they are kept here.
  const Words w = wordsOf(ctx);
  const QString cls = e.productClass.trimmed(), name = e.product.trimmed(), spec = e.spec.trimmed(),
                code = e.code.trimmed(), partner = e.partner.trimmed(), clerk = e.clerk.trimmed();
  const LengthRule rules[] = {
      {&cls, QStringLiteral("商品大类"), QStringLiteral("商品大类"), Field::ProductClass},
      {&name, QStringLiteral("商品名称"), QStringLiteral("商品名称"), Field::Product},
      {&spec, QStringLiteral("商品规格"), QStringLiteral("商品规格"), Field::Spec},
      {&code, QStringLiteral("商品编码"), QStringLiteral("商品编码"), Field::Code},
      {&partner, w.partnerCol, w.partnerName, Field::Partner},
      {&clerk, w.clerkCol, w.clerkName, Field::Clerk},
      {&e.note, QStringLiteral("备注"), QStringLiteral("备注"), Field::Note},
  };
  for (const LengthRule &rule : rules) {
    const int size = schema::textSize(w.table, rule.column);
    if (size > 0 && rule.value->size() > size)
      return refusal(base, schema::tooLongText(rule.caption, size), rule.field);
  }
  return std::nullopt;
}

} // namespace addline
