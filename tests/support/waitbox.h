// Watches the program's wait box (the TFrmKCDD form) as a user sees it:
// every time it shows, with its words and the progress it showed, and
// whether it went again. It hooks into the application's events, so the box
// is seen whichever code shows it.
#pragma once

#include <QList>
#include <QObject>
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
