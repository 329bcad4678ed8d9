// How long work reaches the wait box (LongWork::Run), on a clock the test
// moves: a work shows its box once it has run showAfter(), whatever it
// counted before it started, and at once when that count said long; the
// windows repaint every few tens of milliseconds, not at every step; runs
// nest under one box; a statement that runs long reaches the box from
// inside the database, and nothing else uses the connection meanwhile.
#include "platform/dbconn.h"
#include "platform/grid/gridmodel.h"
#include "platform/longwork.h"
#include "support/fixtures.h"
#include "support/waitbox.h"

#include <QSqlQuery>
#include <QtTest>

class TstLongWork : public QObject {
  Q_OBJECT
private slots:
  void showsOnceItLasts_data();
  void showsOnceItLasts();
  void repaintsByTheClock_data();
  void repaintsByTheClock();
  void nestedRunsShareOneBox_data();
  void nestedRunsShareOneBox();
  void longStatementReachesTheBox();
};

void TstLongWork::showsOnceItLasts_data() {
  QTest::addColumn<bool>("countedLong");
  QTest::addColumn<qint64>("stepMs");  // how long each step of the work takes
  QTest::addColumn<int>("steps");
  QTest::addColumn<int>("shownAt"); // the step the box shows at; 0 before any, -1 never
  const qint64 after = LongWork::showAfter();
  QTest::newRow("short work") << false << qint64(0) << 200 << -1;
  QTest::newRow("short work of many steps") << false << qint64(1) << 200 << -1;
  QTest::newRow("counted long, however quick") << true << qint64(0) << 200 << 0;
  QTest::newRow("a few slow steps") << false << qint64(150) << 20 << int((after + 149) / 150);
  QTest::newRow("many quick steps") << false << qint64(1) << 2000 << int(after);
}

// By the time it takes, not by a count of lines or pages.
void TstLongWork::showsOnceItLasts() {
  QFETCH(bool, countedLong);
  QFETCH(qint64, stepMs);
  QFETCH(int, steps);
  QFETCH(int, shownAt);
  RecordingWaitBox box(1000000, 1000000);
  int shown = -1;
  {
    const LongWork::Run work(nullptr, countedLong);
    if (box.begun)
      shown = 0;
    box.clock.step = stepMs;
    for (int i = 1; i <= steps && shown < 0; ++i) {
      LongWork::tick();
      if (box.begun)
        shown = i;
    }
  }
  QCOMPARE(shown, shownAt);
  QCOMPARE(box.begun, shownAt >= 0 ? 1 : 0);
  QCOMPARE(box.ended, box.begun);
}

void TstLongWork::repaintsByTheClock_data() {
  QTest::addColumn<qint64>("stepMs");
  QTest::addColumn<int>("repaints");
  // 200 steps: the first one and the last one show on the box whatever
  // the time; between them the windows repaint every 50 ms.
  QTest::newRow("quick steps") << qint64(0) << 2;
  QTest::newRow("10 ms a step") << qint64(10) << 41;
  QTest::newRow("50 ms a step") << qint64(50) << 200;
}

void TstLongWork::repaintsByTheClock() {
  QFETCH(qint64, stepMs);
  QFETCH(int, repaints);
  RecordingWaitBox box(1000000, 1000000);
  {
    const LongWork::Run work(nullptr, true);
    box.clock.step = stepMs;
    for (int i = 1; i <= 200; ++i)
      work.progress(i, 200);
  }
  QCOMPARE(box.steps.size(), repaints);
  QCOMPARE(box.steps.first(), (QPair<qint64, qint64>(1, 200)));
  QCOMPARE(box.steps.last(), (QPair<qint64, qint64>(200, 200)));
}

void TstLongWork::nestedRunsShareOneBox_data() {
  QTest::addColumn<bool>("innerCancellable");
  QTest::newRow("a cancellable work inside one") << true;
  QTest::newRow("a work that cannot stop inside one") << false;
}

// A run inside another never shows a box of its own: counted long, it
// shows the outer one's; its steps move that box's bar; it is cancelled
// with it when it can stop.
void TstLongWork::nestedRunsShareOneBox() {
  QFETCH(bool, innerCancellable);
  RecordingWaitBox box(1000000, 1000000);
  {
    const LongWork::Run outer(nullptr, false, QString(), true);
    QCOMPARE(box.begun, 0);
    {
      const LongWork::Run inner(nullptr, true, QString(), innerCancellable);
      QCOMPARE(box.begun, 1);
      QVERIFY(box.cancellable);
      QVERIFY(inner.begun());
      inner.progress(3, 10);
      QCOMPARE(box.steps.last(), (QPair<qint64, qint64>(3, 10)));
      box.cancelAt = 0;
      QCOMPARE(inner.cancelled(), innerCancellable);
      QVERIFY(outer.cancelled());
    }
    QCOMPARE(box.ended, 0);
    outer.progress(10, 10);
  }
  QCOMPARE(box.begun, 1);
  QCOMPARE(box.ended, 1);
}

// A statement that gives no row for long (one sum over many rows) shows the
// box and lets the windows repaint from inside the database. Meanwhile a
// list on the same connection neither reads more rows nor sums its footers:
// both come once the statement is done.
void TstLongWork::longStatementReachesTheBox() {
  TempProgramFolder folder;
  MessageRecorder messages;
  db::exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
  for (int i = 1; i <= 1000; ++i)
    db::exec(QStringLiteral("INSERT INTO t (x) VALUES (?)"), {i});
  grid::GridModel list;
  list.setQuery(QStringLiteral("SELECT x FROM t"), {}, db::connection());
  list.setFooter(0, grid::Footer::Sum);
  QVERIFY(list.canFetchMore({}));

  RecordingWaitBox box(1000000, 1000000);
  int inside = 0, listIdle = 0;
  box.onProgress = [&] {
    if (!LongWork::inStatement())
      return;
    ++inside;
    if (!list.canFetchMore({}) && list.footerText(0).isEmpty())
      ++listIdle;
  };
  qint64 count = 0;
  {
    const LongWork::Run work(nullptr);
    box.clock.step = 100;
    count = db::scalar(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 300000) "
                                      "SELECT count(*) FROM c"))
                .toLongLong();
  }
  QCOMPARE(count, qint64(300000));
  QCOMPARE(box.begun, 1);
  QVERIFY(inside > 1);
  QCOMPARE(listIdle, inside);
  QVERIFY(!LongWork::inStatement());
  QCOMPARE(list.footerText(0), QStringLiteral("500500"));
  QVERIFY(list.canFetchMore({}));
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

QTEST_MAIN(TstLongWork)
#include "tst_longwork.moc"
