#include "documents/TFrmKCDD.h"
#include "platform/dbconn.h"
#include "platform/longwork.h"
#include "ui_TFrmKCDD.h"

#include <QApplication>
#include <QScreen>
#include <QSqlQuery>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {
QString ownWords() { return QStringLiteral("正在计算中，请等待......."); }
} // namespace

TFrmKCDD::TFrmKCDD(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TFrmKCDD>()) {
  ui->setupUi(this);
  // It only tells the user to wait: the window being worked in keeps the
  // focus, and gets it back untouched when the box hides.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

TFrmKCDD::~TFrmKCDD() = default;

void TFrmKCDD::setProgress(int done, int total) {
  ui->pbdd->setRange(0, std::max(1, total));
  ui->pbdd->setValue(std::clamp(done, 0, std::max(1, total)));
  if (isVisible())
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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

TFrmKCDD::Run::Run(QWidget *window, const QString &text)
    : m_box(window ? TFrmKCDD::of(window) : new TFrmKCDD(nullptr)), m_alone(!window),
      m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {
  m_box->setText(text);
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
  void begin(QObject *owner, const QString &text) override {
    if (!owner) {
      m_run.emplace(nullptr, text);
      return;
    }
    auto *widget = qobject_cast<QWidget *>(owner);
    QWidget *window = widget ? widget->window() : nullptr;
    // Only over a window already on the screen (as for a long list's load):
    // while a window is still being built its first lists wait for it.
    if (window && window->windowHandle() && window->windowHandle()->isExposed())
      m_run.emplace(window, text);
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
