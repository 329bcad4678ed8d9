// Work that can take a while on a large shop (a long list sorted, a year's
// profit computed, the kept totals built at the first start of a new
// version): the program shows its wait box for it by installing a LongWork;
// without one nothing shows. Any layer runs its long work through a Run, so
// the box (which lives above) is reached without including it.
#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

class LongWork {
public:
  virtual ~LongWork() = default;
  // Begins a run for owner (a widget the work is for, whose window the box
  // shows over; nullptr before any window is there) saying text (empty: the
  // box's own words). A cancellable run's box offers 取消.
  virtual void begin(QObject *owner, const QString &text, bool cancellable) = 0;
  // Moves the box's bar; a cancellable run's box lets the windows repaint
  // and takes a click on its 取消, nothing else.
  virtual void progress(qint64 done, qint64 total) = 0;
  // The user pressed 取消 during this run.
  virtual bool cancelled() const { return false; }
  virtual void end() = 0;

  static void install(LongWork *work);
  static LongWork *installed();

  // The number of lines from which a list is long: reading or sorting it
  // runs under the box. Tests lower it to keep their lists small.
  static qint64 longList();
  static void setLongList(qint64 lines);
  // The number of pages from which printing or saving a document is long:
  // its pages go out under the box. Tests lower it too.
  static int longPages();
  static void setLongPages(int pages);

  // One run. Only the outermost run of a nest shows; the ones inside it
  // neither begin nor move its progress.
  class Run {
  public:
    // Begins at once when isLong. A cancellable run's work asks cancelled()
    // as it goes and stops when told.
    explicit Run(QObject *owner, bool isLong = true, const QString &text = QString(), bool cancellable = false);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    // Begins now, when not begun yet (work found long on the way).
    void begin();
    bool begun() const { return m_work != nullptr; }
    void progress(qint64 done, qint64 total) const;
    bool cancelled() const { return m_work && m_work->cancelled(); }

  private:
    QObject *m_owner;
    QString m_text;
    bool m_cancellable;
    LongWork *m_work = nullptr;
  };
};
