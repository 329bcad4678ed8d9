#include "documents/TFrmKCDD.h"
#include "core/TFrm_shopmanage.h"
#include "ui_TFrmKCDD.h"

#include <QApplication>

#include <algorithm>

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
