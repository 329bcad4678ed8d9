// Work that can take a while on a large shop (a list read or sorted, a print
// laid out or sent, a profit view, an export, the kept totals built at the
// first start of a new version) runs under a Run, which times it: once the
// work has lasted showAfter() the program's wait box shows, and from then on
// the windows repaint every few tens of milliseconds until it ends. How
// long a work takes is found as it goes, whatever the size of the shop; a
// count known before it starts (a list of longList() lines, a print of
// longPages() pages) only makes the box show at once. The box lives above:
// the program installs it as a LongWork, and any layer reaches it through a
// Run; without one installed nothing shows.
//
// A work tells its run how it gets on (Run::progress, or LongWork::tick()
// where it has no run at hand, e.g. a row read deep in a list); a statement
// the database runs for long tells it through the connection's progress
// handler (statementTick()).
#pragma once

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

class LongWork {
public:
  virtual ~LongWork() = default;
  // Shows the box for owner (a widget the work is for, whose window the box
  // shows over; nullptr before any window is there) saying text (empty: the
  // box's own words). A cancellable run's box offers 取消.
  virtual void begin(QObject *owner, const QString &text, bool cancellable) = 0;
  // Moves the box's bar and lets the windows repaint; meanwhile what the
  // user does reaches the box only.
  virtual void progress(qint64 done, qint64 total) = 0;
  // Moves the bar only: it shows when the windows next repaint.
  virtual void setBar(qint64 done, qint64 total) {
    Q_UNUSED(done);
    Q_UNUSED(total);
  }
  // The user pressed 取消 (or asked to close a window) during this run.
  virtual bool cancelled() const { return false; }
  virtual void end() = 0;

  static void install(LongWork *work);
  static LongWork *installed();

  // The number of lines from which a list is known long before it is read
  // or sorted, and the number of pages from which a print or a save is:
  // their box shows at once. Tests lower them.
  static qint64 longList();
  static void setLongList(qint64 lines);
  static int longPages();
  static void setLongPages(int pages);

  // How long (ms) a work runs before its box shows.
  static qint64 showAfter();
  // The clock runs are timed by, in milliseconds. Tests install one they
  // move themselves; an empty one restores the steady clock.
  using Clock = std::function<qint64()>;
  static void setClock(Clock clock);

  // The work of the open run goes on: its box shows once due, and the
  // windows repaint when they last did some tens of milliseconds ago. Cheap
  // enough for every row read; nothing without an open run.
  static void tick();
  // The same from inside a statement the database is running (its progress
  // handler). While the windows repaint from there, inStatement() is true:
  // nothing may run another statement on the connection then, so what
  // repaints or fires shows what it holds and reads the rest later.
  static void statementTick();
  static bool inStatement();
  // A run is open (what must wait for the work waits on).
  static bool running();

  // One work, timed from its start. Runs nest: only the outermost one shows
  // the box; the steps of any run of the nest move its bar.
  class Run {
  public:
    // isLong: the work is known long before it starts, the box shows at
    // once. A cancellable run's work asks cancelled() as it goes and stops
    // when told.
    explicit Run(QObject *owner, bool isLong = false, const QString &text = QString(), bool cancellable = false);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    // Shows the box now, when it is not shown yet (work found long on the way).
    void begin();
    bool begun() const;
    // done of total steps: the bar of the outermost run follows the step
    // last told by any run of it, and the run ticks.
    void progress(qint64 done, qint64 total) const;
    // The user cancelled the outermost run, and this one may stop too.
    bool cancelled() const;

  private:
    friend class LongWork;
    void pace(bool force) const;
    void show() const;

    QPointer<QObject> m_owner;
    QString m_text;
    bool m_cancellable;
    bool m_nested;
    qint64 m_started;
    // The run's timing, moved by its const progress().
    mutable LongWork *m_work = nullptr;
    mutable qint64 m_lastEvents = 0;
    mutable qint64 m_done = 0;
    mutable qint64 m_total = 0;
  };
};
