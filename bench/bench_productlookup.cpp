// The entry panels' product look-ups on a large generated shop: one
// keystroke in the code field (the sales code look-up with its candidate
// specifications, last price and stock; the purchase code look-up with last
// price and stock), the class list with its typing filter, and the class
// and customer fields keystroke by keystroke (lists in pinyin order).
//
//   bench_productlookup [--sales N] [--purchases N] [--products N]
//                       [--keystrokes N] [--seed S] [--folder DIR [--reuse]]
//
// Without --folder the shop is generated in a temporary folder and removed
// afterwards; --reuse takes the database already in DIR when it was made
// with the same options. Prints the query plans of one keystroke first.
#include "shopgen.h"

#include "documents/amounts.h"
#include "documents/productlookup.h"
#include "platform/dbconn.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sqlite3.h>

using namespace productlookup;

namespace {

QTextStream out(stdout);

using shopgen::Stats;

double timed(const std::function<void()> &fn) {
  QElapsedTimer t;
  t.start();
  fn();
  return double(t.nsecsElapsed()) / 1e6;
}

sqlite3 *handle() { return *static_cast<sqlite3 *const *>(db::connection().driver()->handle().data()); }

// Prints the plan of every statement fn runs.
void showPlans(const QString &what, const std::function<void()> &fn) {
  QStringList statements;
  auto trace = [](unsigned, void *ctx, void *p, void *) -> int {
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(p));
    if (sql) {
      const QString s = QString::fromUtf8(sql);
      auto *list = static_cast<QStringList *>(ctx);
      if (!s.startsWith(QStringLiteral("EXPLAIN")) && !list->contains(s))
        list->append(s);
      sqlite3_free(sql);
    }
    return 0;
  };
  sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, trace, &statements);
  fn();
  sqlite3_trace_v2(handle(), 0, nullptr, nullptr);
  out << "--- plans: " << what << Qt::endl;
  for (const QString &s : statements) {
    out << s.simplified() << Qt::endl;
    QSqlQuery q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s);
    while (q.next())
      out << "    " << q.value(3).toString() << Qt::endl;
  }
}

} // namespace

int run(const QCoreApplication &app);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  try {
    return run(app);
  } catch (const Error &e) {
    out << "failed: " << e.message() << Qt::endl;
    return 1;
  }
}

