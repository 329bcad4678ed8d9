// A read that stops on a damaged page says so and never passes off what it
// read as the whole: the program's read loops throw the cause, and a grid
// whose rows cannot be read whole -- at its load (its statement stopping
// on the first page it reads, too), while it scrolls, sums its footers,
// sorts, or is read whole for a print or an export -- shows no rows and no
// totals, the cause is told once, and a print or an export afterwards is
// refused with it.
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/excel/tablesource.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridheader.h"
#include "platform/report/datagridprint.h"
#include "platform/report/datalink.h"
#include "platform/report/gridprinter.h"
#include "support/fixtures.h"

#include <QScrollBar>
#include <QtTest>
#include <functional>

namespace {

constexpr int listRows = 700; // a few batches of the grid's lazy reading
const QString damaged = QStringLiteral("数据库出错：文件损坏");
const QString &listSql = seed::linesSql;

// A table of listRows lines on many pages; the page that holds row
// `damagedRow` (in ID order) is overwritten.
void damagedList(int damagedRow) {
  seed::manyLines(listRows);
  seed::damageRowPage(QStringLiteral("lines"), damagedRow);
}

// The error a call threw; empty when it threw none.
QString thrown(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const Error &e) {
    return e.message();
  }
  return {};
}

} // namespace

class TestDamagedReads : public QObject {
  Q_OBJECT
private slots:
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
  }
  void cleanup() {
    m_messages.reset();
    m_folder.reset();
  }

  void readLoops_data();
  void readLoops();
  void gridReads_data();
  void gridReads();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
};

void TestDamagedReads::readLoops_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("a loop over a statement") << "loop";
  QTest::newRow("a column of a statement") << "column";
  QTest::newRow("the rows of a report") << "report";
}

// The damage lies in the middle of the table: the rows before it are read,
// and the read then stops on it.
void TestDamagedReads::readLoops() {
  QFETCH(QString, how);
  damagedList(listRows / 2);
  int read = 0;
  const QString error = thrown([&] {
    if (how == "loop") {
      QSqlQuery q = db::exec(listSql);
      while (db::next(q))
        ++read;
    } else if (how == "column") {
      read = int(db::column(listSql).size());
    } else {
      ReportDataLink link(QStringLiteral("rows"));
      link.setQuery(listSql);
      read = link.rowCount();
    }
  });
  QCOMPARE(error, damaged);
  // A loop saw the rows before the damage; the others gave back nothing.
  if (how == "loop")
    QVERIFY(read > 0 && read < listRows);
  else
    QCOMPARE(read, 0);
}

void TestDamagedReads::gridReads_data() {
  QTest::addColumn<int>("damagedRow");
  QTest::addColumn<QString>("how");
  // On the first page read (the statement stops before giving a row), in
  // the first batch read, or past it.
  const int first = 0, early = 100, late = listRows - 100;
  // After a load that failed, whatever reads the list whole refuses it too.
  for (const char *how : {"load", "fetchAll", "titleClick", "export", "report", "gridPrint", "viewPrint"})
    QTest::addRow("first page, %s", how) << first << QString::fromLatin1(how);
  QTest::newRow("first page, a query run by its caller") << first << "loadExecuted";
  QTest::newRow("load") << early << "load";
  QTest::newRow("load, every row") << late << "loadAll";
  QTest::newRow("footers worked out while painting") << late << "footers";
  QTest::newRow("scrolling down") << late << "scroll";
  QTest::newRow("read whole by code") << late << "fetchAll";
  QTest::newRow("title click") << late << "titleClick";
  QTest::newRow("export") << late << "export";
  QTest::newRow("report print") << late << "report";
  QTest::newRow("grid print") << late << "gridPrint";
  QTest::newRow("table view print") << late << "viewPrint";
}

void TestDamagedReads::gridReads() {
  QFETCH(int, damagedRow);
  QFETCH(QString, how);
  damagedList(damagedRow);
  DataGrid g;
  g.resize(600, 400);
  QString error = thrown([&] {
    if (how == "loadAll") {
      g.setQueryAll(listSql);
    } else if (how == "loadExecuted") {
      QSqlQuery q(db::connection());
      q.setForwardOnly(true);
      q.prepare(listSql);
      q.exec();
      g.setQuery(std::move(q));
    } else {
      g.setQuery(listSql);
    }
  });
  g.setFooterCount(QStringLiteral("ID"));
  g.setFooterSum(QStringLiteral("amount"));
  const bool loaded = error.isEmpty();
  if (loaded) {
    // The first rows read well: the damage is met later.
    QVERIFY(g.rowCount() > 0 && g.rowCount() < listRows);
  }
  g.show();
  QVERIFY(QTest::qWaitForWindowExposed(&g));
  {
    const QString later = thrown([&] {
      if (how == "footers") {
        g.footerText(QStringLiteral("amount"));
      } else if (how == "scroll") {
        for (int i = 0; i < 10; ++i) {
          g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
          QCoreApplication::processEvents();
        }
      } else if (how == "fetchAll") {
        g.fetchAll();
      } else if (how == "titleClick") {
        QTest::mouseClick(g.gridHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g.gridHeader()->sectionViewportPosition(1) + 5, 5));
      } else if (how == "export") {
        excel::ModelTableSource rows(g.gridModel());
        while (rows.next())
          ;
      } else if (how == "report") {
        ReportDataLink link(QStringLiteral("rows"));
        link.setModel(g.gridModel());
        link.refresh();
      } else if (how == "gridPrint") {
        DataGridPrintSource source(g);
      } else if (how == "viewPrint") {
        TableViewPrintSource source(&g);
      }
    });
    // A read of the grid's own is dropped, then told, once its work is over.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    const bool readsWhole = QStringList{"fetchAll", "export", "report", "gridPrint", "viewPrint"}.contains(how);
    if (loaded)
      error = later;
    else // refused with the cause, never handed on as an empty list
      QCOMPARE(later, readsWhole ? damaged : QString());
  }
  const QStringList told = m_messages->texts() + (error.isEmpty() ? QStringList() : QStringList{error});
  QCOMPARE(told, QStringList{damaged});
  QCOMPARE(g.rowCount(), 0);
  QCOMPARE(g.footerText(QStringLiteral("ID")), QString());
  QCOMPARE(g.footerText(QStringLiteral("amount")), QString());
  QCOMPARE(g.gridModel()->readError(), damaged);
  // A print, an export or a total of the list afterwards says why there is
  // none.
  QCOMPARE(thrown([&] { g.allRowTexts(); }), damaged);
  QCOMPARE(thrown([&] { g.footerValue(QStringLiteral("amount")); }), damaged);
}

QTEST_MAIN(TestDamagedReads)
#include "tst_damagedreads.moc"
