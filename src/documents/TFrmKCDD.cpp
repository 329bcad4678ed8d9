#include "documents/TFrmKCDD.h"
#include "platform/dbconn.h"
#include "platform/longwork.h"
#include "ui_TFrmKCDD.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QSqlQuery>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
QString ownWords() { return QStringLiteral("正在计算中，请等待......."); }

bool isUserInput(QEvent::Type t) {
  switch (t) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::NonClientAreaMouseButtonPress:
  case QEvent::NonClientAreaMouseButtonRelease:
  case QEvent::NonClientAreaMouseButtonDblClick:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletPress:
  case QEvent::TabletRelease:
  case QEvent::DragEnter:
  case QEvent::Drop:
    return true;
  default:
    return false;
  }
}

// The box of the run that lets the windows repaint.
QPointer<TFrmKCDD> runningBox;

// A window whose close the user asked for during a run: closed once no
// work runs any more (the box of one that began meanwhile is told).
void closeWhenIdle(const QPointer<QWidget> &window) {
  QTimer::singleShot(0, qApp, [window] {
    if (!window)
      return;
    if (!LongWork::running())
      window->close();
    else if (runningBox)
      runningBox->closeAsked(window);
    else
      closeWhenIdle(window);
  });
}

// While a run lets the windows repaint, what the user does (mouse, keys,
// closing a window) reaches the box only: the list and the window under the
// work must stay as they are until it ends.
class OnlyTheBox : public QObject {
public:
  OnlyTheBox(TFrmKCDD *box, QWidget *modalBefore) : m_box(box), m_modalBefore(modalBefore) {
    qApp->installEventFilter(this);
  }
  ~OnlyTheBox() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::Close)
      return closeFilter(watched, event);
    // What the program sends itself passes; the user's mouse, keys and
    // shortcuts (sent on from a key the user pressed) do not.
    if (!isUserInput(t) || (!event->spontaneous() && t != QEvent::Shortcut && t != QEvent::ShortcutOverride))
      return false;
    if (watched == m_box->windowHandle() || inModal(watched))
      return false;
    // The box never takes the focus: Esc, wherever the user is, is its
    // 取消 for the keyboard.
    if (t == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
      m_box->cancel();
    if (auto *w = qobject_cast<QWidget *>(watched); w && (w == m_box || m_box->isAncestorOf(w)))
      return false;
    return true;
  }

private:
  // A close the user asked for (the window system's, sent on to the widget
  // as spontaneous; the program's own closes are not) is refused for now:
  // a close event that is only filtered stays accepted, and the window (the
  // box too) would hide under the running work.
  bool closeFilter(QObject *watched, QEvent *event) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!event->spontaneous() || !w || !w->isWindow() || inModal(w))
      return false;
    event->ignore();
    if (w == m_box)
      m_box->cancel();
    else
      m_box->closeAsked(w);
    return true;
  }

  // A modal window that opened while the work runs (a message the work
  // must show) is answered as always: the work waits on it. One the work
  // runs in is a window under the work.
  bool inModal(QObject *watched) const {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == m_modalBefore)
      return false;
    if (watched == modal->windowHandle())
      return true;
    auto *w = qobject_cast<QWidget *>(watched);
    return w && (w == modal || modal->isAncestorOf(w));
  }

  TFrmKCDD *m_box;
  QWidget *m_modalBefore;
};
} // namespace

TFrmKCDD::TFrmKCDD(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TFrmKCDD>()) {
  ui->setupUi(this);
  // It only tells the user to wait: the window being worked in keeps the
  // focus, and gets it back untouched when the box hides.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  ui->btnCancel->hide();
  ui->labnote->hide();
  connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmKCDD::cancel);
}

TFrmKCDD::~TFrmKCDD() = default;

void TFrmKCDD::setBar(int done, int total) {
  if (total < 0)
    return;
  if (ui->pbdd->maximum() != std::max(1, total))
    ui->pbdd->setRange(0, std::max(1, total));
  ui->pbdd->setValue(std::clamp(done, 0, std::max(1, total)));
}

void TFrmKCDD::setProgress(int done, int total) {
  setBar(done, total);
  // For as long as the run lasts, whatever became of the box.
  if (!m_running)
    return;
  const OnlyTheBox gate(this, m_modalBefore);
  QApplication::processEvents();
}

void TFrmKCDD::setCancellable(bool on) {
  m_cancellable = on;
  m_cancelled = false;
  ui->btnCancel->setVisible(on);
  adjustSize();
}

void TFrmKCDD::cancel() {
  if (m_cancellable)
    m_cancelled = true;
  else if (m_closeAfter.isNull())
    setNote(QStringLiteral("这项计算不能中途停止，请等它完成。"));
}

void TFrmKCDD::closeAsked(QWidget *window) {
  m_closeAfter = window;
  if (m_cancellable) {
    m_cancelled = true;
    setNote(QStringLiteral("正在取消，随后关闭窗口“%1”。").arg(window->windowTitle()));
  } else {
    setNote(QStringLiteral("这项计算不能中途停止：完成后关闭窗口“%1”。").arg(window->windowTitle()));
  }
}

