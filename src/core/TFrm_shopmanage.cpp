#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"

#include <QCloseEvent>
#include <QComboBox>

TFrm_shopmanage::TFrm_shopmanage(Tfrmjxclogin *login) : QMainWindow(nullptr), m_login(login) {
  setObjectName(QStringLiteral("TFrm_shopmanage"));
  setWindowTitle(mainCaption());
  m_curuserid = login->Com_user()->currentText().trimmed();
  resize(1024, 700);
}

void TFrm_shopmanage::closeEvent(QCloseEvent *e) {
  e->accept();
  if (m_login)
    m_login->close();
}
