// Watches the program's wait box (the TFrmKCDD form) as a user sees it:
// every time it shows, with its words and the progress it showed, and
// whether it went again. It hooks into the application's events, so the box
// is seen whichever code shows it.
#pragma once

#include "platform/longwork.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class WaitBoxWatch : public QObject {
public:
  struct Shown {
    QString text;        // its words when it showed
    QList<int> progress; // the values its bar took while shown, in per cent
    QString note;        // what it said of a close or a 取消 asked, as it went
    bool hidden = false; // it went again
  };
  WaitBoxWatch();
  ~WaitBoxWatch() override;
  const QList<Shown> &shown() const { return m_shown; }
  void clear() { m_shown.clear(); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QList<Shown> m_shown;
};

// The clock long work is timed by while it lives, moved by the test: it
// stands still unless it steps on by step milliseconds at every reading, so
// a work of a few steps can take as long as the test wants it to.
class WorkClock {
public:
  explicit WorkClock(qint64 step = 0);
  ~WorkClock();
  WorkClock(const WorkClock &) = delete;
  WorkClock &operator=(const WorkClock &) = delete;
  qint64 now = 0;
  qint64 step;
};

// A wait box for the layers below the program's own box: installed while it
// lives, with lists long from longList lines and documents from longPages
// pages, and the work's clock standing still (clock) unless the test moves
// it; it records its runs and the steps its bar took, and its 取消 is
// pressed once cancelAt steps showed (-1: never).
class RecordingWaitBox : public LongWork {
public:
  RecordingWaitBox(qint64 longList, int longPages);
  ~RecordingWaitBox() override;
  void begin(QObject *, const QString &, bool c) override {
    ++begun;
    cancellable = c;
  }
  void progress(qint64 done, qint64 total) override {
    steps << QPair<qint64, qint64>(done, total);
    if (onProgress)
      onProgress();
  }
  bool cancelled() const override { return cancelAt >= 0 && steps.size() > cancelAt; }
  void end() override { ++ended; }

  int begun = 0, ended = 0, cancelAt = -1;
  bool cancellable = false;
  QList<QPair<qint64, qint64>> steps;
  std::function<void()> onProgress; // runs where the windows would repaint
  WorkClock clock;

private:
  LongWork *m_was;
  qint64 m_longList;
  int m_longPages;
};