void TFrmKCDD::setNote(const QString &note) {
  ui->labnote->setText(note);
  ui->labnote->setVisible(!note.isEmpty());
  adjustSize();
}

QString TFrmKCDD::note() const { return ui->labnote->text(); }

int TFrmKCDD::progress() const { return ui->pbdd->value(); }

void TFrmKCDD::setText(const QString &text) {
  ui->labdd->setText(text.isEmpty() ? ownWords() : text);
  adjustSize();
}

QString TFrmKCDD::text() const { return ui->labdd->text(); }

TFrmKCDD *TFrmKCDD::of(QWidget *window) {
  if (auto *box = window->findChild<TFrmKCDD *>(QString(), Qt::FindDirectChildrenOnly))
    return box;
  return new TFrmKCDD(window);
}

TFrmKCDD::Run::Run(QWidget *window, const QString &text, bool cancellable)
    : m_box(window ? TFrmKCDD::of(window) : new TFrmKCDD(nullptr)), m_alone(!window),
      m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {
  m_box->setText(text);
  m_box->setNote(QString());
  m_box->setCancellable(cancellable);
  if (m_alone) {
    m_box->adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen())
      m_box->move(s->availableGeometry().center() - m_box->rect().center());
  }
  m_box->m_running = true;
  m_box->m_modalBefore = QApplication::activeModalWidget();
  runningBox = m_box;
  m_box->show();
  m_box->setProgress(0, 1);
}

TFrmKCDD::Run::~Run() {
  QPointer<QWidget> closeAfter;
  if (m_box) {
    m_box->m_running = false;
    if (runningBox == m_box)
      runningBox = nullptr;
    closeAfter = std::exchange(m_box->m_closeAfter, nullptr);
    m_box->hide();
    m_box->setText(QString());
    m_box->setNote(QString());
    m_box->setCancellable(false);
    // What the box covered, and cells left for later while a statement ran.
    if (QWidget *under = m_box->parentWidget())
      under->update();
    if (m_alone)
      delete m_box;
  }
  // Some window systems activate every window shown; the activation comes
  // back before the run's caller goes on.
  if (m_window) {
    m_window->activateWindow();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  if (m_focus)
    m_focus->setFocus();
  if (closeAfter)
    closeWhenIdle(closeAfter);
}

void TFrmKCDD::Run::setProgress(int done, int total) const {
  if (m_box)
    m_box->setProgress(done, total);
}

void TFrmKCDD::Run::setBar(int done, int total) const {
  if (m_box)
    m_box->setBar(done, total);
}

namespace {

class ProgramWaitBox : public LongWork {
public:
  void begin(QObject *owner, const QString &text, bool cancellable) override {
    if (!owner) {
      m_run.emplace(nullptr, text, cancellable);
      return;
    }
    // The window of the widget the work is for (an object of it: the window
    // of the nearest widget it belongs to; none: the window in use).
    QWidget *widget = nullptr;
    for (QObject *o = owner; o && !widget; o = o->parent())
      widget = qobject_cast<QWidget *>(o);
    QWidget *window = widget ? widget->window() : QApplication::activeWindow();
    // Only over a window already on the screen (as for a long list's load):
    // while a window is still being built its first lists wait for it.
    if (window && window->windowHandle() && window->windowHandle()->isExposed())
      m_run.emplace(window, text, cancellable);
  }
  void progress(qint64 done, qint64 total) override {
    if (!m_run)
      return;
    // A work that has not told how far it is: the bar stays, the windows
    // repaint all the same.
    const auto [value, range] = barOf(done, total);
    m_run->setProgress(value, range);
  }
  void setBar(qint64 done, qint64 total) override {
    if (!m_run || total <= 0)
      return;
    const auto [value, range] = barOf(done, total);
    m_run->setBar(value, range);
  }
  bool cancelled() const override { return m_run && m_run->cancelled(); }
  void end() override { m_run.reset(); }

private:
  // Steps as they are; a count of lines in hundredths; the bar as it is
  // (range -1) when the total is not known.
  static std::pair<int, int> barOf(qint64 done, qint64 total) {
    if (total <= 0)
      return {0, -1};
    done = std::clamp<qint64>(done, 0, total);
    if (total <= 1000)
      return {int(done), int(total)};
    return {int(done * 100 / total), 100};
  }

  std::optional<TFrmKCDD::Run> m_run;
};

} // namespace

bool manyLines() {
  // The highest ids: no count over a million lines. A file that cannot
  // answer is not said to be large here: the run itself tells what fails.
  QSqlQuery q(db::connection());
  q.setForwardOnly(true);
  qint64 lines = 0;
  for (const QString &table : {QStringLiteral("ypck"), QStringLiteral("yprk")})
    if (q.exec(QStringLiteral("SELECT ifnull(max(ID), 0) FROM ") + table) && q.next())
      lines += q.value(0).toLongLong();
  return lines >= LongWork::longList();
}

void installGridWaitBox() {
  static ProgramWaitBox box;
  LongWork::install(&box);
}
