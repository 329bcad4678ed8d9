// The checkout of a batch document: its amounts checked, the stock
// checked again, and every line stored in one transaction.
#include "documents/batchdoc.h"
#include "documents/batchdocsteps.h"

#include "platform/dbconn.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace batchdoc {

using namespace detail;

// --- checkout ------------------------------------------------------------------------

std::optional<Checkout> Document::checkAmounts(const CheckoutInput &in, double &total, double &paid) const {
  // Returns a Checkout that stops the save (a refusal or a question) or nullopt to go on, and
  // fills total and paid as it goes. Both texts are checked for being numbers before range and
  // sign are checked.
  const Kind &k = kind();
  // In return mode the paid field holds the amount paid back, so the messages name it that way.
  const QString paidCaption = returning() ? (k.side == Side::Purchase ? QStringLiteral("供货商退还金额")
                                                                     : QStringLiteral("退还给客户金额"))
                                          : QStringLiteral("已付金额");
  const std::optional<double> totalValue = numtext::tryStrToFloat(in.total);
  if (!totalValue)
    return checkoutRefusal(QStringLiteral("总金额输入有误,应为数字！"));
  const std::optional<double> paidValue = numtext::tryStrToFloat(in.paid);
  if (!paidValue)
    return checkoutRefusal(paidCaption + QStringLiteral("输入有误,应为数字！"));
  total = *totalValue;
  paid = *paidValue;
  // The total is checked before the paid amount, and range before sign, so only the first failure
  // is reported.
  for (const auto &[caption, v] : {std::pair{QStringLiteral("总金额"), total}, std::pair{paidCaption, paid}}) {
    if (const QString m = rangeRefusal(caption, v); !m.isEmpty())
      return checkoutRefusal(m);
    if (v < 0)
      return checkoutRefusal(caption + QStringLiteral("不能为负数，请重新录入"));
  }
  // Compared in whole ten-thousandths, so a difference below that resolution is not refused.
  if (units(paid) > units(total))
    return checkoutRefusal(QStringLiteral("您录入的已付金额") + in.paid + QStringLiteral("大于总金额") + in.total +
                           QStringLiteral(",请重新录入"));

  if (returning()) {
    const QString owed = in.owed.trimmed();
    // In return mode the owed field holds the offset; "0" or blank needs no check.
    if (owed != QLatin1String("0") && !owed.isEmpty()) {
      const std::optional<double> o = numtext::tryStrToFloat(owed);
      if (!o)
        return checkoutRefusal(QStringLiteral("抵扣欠款输入有误,应为数字！"));
      // An offset above the prior debt asks the user instead of refusing. The suggested paid-back
      // amount is the total less the debt, never below 0: total 100 with yyqk 30 suggests 70, with
      // yyqk -5 it suggests 100, and with yyqk 200 it suggests 0.
      if (numtext::round6(*o) > numtext::round6(in.yyqk)) {
        Checkout c;
        c.kind = Checkout::Kind::Question;
        c.message = k.side == Side::Purchase
                        ? QStringLiteral("提示:本单的抵扣欠款") + owed + QStringLiteral("大于该供货商的往期欠款") +
                              numtext::floatToStr(in.yyqk) +
                              QStringLiteral(",是否让系统将自动产生正确的供货商退还金额和抵扣欠款")
                        : QStringLiteral("提示:本单的抵扣欠款") + owed + QStringLiteral("大于该客户的累计欠款金额") +
                              numtext::floatToStr(in.yyqk) +
                              QStringLiteral("，是否让系统将自动产生正确的退还客户金额和抵扣欠款");
        // A negative debt sets nothing off: the whole total is paid back.
        const qint64 refund = units(total) - units(numtext::round6(std::max(in.yyqk, 0.0)));
        c.paid = numtext::floatToStr(fromUnits(std::max<qint64>(refund, 0)));
        return c;
      }
    }
  }

  return std::nullopt;
}

// Puts the lines into the list's shown order. Ids missing from order sort after every shown one,
// because their key is shown.size(), and the stable sort keeps their staged order. An id repeated
// in order takes its last position.
QList<Line> Document::shownLines(const QList<qint64> &order) const {
  QList<Line> ls = lines();
  QHash<qint64, qsizetype> shown;
  for (qsizetype i = 0; i < order.size(); ++i)
    shown.insert(order[i], i);
  std::stable_sort(ls.begin(), ls.end(), [&shown](const Line &a, const Line &b) {
    return shown.value(a.id, shown.size()) < shown.value(b.id, shown.size());
  });
  return ls;
}

CheckoutInput Document::withKeptPaid(const CheckoutInput &in) const {
  // Only an edit whose paid amount the user has not chosen is rewritten. Paid and owed become what
  // the stored document keeps at this total, using 0 when nothing was stored.
  if (!m_edit || in.paidChosen)
    return in;
  // A total that is no number is refused as typed.
  const std::optional<Offset> kept = keptPaid(in.total, storedPaid().value_or(0));
  // A negative or out-of-range total is also left as typed, so checkAmounts refuses it.
  if (!kept)
    return in;
  CheckoutInput out = in;
  out.paid = kept->paid;
  out.owed = kept->owed;
  return out;
}