int run(const QCoreApplication &app) {
  shopgen::Options o;
  int keystrokes = 20000;
  QString folder;
  bool reuse = false;
  int cacheMb = 0; // 0: SQLite's default page cache, as the program runs
  if (!shopgen::parseArgs(app.arguments(), o, folder, reuse, {{"--keystrokes", [&](const QString &v) { keystrokes = v.toInt(); }}, {"--cache-mb", [&](const QString &v) { cacheMb = v.toInt(); }}},
                          QStringLiteral("bench_productlookup [--sales N] [--purchases N] [--products N] [--seed S] [--keystrokes N] [--folder DIR [--reuse]] [--cache-mb N]"), out))
    return 2;
  QTemporaryDir tmp;
  if (folder.isEmpty())
    folder = tmp.path();

  const shopgen::Shop shop = shopgen::openOrGenerate(folder, o, reuse, out);
  out << QString("database %1: %2 MB")
             .arg(shop.databasePath)
             .arg(QFileInfo(shop.databasePath).size() / 1048576.0, 0, 'f', 1)
      << Qt::endl;

  if (cacheMb > 0)
    db::exec(QStringLiteral("PRAGMA cache_size=-%1").arg(qint64(cacheMb) * 1024));
  out << "page cache: " << db::scalar("PRAGMA cache_size").toString() << " (negative: KiB)" << Qt::endl;

  QStringList customers, suppliers;
  {
    QSqlQuery q = db::exec("SELECT Peocode, Peotype FROM KhGHS");
    while (q.next())
      (q.value(1).toString() == "1" ? customers : suppliers) << q.value(0).toString();
  }
  const shopgen::Product &top = shop.products.front();
  showPlans("one keystroke, sales code (best seller)", [&] { salesCodeChanged(top.code, customers.value(0)); });
  showPlans("one keystroke, purchase code", [&] { purchaseCodeChanged(top.code, top.spec, top.name, ""); });
  showPlans("class list and filters", [&] {
    classList();
    typedClass("电");
    typedName(top.cls, top.name.left(1));
  });

  std::mt19937_64 rng(o.seed + 7);
  auto any = [&](const QStringList &l) {
    return l.isEmpty() ? QString() : l[std::uniform_int_distribution<qsizetype>(0, l.size() - 1)(rng)];
  };
  // Weighted picks follow the generator's popularity (position in the list).
  std::vector<double> cum(shop.products.size());
  double sum = 0;
  for (size_t i = 0; i < cum.size(); ++i)
    cum[i] = sum += std::pow(double(i) + 10, -0.8);
  auto pickProduct = [&](bool weighted) -> const shopgen::Product & {
    if (!weighted)
      return shop.products[std::uniform_int_distribution<size_t>(0, shop.products.size() - 1)(rng)];
    const double x = std::uniform_real_distribution<double>(0, sum)(rng);
    return shop.products[size_t(std::upper_bound(cum.begin(), cum.end(), x) - cum.begin())];
  };

  // Warm the caches as a shop that has been working a while has them.
  for (int i = 0; i < 300; ++i)
    salesCodeChanged(pickProduct(true).code, QString());

  for (bool weighted : {false, true}) {
    Stats salesAll, salesHit, purchaseAll, purchaseHit;
    int typed = 0;
    while (typed < keystrokes) {
      const shopgen::Product &p = pickProduct(weighted);
      const QString customer = std::uniform_int_distribution<int>(0, 9)(rng) < 7 ? any(customers) : QString();
      const QString supplier = std::uniform_int_distribution<int>(0, 9)(rng) < 9 ? any(suppliers) : QString();
      for (int n = 1; n <= p.code.size() && typed < keystrokes; ++n, ++typed) {
        const QString prefix = p.code.left(n);
        const bool whole = n == p.code.size();
        const double s = timed([&] { salesCodeChanged(prefix, customer); });
        salesAll.add(s);
        if (whole)
          salesHit.add(s);
        const double b = timed([&] { purchaseCodeChanged(prefix, p.spec, p.name, supplier); });
        purchaseAll.add(b);
        if (whole)
          purchaseHit.add(b);
      }
    }
    const QString pick = weighted ? "products picked by sales" : "products picked evenly";
    out << "--- keystrokes, " << pick << Qt::endl;
    out << salesAll.line("sales code field, every keystroke") << Qt::endl;
    out << salesHit.line("sales code field, keystroke completing a code") << Qt::endl;
    out << purchaseAll.line("purchase code field, every keystroke") << Qt::endl;
    out << purchaseHit.line("purchase code field, completing a code") << Qt::endl;
  }

  // The best sellers: the parts of their keystroke.
  {
    Stats code, price, stock;
    for (int i = 0; i < 20; ++i) {
      const shopgen::Product &p = shop.products[size_t(i % 10)];
      const QString customer = any(customers);
      code.add(timed([&] { salesCodeChanged(p.code, customer); }));
      price.add(timed([&] { lastPrice(Side::Sales, p.code, p.spec, customer); }));
      stock.add(timed([&] { stockText(p.code, p.spec); }));
    }
    const qint64 lines = db::scalar("SELECT count(*) FROM ypck WHERE 商品编码 = ? AND 商品规格 = ?",
                                    {shop.products[0].code, shop.products[0].spec})
                             .toLongLong();
    out << "--- the ten best sellers (the first has " << lines << " sales lines)" << Qt::endl;
    out << code.line("sales keystroke completing the code") << Qt::endl;
    out << price.line("  of it: last price") << Qt::endl;
    out << stock.line("  of it: stock") << Qt::endl;
  }

  Stats classes, typedClasses, names;
  for (int i = 0; i < 50; ++i) {
    classes.add(timed([] { classList(); }));
    typedClasses.add(timed([] { typedClass(QStringLiteral("电")); }));
    const shopgen::Product &p = pickProduct(false);
    names.add(timed([&] { typedName(p.cls, p.name.left(1)); }));
  }
  // The class field as a clerk types: every prefix of every class name,
  // each keystroke listing the classes that contain it in pinyin order.
  Stats classKeys, partnerKeys;
  const QStringList allClasses = classList();
  for (int round = 0; round < 5; ++round)
    for (const QString &cls : allClasses)
      for (int n = 1; n <= cls.size(); ++n)
        classKeys.add(timed([&] { typedClass(cls.left(n)); }));
  // The partner field the same way, over a sample of customers.
  for (int i = 0; i < 200; ++i) {
    const QString c = any(customers);
    for (int n = 1; n <= c.size(); ++n)
      partnerKeys.add(timed([&] { amounts::partnerMatches(Side::Sales, c.left(n)); }));
  }
  out << "--- lists" << Qt::endl;
  out << classes.line(QStringLiteral("class list (%1 classes)").arg(allClasses.size())) << Qt::endl;
  out << typedClasses.line("class typing filter \"电\"") << Qt::endl;
  out << classKeys.line("class field, every keystroke (pinyin order)") << Qt::endl;
  out << names.line("name typing filter, one character") << Qt::endl;
  out << partnerKeys.line(QStringLiteral("customer field, every keystroke (%1 customers, pinyin order)")
                              .arg(customers.size()))
      << Qt::endl;
  TFrmdataconn::destroy();
  return 0;
}
