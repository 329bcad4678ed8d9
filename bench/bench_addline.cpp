// Pressing 增加 on the sales tab of a large generated shop: the checks with
// the stock rule, the store of the line (and a new customer now and then),
// and the refresh of the list with its sum footers, for the list of all
// records (the default range of a new shop) and the list of the month.
//
//   bench_addline [--sales N] [--purchases N] [--products N] [--adds N]
//                 [--folder DIR [--reuse]]
//
// Without --folder the shop is generated in a temporary folder and removed
// afterwards; --reuse takes the database already in DIR.
#include "shopgen.h"

#include "documents/addline.h"
#include "documents/recordlists.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <random>

namespace {

QTextStream out(stdout);

using shopgen::Stats;

using shopgen::msSince;

// The list refresh after a store: the stored statement again, sums under
// quantity and the three amounts.
void refresh(DataGrid &grid, const ListStatement &s) {
  grid.setQuery(s.sql, s.binds);
  for (const char *f : {"出货数量", "合计", "已付金额", "欠款金额"})
    grid.setFooterSum(QString::fromUtf8(f));
  grid.recalcFooters();
  // The footers are summed when first shown; ask for them as painting would.
  for (const char *f : {"出货数量", "合计", "已付金额", "欠款金额"})
    grid.footerText(QString::fromUtf8(f));
}

int run(const QApplication &app) {
  shopgen::Options o;
  int adds = 200;
  QString folder;
  bool reuse = false;
  if (!shopgen::parseArgs(app.arguments(), o, folder, reuse, {{"--adds", [&](const QString &v) { adds = v.toInt(); }}},
                          QStringLiteral("bench_addline [--sales N] [--purchases N] [--products N] [--seed S] [--adds N] [--folder DIR [--reuse]]"), out))
    return 2;
  QTemporaryDir tmp;
  if (folder.isEmpty())
    folder = tmp.path();

  const shopgen::Shop shop = shopgen::openOrGenerate(folder, o, reuse, out);

  QStringList customers;
  {
    QSqlQuery q = db::exec("SELECT Peocode FROM KhGHS WHERE Peotype = '1'");
    while (q.next())
      customers << q.value(0).toString();
  }
  const QDate today = o.last; // the month of the list has the shop's newest lines
  ListOptions all;
  all.side = Side::Sales;
  ListOptions month = all;
  month.period = rangePeriod(2, today);

  // The tab's list is open with its footers when 增加 is pressed; after the
  // store it runs again and its footers add the stored line.
  DataGrid gridAll, gridMonth;
  refresh(gridAll, listStatement(all));
  refresh(gridMonth, listStatement(month));
  std::mt19937_64 rng(o.seed + 13);
  Stats store, refreshAll, refreshMonth, whole;
  int stored = 0, refused = 0;
  for (int i = 0; i < adds; ++i) {
    const shopgen::Product &p = shop.products[std::uniform_int_distribution<size_t>(0, shop.products.size() - 1)(rng)];
    addline::Entry e;
    e.quantityCaption = "出货数量";
    e.productClass = p.cls;
    e.product = p.name;
    e.spec = p.spec;
    e.code = p.code;
    e.date = today.toString(Qt::ISODate);
    e.quantity = "1";
    e.price = QString::number(p.cost * 1.3, 'f', 2);
    e.total = e.price;
    e.paid = e.price;
    e.owed = "0";
    // Every tenth sale goes to a new customer, so the partner row is written too.
    e.partner = i % 10 == 0 ? QStringLiteral("新客户%1").arg(i) : customers.value(i % qMax(1, int(customers.size())));
    e.clerk = "店员";
    addline::Context c;
    c.side = Side::Sales;
    c.mode = 1;
    c.fkcflag = true;
    c.today = today;

    QElapsedTimer t;
    t.start();
    const addline::Result r = addline::add(e, c);
    const double a = msSince(t);
    (r.kind == addline::Result::Kind::Stored ? stored : refused)++;
    QElapsedTimer t2;
    t2.start();
    DataGrid &grid = i % 2 ? gridMonth : gridAll;
    grid.reloadAfterInsert(r.lineId ? QVariantList{QVariant(r.lineId)} : QVariantList{});
    for (const char *f : {"出货数量", "合计", "已付金额", "欠款金额"})
      grid.footerText(QString::fromUtf8(f));
    const double l = msSince(t2);
    store.ms.push_back(a);
    (i % 2 ? refreshMonth : refreshAll).ms.push_back(l);
    whole.ms.push_back(a + l);
  }
  out << QString("%1 adds: %2 stored, %3 refused by the checks").arg(adds).arg(stored).arg(refused) << Qt::endl;
  out << store.line("checks and store") << Qt::endl;
  out << refreshAll.line("list refresh, all records") << Qt::endl;
  out << refreshMonth.line("list refresh, this month") << Qt::endl;
  out << whole.line("press of 增加, both lists") << Qt::endl;
  TFrmdataconn::destroy();
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    return run(app);
  } catch (const Error &e) {
    out << "failed: " << e.message() << Qt::endl;
    return 1;
  }
}
