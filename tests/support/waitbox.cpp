/*
 * WaitBoxWatch sees every application event while it lives and records each Show of a TFrmKCDD
 * widget with its labdd text. The pbdd bar's later values are appended as percentages until Hide
 * marks the entry hidden, reads labnote and disconnects. WorkClock and RecordingWaitBox replace
 * the LongWork clock and installed box and settings for their lifetimes, and their destructors put
 * them back.
 */
#include "support/waitbox.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

WaitBoxWatch::WaitBoxWatch() { qApp->installEventFilter(this); }

WaitBoxWatch::~WaitBoxWatch() { qApp->removeEventFilter(this); }

bool WaitBoxWatch::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type t = event->type();
  if ((t == QEvent::Show || t == QEvent::Hide) && watched->isWidgetType() &&
      qstrcmp(watched->metaObject()->className(), "TFrmKCDD") == 0) {
    auto *bar = watched->findChild<QProgressBar *>(QStringLiteral("pbdd"));
    // E.g. value 30 of maximum 120 gives 25; max(1, …) keeps a zero maximum from dividing by zero.
    auto percent = [bar] { return bar->value() * 100 / std::max(1, bar->maximum()); };
    if (t == QEvent::Show) {
      Shown s;
      if (auto *label = watched->findChild<QLabel *>(QStringLiteral("labdd")))
        s.text = label->text();
      m_shown << s;
      if (bar)
        connect(bar, &QProgressBar::valueChanged, this, [this, percent] {
          if (!m_shown.isEmpty() && !m_shown.last().hidden)
            m_shown.last().progress << percent();
        });
    } else if (!m_shown.isEmpty() && !m_shown.last().hidden) {
      m_shown.last().hidden = true;
      if (auto *note = watched->findChild<QLabel *>(QStringLiteral("labnote")))
        m_shown.last().note = note->text();
      if (bar)
        disconnect(bar, nullptr, this, nullptr);
    }
  }
  return QObject::eventFilter(watched, event);
}

WorkClock::WorkClock(qint64 step) : step(step) {
  // Each reading adds step before returning, so with step 0 the clock stands still and with 500
  // the readings go 500, 1000, 1500.
  LongWork::setClock([this] { return now += this->step; });
}

WorkClock::~WorkClock() { LongWork::setClock({}); }

RecordingWaitBox::RecordingWaitBox(qint64 longList, int longPages)
    : m_was(LongWork::installed()), m_longList(LongWork::longList()), m_longPages(LongWork::longPages()) {
  LongWork::install(this);
  LongWork::setLongList(longList);
  LongWork::setLongPages(longPages);
}

RecordingWaitBox::~RecordingWaitBox() {
  LongWork::install(m_was);
  LongWork::setLongList(m_longList);
  LongWork::setLongPages(m_longPages);
}
