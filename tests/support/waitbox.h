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

class WaitBoxWatch : public QObject {
public:
  struct Shown {
    QString text;        // its words when it showed
    QList<int> progress; // the values its bar took while shown, in per cent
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

// A wait box for the layers below the program's own box: installed while it
// lives, with lists long from longList lines and documents from longPages
// pages; it records its runs and the steps its bar took, and its 取消 is
// pressed once cancelAt steps showed (-1: never).
class RecordingWaitBox : public LongWork {
public:
  RecordingWaitBox(qint64 longList, int longPages);
  ~RecordingWaitBox() override;
  void begin(QObject *, const QString &, bool c) override {
    ++begun;
    cancellable = c;
  }
  void progress(qint64 done, qint64 total) override { steps << QPair<qint64, qint64>(done, total); }
  bool cancelled() const override { return cancelAt >= 0 && steps.size() > cancelAt; }
  void end() override { ++ended; }

  int begun = 0, ended = 0, cancelAt = -1;
  bool cancellable = false;
  QList<QPair<qint64, qint64>> steps;

private:
  LongWork *m_was;
  qint64 m_longList;
  int m_longPages;
};
