// Times the header patch of a start (marker -> SQLite header) and of a close
// (header -> marker) on a large database file and prints the medians.
//
//   bench_headpatch [--mb N] [--runs R] [--folder DIR]
//
// The file (default 368 MB of blobs in one table) is built first, untimed,
// in a temporary folder (or DIR) and removed at the end.
#include "core/dbfile.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool buildFile(const QString &path, int mb) {
  bool ok = false;
  {
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    c.setDatabaseName(path);
    if (c.open()) {
      QSqlQuery q(c);
      ok = q.exec(QStringLiteral("CREATE TABLE blobs (id INTEGER PRIMARY KEY, b BLOB)")) &&
           q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO blobs (b) SELECT randomblob(1048576) FROM n")
                      .arg(mb));
      if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    }
    c.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bench"));
  return ok;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  int mb = 368, runs = 9;
  QString folder;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--mb")
      mb = args[i + 1].toInt();
    else if (args[i] == "--runs")
      runs = args[i + 1].toInt();
    else if (args[i] == "--folder")
      folder = args[i + 1];
  }
  QTemporaryDir tmp(folder.isEmpty() ? QDir::tempPath() + "/headpatch-XXXXXX" : folder + "/headpatch-XXXXXX");
  programfolder::setPath(tmp.path());
  const QString db = dbfile::dbPath();
  if (!buildFile(db, mb)) {
    std::fprintf(stderr, "cannot build %s\n", qPrintable(db));
    return 1;
  }
  if (!patchdbfile(dbfile::marker())) {
    std::fprintf(stderr, "cannot mark %s\n", qPrintable(db));
    return 1;
  }
  std::printf("file: %s, %.0f MB\n", qPrintable(db), double(QFile(db).size()) / 1048576.0);

  std::vector<double> starts, closes;
  QElapsedTimer t;
  for (int r = 0; r < runs; ++r) {
    t.start();
    const bool a = patchdbfile(dbfile::header());
    starts.push_back(double(t.nsecsElapsed()) / 1e6);
    t.start();
    const bool b = patchdbfile(dbfile::marker());
    closes.push_back(double(t.nsecsElapsed()) / 1e6);
    if (!a || !b) {
      std::fprintf(stderr, "patch failed in run %d\n", r + 1);
      return 1;
    }
  }
  std::printf("runs: %d\nstart patch median: %.3f ms\nclose patch median: %.3f ms\n", runs, median(starts),
              median(closes));
  return 0;
}
