// The stock and profit list on a large generated shop: one run of the
// statement for each period kind, with and without a customer, read whole.
//
//   bench_stockprofit [--sales N] [--purchases N] [--products N]
//                     [--folder DIR [--reuse]]
#include "shopgen.h"

#include "documents/stockprofit.h"
#include "platform/dbconn.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

int run(const QCoreApplication &app) {
  shopgen::Options o;
  QString folder;
  bool reuse = false;
  if (!shopgen::parseArgs(app.arguments(), o, folder, reuse, {},
                          QStringLiteral("bench_stockprofit [--sales N] [--purchases N] [--products N] [--seed S] [--folder DIR [--reuse]]"), out))
    return 2;
  QTemporaryDir tmp;
  if (folder.isEmpty())
    folder = tmp.path();
  const shopgen::Shop shop = shopgen::openOrGenerate(folder, o, reuse, out);

  struct Case {
    const char *what;
    StockQuery q;
  };
  std::vector<Case> cases;
  StockQuery month;
  month.kind = StockPeriodKind::Month;
  month.month = QString::number(o.last.month());
  month.year = QString::number(o.last.year());
  month.shortcut = true;
  cases.push_back({"month shortcut", month});
  StockQuery year = month;
  year.kind = StockPeriodKind::Year;
  cases.push_back({"year shortcut", year});
  StockQuery all = month;
  all.kind = StockPeriodKind::AllTime;
  all.shortcut = false;
  cases.push_back({"all time", all});
  StockQuery party = month;
  party.shortcut = false;
  // A reused shop comes without its partner lists.
  party.customer = shop.customers.isEmpty() ? QStringLiteral("陈磊") : shop.customers.value(0);
  cases.push_back({"month, one customer", party});

  for (const Case &c : cases) {
    QElapsedTimer t;
    t.start();
    const StockStatement st = stockStatement(c.q);
    QSqlQuery q = db::exec(st.sql, st.binds);
    int rows = 0;
    while (q.next())
      ++rows;
    out << c.what << " [" << c.q.customer << "]: " << rows << " rows in " << shopgen::msSince(t) << " ms" << Qt::endl;
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  try {
    return run(app);
  } catch (const Error &e) {
    out << "failed: " << e.message() << Qt::endl;
    return 1;
  }
}