// keep is an out-parameter telling save whether only the note needs writing.
std::vector<Planned> Document::plan(const QList<Line> &ls, const Discount &d, qint64 T, qint64 P, bool &keep) const {
  // An edit that leaves the lines and the amounts as stored keeps each
  // line's paid and owed amount: a repayment may have laid them otherwise
  // than a spread from the first line would.
  keep = T == d.sum && amountsAsStored(P);
  std::vector<Planned> out;
  out.reserve(size_t(ls.size()));
  if (keep) {
    for (const Line &l : ls)
      out.push_back({l.id, l.total, l.paid, l.owed});
    return out;
  }
  // The spread runs over the discounted, signed line totals; they were built from ls in the same
  // order, so index i lines up with ls[i]. A part payment is any P below T.
  const std::vector<Paid> spread = paidSpread(d.totals, P, P < T, returning());
  for (qsizetype i = 0; i < ls.size(); ++i) {
    const Paid &p = spread[size_t(i)];
    out.push_back({ls[i].id, fromUnits(p.total), fromUnits(p.paid), fromUnits(p.owed)});
  }
  return out;
}

// Repeats checkout's amount computation without messages, stock check or saving: any case checkout
// would refuse gives nullopt here.
std::optional<std::vector<Planned>> Document::planned(const CheckoutInput &input) const {
  const CheckoutInput in = withKeptPaid(input);
  const QList<Line> ls = shownLines(in.order);
  const std::optional<double> total = numtext::tryStrToFloat(in.total), paid = numtext::tryStrToFloat(in.paid);
  if (!total || !paid)
    return std::nullopt;
  std::vector<qint64> totals;
  totals.reserve(size_t(ls.size()));
  for (const Line &l : ls) {
    if (!rangeRefusal(QString(), l.total).isEmpty())
      return std::nullopt;
    totals.push_back(signedFor(returning(), units(l.total)));
  }
  for (double v : {*total, *paid})
    if (!rangeRefusal(QString(), v).isEmpty() || v < 0)
      return std::nullopt;
  const qint64 T = units(*total), P = units(*paid);
  const Discount d = discountSpread(totals, T, returning());
  // A paid amount above the total, or a total the discount spread refuses, gives nothing.
  if (P > T || d.refused)
    return std::nullopt;
  bool keep = false;
  return plan(ls, d, T, P, keep);
}

// Runs under guardedRun with failCheckout for failures. The order of steps is fixed: lines
// present, amounts, each line's range, discount, stock, column lengths, plan, save. Nothing is
// written before save.
Checkout Document::checkout(const CheckoutInput &input, const Context &ctx) {
  return guardedRun<Checkout>(
      [&]() -> Checkout {
        const Kind &k = kind();
        const CheckoutInput in = withKeptPaid(input);
        const QList<Line> ls = shownLines(in.order);
        if (ls.isEmpty())
          return checkoutRefusal(QStringLiteral("您尚未选择商品,请重新录入"));

        double total = 0, paid = 0;
        if (std::optional<Checkout> refused = checkAmounts(in, total, paid))
          return *refused;

        std::vector<qint64> totals;
        totals.reserve(size_t(ls.size()));
        for (const Line &l : ls) {
          if (const QString m = rangeRefusal(QStringLiteral("合计"), l.total); !m.isEmpty())
            return checkoutRefusal(m);
          totals.push_back(signedFor(returning(), units(l.total)));
        }
        const qint64 T = units(total);
        const Discount d = discountSpread(totals, T, returning());
        // The discount spread refuses a total above the sum the lines call for, d.sum.
        if (d.refused)
          return checkoutRefusal(QStringLiteral("您录入的总金额") + in.total.trimmed() +
                                 QStringLiteral("不能大于实际该付合计金额") + numtext::floatToStr(fromUnits(d.sum)) +
                                 QStringLiteral("，请重新输入总金额"));

        // Stock is checked again only when the fkcflag option is set and the document is in the
        // kind's stock mode.
        if (ctx.fkcflag && m_mode == k.stockMode)
          if (std::optional<QString> fail = checkDocumentStock())
            return checkoutRefusal(*fail);

        // One partner and note for the document, within their column sizes.
        addline::Entry lengths;
        lengths.partner = in.partner;
        lengths.note = in.note.trimmed();
        addline::Context lctx;
        lctx.side = k.side;
        lctx.mode = m_mode;
        if (std::optional<addline::Result> fail = addline::checkLengths(lengths, lctx))
          return checkoutRefusal(fail->message);

        // Paid here is the value after withKeptPaid, so an edit keeps its stored payment.
        const qint64 P = units(paid);
        bool keepAmounts = false;
        const std::vector<Planned> amounts = plan(ls, d, T, P, keepAmounts);
        QVariantList added;
        try {
          // An Error's own message, or a std::exception's text as formatted by dberror::failure,
          // is shown in an error box after the fixed prefix.
          added = save(ls, d.totals, amounts, keepAmounts, in);
        } catch (const Error &e) {
          return checkoutRefusal(QStringLiteral("数据处理失败！") + e.message(), addline::Result::Box::Error);
        } catch (const std::exception &e) {
          return checkoutRefusal(dberror::failure(QStringLiteral("数据处理失败！"), e),
                                 addline::Result::Box::Error);
        }
        Checkout c;
        c.kind = Checkout::Kind::Saved;
        // partpaid uses the same P < T test that chose the spread in plan.
        c.partpaid = P < T;
        c.number = m_number;
        // An edit also took lines away: its list is summed afresh.
        if (!m_edit)
          c.added = added;
        return c;
      },
      &failCheckout);
}

