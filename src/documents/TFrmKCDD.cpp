#include "documents/TFrmKCDD.h"
#include "platform/dbconn.h"
#include "platform/longwork.h"
#include "ui_TFrmKCDD.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSqlQuery>
#include <QWindow>

#include <algorithm>
#include <optional>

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
  case QEvent::Close:
    return true;
  default:
    return false;
  }
}

// While a cancellable run lets the windows repaint, what the user does
// (mouse, keys, closing a window) reaches the box only: the list and the
// window under the work must stay as they are until it ends.
class OnlyTheBox : public QObject {
public:
  explicit OnlyTheBox(TFrmKCDD *box) : m_box(box) { qApp->installEventFilter(this); }
  ~OnlyTheBox() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // What the program sends itself passes; the user's mouse, keys and
    // shortcuts (sent on from a key the user pressed) do not.
    const QEvent::Type t = event->type();
    if (!isUserInput(t) || (!event->spontaneous() && t != QEvent::Shortcut && t != QEvent::ShortcutOverride))
      return false;
    if (watched == m_box->windowHandle())
      return false;
    // The box never takes the focus: Esc, wherever the user is, is its
    // 取消 for the keyboard.
    if (t == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
      m_box->cancel();
    if (auto *w = qobject_cast<QWidget *>(watched); w && (w == m_box || m_box->isAncestorOf(w)))
      return event->type() == QEvent::Close; // the box goes with its run only
    return true;
  }

private:
  TFrmKCDD *m_box;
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
  connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmKCDD::cancel);
}

TFrmKCDD::~TFrmKCDD() = default;

void TFrmKCDD::setProgress(int done, int total) {
  ui->pbdd->setRange(0, std::max(1, total));
  ui->pbdd->setValue(std::clamp(done, 0, std::max(1, total)));
  if (!isVisible())
    return;
  if (m_cancellable) {
    const OnlyTheBox gate(this);
    QApplication::processEvents();
  } else {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void TFrmKCDD::setCancellable(bool on) {
  m_cancellable = on;
  m_cancelled = false;
  ui->btnCancel->setVisible(on);
  adjustSize();
}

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
  m_box->setCancellable(cancellable);
  if (m_alone) {
    m_box->adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen())
      m_box->move(s->availableGeometry().center() - m_box->rect().center());
  }
  m_box->show();
  m_box->setProgress(0, 1);
}

TFrmKCDD::Run::~Run() {
  if (m_box) {
    m_box->hide();
    m_box->setText(QString());
    m_box->setCancellable(false);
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
}

void TFrmKCDD::Run::setProgress(int done, int total) const {
  if (m_box)
    m_box->setProgress(done, total);
}

namespace {

class ProgramWaitBox : public LongWork {
public:
  void begin(QObject *owner, const QString &text, bool cancellable) override {
    if (!owner) {
      m_run.emplace(nullptr, text, cancellable);
      return;
    }
    auto *widget = qobject_cast<QWidget *>(owner);
    QWidget *window = widget ? widget->window() : nullptr;
    // Only over a window already on the screen (as for a long list's load):
    // while a window is still being built its first lists wait for it.
    if (window && window->windowHandle() && window->windowHandle()->isExposed())
      m_run.emplace(window, text, cancellable);
  }
  void progress(qint64 done, qint64 total) override {
    if (!m_run || total <= 0)
      return;
    done = std::clamp<qint64>(done, 0, total);
    // Steps as they are; a count of lines in hundredths.
    if (total <= 1000)
      m_run->setProgress(int(done), int(total));
    else
      m_run->setProgress(int(done * 100 / total), 100);
  }
  bool cancelled() const override { return m_run && m_run->cancelled(); }
  void end() override { m_run.reset(); }

private:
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
