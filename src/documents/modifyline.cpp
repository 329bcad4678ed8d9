#include "documents/modifyline.h"
#include "platform/dberror.h"

#include "documents/amounts.h"
#include "documents/productlookup.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/rowchanges.h"

#include <QSqlQuery>
#include <cmath>
#include <exception>

namespace modifyline {

using addline::Context;
using addline::Entry;
using addline::Field;
using addline::Result;

namespace {

Result refusal(const Result &base, const QString &message, Result::Box box = Result::Box::Info) {
  Result fail = base;
  fail.kind = Result::Kind::Refused;
  fail.box = box;
  fail.message = message;
  return fail;
}

const QString kFailed = QStringLiteral("数据处理失败！");

// The line was deleted after it was loaded.
struct LineGone : std::exception {};

// The partner row and the new values of the line, both or neither.
qint64 store(qint64 id, const Entry &e, const Context &ctx) {
  const QVariantList values = addline::storedValues(e, ctx);
  const QStringList columns = addline::storedColumns(ctx.side);
  QStringList sets;
  for (const QString &c : columns)
    sets << c + QStringLiteral(" = ?");
  db::Transaction tx;
  const qint64 partnerId = addline::addPartnerIfNew(ctx.side, e.partner);
  QSqlQuery q = db::exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?")
                             .arg(addline::columnsOf(ctx.side).table, sets.join(QStringLiteral(", "))),
                         QVariantList(values) << id);
  // Deleted since it was loaded: nothing to write over (and no new partner).
  if (q.numRowsAffected() != 1)
    throw LineGone();
  tx.commit();
  return partnerId;
}

// What the line keeps of its stored paid amount at the entry's total, as
// the panel shows it (amounts::keptPaid); the user's own paid amount stands.
void keepStoredPaid(Entry &e, const Line &line) {
  if (e.paidChosen)
    return;
  if (const std::optional<amounts::Kept> k = amounts::keptPaid(e.total, std::fabs(line.paid))) {
    e.paid = k->paid;
    e.owed = k->owed;
  }
}

Result checkAndStore(qint64 id, const Entry &entry, const Context &ctx) {
  Entry e = entry;
  const bool purchase = ctx.side == Side::Purchase;
  const bool returning = ctx.mode == 2;
  Result r;

  // A return line clicked in the combined list: returns are changed on the
  // return screen.
  if (!returning && e.quantityCaption == QStringLiteral("退货数量")) {
    r.kind = Result::Kind::AskReturnMode;
    r.message = purchase ? QStringLiteral("修改采购退货记录需到\"采购退货\"界面操作,是否要进入采购退货界面？！")
                         : QStringLiteral("修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！");
    return r;
  }

  if (std::optional<Result> fail = addline::checkFields(e, ctx, r))
    return *fail;
  const double qty = *numtext::tryStrToFloat(e.quantity);

  const std::optional<Line> line = readLine(ctx.side, id);
  if (!line) {
    r.gone = true;
    return refusal(r, rowchanges::goneText());
  }
  keepStoredPaid(e, *line);

  // The line's own offset is part of the partner's debt already: it may be
  // set off again, plus what the partner still owes.
  if (returning) {
    r.yyqk = numtext::round6(amounts::partnerDebt(ctx.side, e.partner.trimmed()));
    const double allowed = std::abs(numtext::round6(line->owed)) + *r.yyqk;
    const std::optional<double> owed = numtext::tryStrToFloat(e.owed);
    if (!owed)
      return refusal(r, addline::offsetCaption() + QStringLiteral("输入有误,应为数字！"));
    if (std::abs(numtext::round6(*owed)) > std::abs(allowed)) {
      const std::optional<double> total = numtext::tryStrToFloat(e.total);
      if (!total)
        return refusal(r, QStringLiteral("合计输入有误,应为数字！"));
      r.paid = numtext::floatToStr(numtext::round6(*total) - allowed);
      return refusal(r, addline::offsetRefusal(ctx.side, e.owed.trimmed(), allowed));
    }
  }

  // The stock rule of the add, with the line's own quantity given back --
  // only when it is of the same product, so moving a line to another
  // product cannot take out more than that product has.
  if (ctx.fkcflag && purchase == returning) {
    QString kc = productlookup::stockText(e.code, e.spec);
    if (kc.isEmpty())
      kc = QStringLiteral("0");
    const bool sameProduct = line->code.trimmed().compare(e.code.trimmed(), Qt::CaseInsensitive) == 0 &&
                             line->spec.trimmed().compare(e.spec.trimmed(), Qt::CaseInsensitive) == 0;
    // A sale's stored quantity, a purchase return's quantity as a positive number.
    const double q0 = sameProduct ? (purchase ? -line->quantity : line->quantity) : 0.0;
    if (qty > numtext::strToFloat(kc) + q0)
      return refusal(r, QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
  }

  if (std::optional<Result> fail = addline::checkTotals(e, ctx, r))
    return *fail;
  // A total the checks filled in keeps the stored paid amount as well.
  keepStoredPaid(e, *line);

  // A purchase code names one product. The line itself does not count
  // while it is the only line of its code.
  if (purchase) {
    QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称 FROM yprk WHERE 商品编码 = ? ORDER BY ID LIMIT 2"),
                           {e.code.trimmed()});
    QString cls, name;
    int rows = 0;
    while (db::next(q)) {
      if (rows++ == 0) {
        cls = q.value(0).toString().trimmed();
        name = q.value(1).toString().trimmed();
      }
    }
    const bool check = rows >= 2 || (rows == 1 && line->code.trimmed() != e.code.trimmed());
    if (check && (cls != e.productClass.trimmed() || name != e.product.trimmed())) {
      r.clearCode = true;
      return refusal(r, QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可"),
                     Result::Box::Plain);
    }
  }

  if (std::optional<Result> fail = addline::checkLengths(e, ctx, r))
    return *fail;

  Result ok = r;
  try {
    ok.partnerId = store(id, e, ctx);
  } catch (const LineGone &) {
    r.gone = true;
    return refusal(r, rowchanges::goneText());
  } catch (const std::exception &err) {
    return refusal(r, dberror::failure(kFailed, err));
  }
  ok.kind = Result::Kind::Stored;
  ok.message = QStringLiteral("修改成功！");
  ok.lineId = id;
  return ok;
}

} // namespace

