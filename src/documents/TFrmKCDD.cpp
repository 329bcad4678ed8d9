#include "documents/TFrmKCDD.h"
#include "core/TFrm_shopmanage.h"
#include "platform/grid/gridmodel.h"
#include "ui_TFrmKCDD.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <optional>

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
  ui->pbdd->setValue(done);
  if (isVisible())
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TFrmKCDD::progress() const { return ui->pbdd->value(); }

TFrmKCDD *TFrmKCDD::of(TFrm_shopmanage *w) {
  if (auto *box = w->findChild<TFrmKCDD *>(QString(), Qt::FindDirectChildrenOnly))
    return box;
  return new TFrmKCDD(w);
}

TFrmKCDD::Run::Run(TFrm_shopmanage *w)
    : m_box(TFrmKCDD::of(w)), m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {
  m_box->show();
  m_box->setProgress(0, 1);
}

TFrmKCDD::Run::~Run() {
  if (m_box)
    m_box->hide();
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

class GridWaitBox : public grid::LongWork {
public:
  void begin(QObject *owner) override {
    auto *widget = qobject_cast<QWidget *>(owner);
    auto *w = widget ? qobject_cast<TFrm_shopmanage *>(widget->window()) : nullptr;
    // Only over a window already on the screen (as for a long list's load).
    if (w && w->windowHandle() && w->windowHandle()->isExposed())
      m_run.emplace(w);
  }
  void progress(qint64 done, qint64 total) override {
    if (m_run && total > 0)
      m_run->setProgress(int(std::min<qint64>(done, total) * 100 / total), 100);
  }
  void end() override { m_run.reset(); }

private:
  std::optional<TFrmKCDD::Run> m_run;
};

} // namespace

void installGridWaitBox() {
  static GridWaitBox box;
  grid::LongWork::install(&box);
}
