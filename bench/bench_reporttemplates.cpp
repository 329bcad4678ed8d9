// Times what hostile templates cost: cutting a memo text of many unclosed
// '[' into its pieces, and loading, preparing (a master band over --rows
// rows) and opening the designer on templates at and beyond what a template
// may hold. Prints the median of --runs runs of each.
//
//   QT_QPA_PLATFORM=offscreen bench_reporttemplates [--runs R] [--rows N]
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reporttemplates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Takes the vector by value, so sorting leaves the caller's copy alone. With an even count it
// averages the two middle values: {4,1,3,2} sorts to {1,2,3,4} and gives (2+3)/2 = 2.5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs work `runs` times and times each run separately, in nanoseconds converted to milliseconds.
// It returns the median, so one unusually slow run does not move the printed figure.
double timeMs(int runs, const std::function<void()> &work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  return median(ms);
}

// A list template: one master band of `memos` memos holding text, over the
// link RMDBDataSet1.
QByteArray listTemplate(int memos, const QString &text) {
  QJsonArray items;
  // Memos are laid out ten across at 19 units each, and every memo has top 0. So memo 12 gets left
  // (12 % 10) * 19 = 38, the same spot as memo 2.
  for (int i = 0; i < memos; ++i)
    items.append(QJsonObject{{"name", QStringLiteral("m%1").arg(i)},
                             {"left", (i % 10) * 19},
                             {"top", 0},
                             {"width", 19},
                             {"height", 6},
                             {"text", text}});
  // The band names its data link RMDBDataSet1, the same name main adds to each Report, so the
  // band's memos can refer to that link's fields.
  const QJsonObject band{{"name", "MasterData1"}, {"type", "MasterData"}, {"height", 6},
                         {"dataLink", "RMDBDataSet1"}, {"memos", items}};
  return QJsonDocument(QJsonObject{{"format", "Lumbria report template"}, {"version", 1},
                                   {"bands", QJsonArray{band}}})
      .toJson();
}

// Answers every message with Ok, so any dialog the report code raises returns at once instead of
// waiting for a user.
class Quiet : public msg::Sink {
public:
  msg::Answer show(msg::Kind, QWidget *, const QString &, const QString &) override { return msg::Answer::Ok; }
};

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  int runs = 5, rows = 200;
  // Arguments are read in flag/value pairs. A trailing flag with no value is ignored, and an
  // unknown flag also skips the word after it.
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--runs")
      runs = args[i + 1].toInt();
    else if (args[i] == "--rows")
      rows = args[i + 1].toInt();
  }
  // The sink holds a pointer to this local object, which is why it is cleared again at the end of
  // main.
  Quiet quiet;
  msg::setSink(&quiet);

  // Times the splitter alone on 100000 and then 200000 unclosed brackets, so the two lines show
  // how the cost grows when the input doubles.
  for (int n : {100000, 200000}) {
    const QString text = QString(n, QLatin1Char('['));
    std::printf("split memo text of %d unclosed '[': %.2f ms\n", n,
                timeMs(runs, [&] { report::splitMemoText(text); }));
  }

  QTemporaryDir dir;
  // Each case's file is written into this folder, and loadTemplate is given only the file's name,
  // not its path.
  programfolder::setPath(dir.path());
  QList<QVariantList> data;
  // Each row is an id and a name, "商品0" through "商品N-1", matching the two columns set on the link
  // below.
  for (int i = 0; i < rows; ++i)
    data << QVariantList{i, QStringLiteral("商品%1").arg(i)};
  const struct {
    const char *name;
    QByteArray text;
  } cases[] = {
      {"memo of 100000 unclosed '[' (refused)", listTemplate(1, QString(100000, QLatin1Char('[')))},
      {"memo of 2000 unclosed '['", listTemplate(1, QString(2000, QLatin1Char('[')))},
      {"10 memos of 2000 '[' before a field",
       listTemplate(10, QString(1980, QLatin1Char('[')) + QStringLiteral("[RMDBDataSet1.\"名称\"]"))},
      {"40 memos of 500 characters", listTemplate(40, QString(500, QChar(u'字')))},
      {"200 memos of 100 characters", listTemplate(200, QString(100, QChar(u'字')))},
      {"1001 memos (refused)", listTemplate(1001, QStringLiteral("x"))},
      {"a sum over every row on every row", listTemplate(1, QStringLiteral("[Sum(RMDBDataSet1.\"id\")]"))},
  };
  for (const auto &c : cases) {
    // A name without a shipped default: a refused file leaves the report empty.
    const QString path = dir.filePath(QStringLiteral("hostile.chm"));
    QFile f(path);
    // Truncate makes each case replace the previous case's file instead of appending to it.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(c.text);
    f.close();
    // A fresh Report for each case, so a refused template cannot leave the previous case's bands
    // behind.
    Report r;
    r.addDataLink(QStringLiteral("RMDBDataSet1"))->setRows({QStringLiteral("id"), QStringLiteral("名称")}, data);
    bool loaded = false;
    // Every run loads into the same report, and `loaded` keeps the result of the last run.
    const double load = timeMs(runs, [&] { loaded = reporttemplates::loadTemplate(r, QStringLiteral("hostile.chm")); });
    // Prepares whatever the last load left in r. For a refused template that is the report with no
    // bands.
    const double prepare = timeMs(runs, [&] { r.prepare(); });
    // Each run builds, shows and destroys a designer. processEvents lets the work queued by show
    // happen inside the timed span.
    const double design = timeMs(runs, [&] {
      ReportDesigner d(r);
      d.show();
      app.processEvents();
    });
    // The temporary that qPrintable reads from lives until the end of the printf statement, long
    // enough for the %s to use it.
    std::printf("%s: %s, load %.1f ms, prepare %d rows %.1f ms (%d pages), designer %.1f ms\n", c.name,
                loaded ? "loaded" : qPrintable(QStringLiteral("refused (") + r.errorString() + QLatin1Char(')')), load,
                rows, prepare, int(r.preparedPages().size()), design);
  }
  // Cleared before `quiet` goes out of scope at the end of main.
  msg::setSink(nullptr);
  return 0;
}
