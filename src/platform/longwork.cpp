#include "platform/longwork.h"

namespace {
LongWork *installedWork = nullptr;
qint64 longLines = 100000;
// A page is laid out and painted in a few milliseconds: some hundred of
// them take a second.
int longPageCount = 200;
int openRuns = 0; // runs begun and not ended
} // namespace

void LongWork::install(LongWork *work) { installedWork = work; }

LongWork *LongWork::installed() { return installedWork; }

qint64 LongWork::longList() { return longLines; }

void LongWork::setLongList(qint64 lines) { longLines = lines; }

int LongWork::longPages() { return longPageCount; }

void LongWork::setLongPages(int pages) { longPageCount = pages; }

LongWork::Run::Run(QObject *owner, bool isLong, const QString &text, bool cancellable)
    : m_owner(owner), m_text(text), m_cancellable(cancellable) {
  if (isLong)
    begin();
}

void LongWork::Run::begin() {
  if (m_work || !installedWork || openRuns > 0)
    return;
  m_work = installedWork;
  ++openRuns;
  m_work->begin(m_owner, m_text, m_cancellable);
}

LongWork::Run::~Run() {
  if (!m_work)
    return;
  --openRuns;
  m_work->end();
}

void LongWork::Run::progress(qint64 done, qint64 total) const {
  if (m_work)
    m_work->progress(done, total);
}
