// A generator of realistic shop databases for the benchmarks: products with
// classes, names, specifications and codes; customers, suppliers and clerks;
// purchase and sales lines over several years with returns, documents and
// amounts owed. The same options and seed always give the same database.
//
//   shopgen::Options o;           // 10,000 products, 200,000 purchase and
//   o.salesLines = 1000000;       // 1,000,000 sales lines by default
//   shopgen::Shop shop = shopgen::generate(folder, o);
//   // the program's connection now points at folder/dbOffice.db (closed)
#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>
#include <functional>
#include <map>
#include <QString>
#include <QStringList>
#include <vector>

namespace shopgen {

struct Options {
  int products = 10000;
  qint64 purchaseLines = 200000;
  qint64 salesLines = 1000000;
  int customers = 3000;
  int suppliers = 300;
  int clerks = 12;
  QDate first = QDate(2019, 1, 1);
  QDate last = QDate(2024, 12, 31);
  double returnShare = 0.02;             // lines that are returns
  double owedShare = 0.06;               // partner lines that leave an amount owed
  double walkInShare = 0.3;              // sales without a customer
  double noSupplierShare = 0.1;          // purchases without a supplier
  double documentShare = 0.4;            // tickets that carry a document number
  quint64 seed = 20240601;
};

struct Product {
  QString cls, name, spec, code;
  double cost = 0; // the usual purchase price
};

struct Shop {
  std::vector<Product> products; // most sold first
  QStringList classes, customers, suppliers, clerks;
  QString databasePath;
  qint64 purchaseLines = 0, salesLines = 0;
  double seconds = 0; // time taken to write it
};

// Makes the program folder's dbOffice.db afresh (an existing one is
// replaced) with the program's own schema and indexes, fills it in one
// transaction and leaves the program's connection (TFrmdataconn) pointing at
// it, closed. Throws Error on failure.
Shop generate(const QString &folder, const Options &o = {});

// The product catalogue of the options alone, as generate() makes it.
std::vector<Product> catalogue(const Options &o = {});

// With reuse and a dbOffice.db in the folder, points the connection at it
// and rebuilds only the catalogue; otherwise generate(). Says which on out.
Shop openOrGenerate(const QString &folder, const Options &o, bool reuse, QTextStream &out);

// Reads the shop options every benchmark takes (--sales N, --purchases N,
// --products N, --seed S, --folder DIR, --reuse) and the benchmark's own
// "--name value" options in `own`. On anything else prints the usage line
// and returns false.
bool parseArgs(const QStringList &args, Options &o, QString &folder, bool &reuse,
               const std::map<QString, std::function<void(const QString &)>> &own, const QString &usage,
               QTextStream &out);

// Timings of one measured step, in milliseconds.
struct Stats {
  std::vector<double> ms;
  void add(double v) { ms.push_back(v); }
  double at(double q);
  QString line(const QString &what);
};

// Milliseconds since t started.
inline double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace shopgen