std::optional<Line> readLine(Side side, qint64 id) {
  const addline::Columns c = addline::columnsOf(side);
  QSqlQuery q = db::exec(
      QStringLiteral("SELECT 商品编码, 商品规格, %1, 已付金额, 欠款金额 FROM %2 WHERE ID = ?").arg(c.qtyCol, c.table),
      {id});
  if (!db::next(q))
    return std::nullopt;
  return Line{id, q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
              q.value(4).toDouble()};
}

Result modify(qint64 id, const Entry &entry, const Context &ctx) {
  try {
    return checkAndStore(id, entry, ctx);
  } catch (const Error &err) { // a look-up or a number read before the store
    Result r;
    r.box = Result::Box::Error;
    r.message = err.message();
    return r;
  }
}

QString deleteQuestion(int count) {
  if (count > 1)
    return QStringLiteral("您确定要删除选中的这") + QString::number(count) + QStringLiteral("条记录吗？！");
  return QStringLiteral("您确定要删除这条记录吗？！");
}

QString deletedText(Side side) {
  return side == Side::Purchase ? QStringLiteral("删除入库记录成功！") : QStringLiteral("删除出库记录成功！");
}

int deleteLines(Side side, const QVariantList &ids) {
  return db::execEach(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(addline::columnsOf(side).table), ids);
}

QStringList salesQueryCustomers() {
  QSqlQuery q = db::exec(QStringLiteral("SELECT 客户 FROM (SELECT Peocode AS 客户 FROM KhGHS WHERE Peotype = '1' "
                                        "UNION SELECT 客户 FROM ypck GROUP BY 客户) ORDER BY 客户 COLLATE pinyin"));
  QStringList out;
  while (db::next(q))
    out << q.value(0).toString();
  return out;
}

} // namespace modifyline
