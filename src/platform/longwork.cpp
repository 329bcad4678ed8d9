#include "platform/longwork.h"

#include <QElapsedTimer>

#include <limits>
#include <utility>

namespace {
LongWork *installedWork = nullptr;
qint64 longLines = 100000;
// A page is laid out and painted in a few milliseconds: some hundred of
// them take a second.
int longPageCount = 200;
// Well within a second: a work the user waits on shows that it runs.
constexpr qint64 showAfterMs = 400;
// How often the windows repaint while a work runs: the clock and the box
// move smoothly, and the work is hardly slowed.
constexpr qint64 eventsEveryMs = 50;
LongWork::Clock testClock;
const LongWork::Run *openRun = nullptr; // the outermost run open
bool pumping = false;                   // the windows are repainting from a tick
bool statementPumping = false;          // ... from inside a running statement

qint64 now() {
  if (testClock)
    return testClock();
  static const QElapsedTimer steady = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return steady.elapsed();
}

// What a run does while the windows repaint is no tick of its own.
struct Pumping {
  Pumping() { pumping = true; }
  ~Pumping() { pumping = false; }
  Pumping(const Pumping &) = delete;
  Pumping &operator=(const Pumping &) = delete;
};
} // namespace

void LongWork::install(LongWork *work) { installedWork = work; }

LongWork *LongWork::installed() { return installedWork; }

qint64 LongWork::longList() { return longLines; }

void LongWork::setLongList(qint64 lines) { longLines = lines; }

int LongWork::longPages() { return longPageCount; }

void LongWork::setLongPages(int pages) { longPageCount = pages; }

qint64 LongWork::showAfter() { return showAfterMs; }

void LongWork::setClock(Clock c) { testClock = std::move(c); }

void LongWork::tick() {
  if (openRun)
    openRun->pace(false);
}

void LongWork::statementTick() {
  if (!openRun || pumping)
    return;
  statementPumping = true;
  openRun->pace(false);
  statementPumping = false;
}

bool LongWork::inStatement() { return statementPumping; }

bool LongWork::running() { return openRun != nullptr; }

LongWork::Run::Run(QObject *owner, bool isLong, const QString &text, bool cancellable)
    : m_owner(owner), m_text(text), m_cancellable(cancellable), m_nested(openRun != nullptr), m_started(now()) {
  if (!m_nested)
    openRun = this;
  if (isLong)
    begin();
}

LongWork::Run::~Run() {
  if (m_nested)
    return;
  // Open while the box goes: what was put off until no work runs waits on,
  // and what runs as it goes is no step of this work.
  if (LongWork *work = std::exchange(m_work, nullptr)) {
    const Pumping during;
    work->end();
  }
  openRun = nullptr;
}

void LongWork::Run::begin() {
  const Run *top = m_nested ? openRun : this;
  if (top && !top->m_work && !pumping)
    top->show();
}

bool LongWork::Run::begun() const {
  const Run *top = m_nested ? openRun : this;
  return top && top->m_work;
}

void LongWork::Run::show() const {
  if (!installedWork)
    return;
  const Pumping during;
  m_work = installedWork;
  m_work->begin(m_owner, m_text, m_cancellable);
  if (m_total > 0)
    m_work->progress(m_done, m_total);
  // The next step shows on the box at once.
  m_lastEvents = std::numeric_limits<qint64>::min() / 2;
}

void LongWork::Run::progress(qint64 done, qint64 total) const {
  // The bar follows the step last told, by whichever run of the nest: the
  // works inside one run one after the other.
  const Run *top = m_nested ? openRun : this;
  if (!top)
    return;
  top->m_done = done;
  top->m_total = total;
  // The bar moves with every step; the windows repaint as paced.
  if (top->m_work && !pumping)
    top->m_work->setBar(done, total);
  top->pace(total > 0 && done >= total);
}

void LongWork::Run::pace(bool force) const {
  if (pumping)
    return;
  const qint64 t = now();
  if (!m_work) {
    if (t - m_started >= showAfterMs)
      show();
    return;
  }
  if (!force && t - m_lastEvents < eventsEveryMs)
    return;
  const Pumping during;
  m_lastEvents = t;
  m_work->progress(m_done, m_total);
}

bool LongWork::Run::cancelled() const {
  if (!m_nested)
    return m_work && m_work->cancelled();
  return m_cancellable && openRun && openRun->m_work && openRun->m_work->cancelled();
}