// Runs every write inside one db::Transaction in a fixed order; each step() call marks the stage
// that follows, and commit comes last.
QVariantList Document::save(const QList<Line> &ls, const std::vector<qint64> &totals,
                            const std::vector<Planned> &amounts, bool keepAmounts, const CheckoutInput &in) {
  const Kind &k = kind();
  const QString partner = in.partner.trimmed(), note = in.note.trimmed();
  db::Transaction tx;

  step(SaveStep::Discount);
  // Lines whose discounted total differs from the staged one get that total as both 合计 and 已付金额
  // first.
  for (int i = 0; i < ls.size(); ++i)
    if (units(ls[i].total) != totals[size_t(i)])
      db::exec(QStringLiteral("UPDATE %1 SET 合计 = ?, 已付金额 = ? WHERE ID = ?").arg(k.staging),
               {fromUnits(totals[size_t(i)]), fromUnits(totals[size_t(i)]), ls[i].id});

  step(SaveStep::PaidSpread);
  QSqlQuery upd(db::connection());
  // Kept amounts leave each line's money as stored; only the note is written.
  if (keepAmounts) {
    upd.prepare(QStringLiteral("UPDATE %1 SET 备注 = ? WHERE ID = ?").arg(k.staging));
    for (const Line &l : ls) {
      upd.addBindValue(note);
      upd.addBindValue(l.id);
      if (!upd.exec())
        dberror::raise(upd.lastError(), upd.lastQuery());
    }
  } else {
    // Prepared once and bound per row, with addBindValue in the order of the placeholders.
    upd.prepare(QStringLiteral("UPDATE %1 SET 合计 = ?, 已付金额 = ?, 欠款金额 = ?, 备注 = ? WHERE ID = ?").arg(k.staging));
    for (const Planned &p : amounts) {
      upd.addBindValue(p.total);
      upd.addBindValue(p.paid);
      upd.addBindValue(p.owed);
      upd.addBindValue(note);
      upd.addBindValue(p.id);
      if (!upd.exec())
        dberror::raise(upd.lastError(), upd.lastQuery());
    }
  }
  // One partner for every line of the document, of either sign.
  db::exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE 单据号 = ?").arg(k.staging, k.cols.partnerCol), {partner, m_number});

  step(SaveStep::DeleteStored);
  if (m_edit) {
    // An edit of one stored line deletes only that line; otherwise every stored line of the
    // document number goes.
    if (m_storedLine)
      db::exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(k.cols.table), {m_storedLine});
    else
      db::exec(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(k.cols.table), {m_number});
  }

  step(SaveStep::Insert);
  // The lines are stored in the order the list showed them, the order the
  // paid amount went over them: an edit lists them in it again, and a save
  // that changes nothing spreads the same amounts on the same lines. Lines
  // of the other sign follow in the order they were staged.
  QString shown = QStringLiteral(",");
  for (const Line &l : ls)
    shown += QString::number(l.id) + QLatin1Char(',');
  const QString cols = addline::storedColumns(k.side).join(QStringLiteral(", "));
  QSqlQuery ins = db::exec(QStringLiteral("INSERT INTO %1 (%2, 单据号) SELECT %2, 单据号 FROM %3 WHERE 单据号 = ? "
                                          "ORDER BY instr(?, ',' || ID || ',') = 0, instr(?, ',' || ID || ','), ID")
                               .arg(k.cols.table, cols, k.staging),
                           {m_number, shown, shown});
  // One statement under the exclusive lock: the new ids run up to the last.
  QVariantList added;
  // With last 120 and 3 rows affected, the added ids are 118, 119 and 120; no rows gives an empty
  // list.
  const qint64 last = ins.lastInsertId().toLongLong(), n = ins.numRowsAffected();
  for (qint64 id = last - n + 1; n > 0 && id <= last; ++id)
    added << id;

  step(SaveStep::Partner);
  addline::addPartnerIfNew(k.side, partner);

  step(SaveStep::StagingDelete);
  // The staged lines of this document go only after they were copied into the stored table.
  db::exec(QStringLiteral("DELETE FROM %1 WHERE 单据号 = ?").arg(k.staging), {m_number});

  step(SaveStep::Commit);
  tx.commit();
  return added;
}

} // namespace batchdoc
