// Exports a list of a million rows of ten columns through TOLEExcel's
// dataset export and prints the time and the process's peak memory.
//
//   bench_excel [--rows N] [--synthetic] [--keep]
//
// By default the rows come from a SQLite table built first (not timed),
// read with a forward-only query, as the program reads its lists.
// --synthetic feeds generated rows without a database; --keep leaves the
// workbook in the temporary folder and prints its path.
#include "accounts/OLEExpExcel.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Ten column names in the order of the table's columns, so SELECT * and the synthetic rows give
// the same layout; their count is also what the summary line prints.
const QStringList fields = {"序号", "商品编码", "商品名称", "商品规格", "出库数量",
                            "出库单价", "合计",     "出库日期", "客户",     "备注"};

// ru_maxrss is the highest resident size the process has reached so far, so a later call can never
// return less than an earlier one.
double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The same rows as the table, made on the fly.
class SyntheticSource : public excel::TableSource {
public:
  explicit SyntheticSource(qint64 rows) : m_rows(rows) {}
  int columnCount() const override { return int(fields.size()); }
  QString fieldName(int c) const override { return fields.at(c); }
  // m_i starts at 0 and is raised before the test, so rows are numbered from 1: with three rows
  // the calls give true for 1, 2 and 3 and false on the fourth; with zero rows the first call is
  // already false.
  bool next() override { return ++m_i <= m_rows; }
  // Reads the row that the last next() reached, so next() must be called before value(). Each case
  // repeats the SQL fill expression: for row 7, quantity 10.5, price 7.25, total 76.125, and the
  // remark is null because 7 % 7 is 0.
  QVariant value(int c) const override {
    const qint64 i = m_i;
    switch (c) {
    case 0: return i;
    case 1: return QString::asprintf("%08lld", i);
    case 2: return QStringLiteral("商品%1").arg(i % 1000);
    case 3: return QStringLiteral("规格%1").arg(i % 50);
    case 4: return double(i % 97) * 1.5;
    case 5: return double(i % 89) + 0.25;
    case 6: return double(i % 97) * 1.5 * (double(i % 89) + 0.25);
    case 7: return QDate(2024, 1, 1).addDays(i % 365).toString("yyyy-MM-dd");
    case 8: return QStringLiteral("客户%1").arg(i % 500);
    default: return i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("备注%1").arg(i));
    }
  }

private:
  qint64 m_rows;
  qint64 m_i = 0;
};

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qint64 rows = 1000000;
  bool synthetic = false, keep = false;
  const QStringList args = app.arguments();
  // Unknown arguments are skipped, and a --rows with no value after it leaves the default.
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--rows" && i + 1 < args.size())
      rows = args[++i].toLongLong();
    else if (args[i] == "--synthetic")
      synthetic = true;
    else if (args[i] == "--keep")
      keep = true;
  }
  QTextStream out(stdout);

  QTemporaryDir dir;
  // With --keep both the workbook and bench.db stay in the folder after exit.
  dir.setAutoRemove(!keep);
  TOLEExcel::setOutputFolder(dir.filePath("out"));
  // The opener does nothing and reports success, so nothing is shown after the export.
  TOLEExcel::setOpener([](const QUrl &) { return true; });

  QSqlDatabase db;
  QSqlQuery query;
  QElapsedTimer timer;
  // The table build is timed on its own and printed; the timer is restarted before the export, so
  // that time is not in the export figure.
  if (!synthetic) {
    timer.start();
    db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(dir.filePath("bench.db"));
    if (!db.open()) {
      out << "cannot open the database: " << db.lastError().text() << Qt::endl;
      return 1;
    }
    QSqlQuery q(db);
    q.exec("CREATE TABLE lst (序号 INTEGER, 商品编码 TEXT, 商品名称 TEXT, 商品规格 TEXT, 出库数量 REAL, "
           "出库单价 REAL, 合计 REAL, 出库日期 TEXT, 客户 TEXT, 备注 TEXT)");
    // The recursive CTE counts from 1 to the bound row count and fills every column in one INSERT.
    q.prepare("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
              "INSERT INTO lst SELECT i, printf('%08d', i), '商品' || (i % 1000), '规格' || (i % 50), "
              "(i % 97) * 1.5, (i % 89) + 0.25, (i % 97) * 1.5 * ((i % 89) + 0.25), "
              "date('2024-01-01', '+' || (i % 365) || ' days'), '客户' || (i % 500), "
              "CASE WHEN i % 7 = 0 THEN NULL ELSE '备注' || i END FROM n");
    q.addBindValue(rows);
    if (!q.exec()) {
      out << "cannot fill the table: " << q.lastError().text() << Qt::endl;
      return 1;
    }
    out << QString("table of %1 rows built in %2 s").arg(rows).arg(timer.elapsed() / 1000.0, 0, 'f', 2) << Qt::endl;
    query = QSqlQuery(db);
    // Forward-only lets the export read the result row by row, as the program reads its lists.
    query.setForwardOnly(true);
    if (!query.exec("SELECT * FROM lst")) {
      out << "cannot read the table: " << query.lastError().text() << Qt::endl;
      return 1;
    }
  }
  // In SQLite mode this includes building the table; in synthetic mode it is little more than
  // startup.
  const double peakBefore = peakMb();

  TOLEExcel x;
  x.CreateExcelApp();
  x.setVisible(true);
  x.Title = QStringList{"基准"};
  timer.restart();
  bool ok;
  if (synthetic) {
    SyntheticSource src(rows);
    ok = x.ExportDataSource(src);
  } else {
    ok = x.ExportDataSource(query);
  }
  // Read before the failure check, so a failed export still stops the clock here.
  const double seconds = timer.elapsed() / 1000.0;
  if (!ok) {
    out << "export failed" << Qt::endl;
    return 1;
  }
  // The workbook size is the file's size in bytes divided by 1048576, shown in MB.
  out << QString("exported %1 rows x %2 columns (%3) in %4 s; workbook %5 MB; peak RSS %6 MB "
                 "(%7 MB before the export)")
             .arg(rows)
             .arg(fields.size())
             .arg(synthetic ? "synthetic" : "SQLite")
             .arg(seconds, 0, 'f', 2)
             .arg(QFileInfo(x.fileName()).size() / 1048576.0, 0, 'f', 1)
             .arg(peakMb(), 0, 'f', 1)
             .arg(peakBefore, 0, 'f', 1)
      << Qt::endl;
  if (keep)
    out << x.fileName() << Qt::endl;
  return 0;
}
