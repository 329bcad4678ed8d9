/*
 * Edits one integer setting in the Sys section of the main window's settings object through four
 * radio buttons. Each button's group id, 0 to 3, is the value stored. Every show reloads the file
 * and checks the button for the stored value, passed through defaultRange. OK writes the checked
 * id under key(), which iscgjh chooses; the other button rejects. defaultRangeDialog returns the
 * main window's direct child named FrmJMCSSZ, or makes a new one.
 */
#include "documents/TFrmJMCSSZ.h"
#include "core/TFrm_shopmanage.h"
#include "documents/recordlists.h"
#include "platform/inifile.h"
#include "ui_TFrmJMCSSZ.h"

#include <QButtonGroup>

namespace {
const QString kSection = QStringLiteral("Sys");
}

TFrmJMCSSZ::TFrmJMCSSZ(IniFile &ini, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmJMCSSZ>()), m_ini(ini), m_items(new QButtonGroup(this)) {
  ui->setupUi(this);
  // The ids given here are the stored values, so ItemIndex() returns the value to save directly.
  m_items->addButton(ui->GPCSJL0, 0);
  m_items->addButton(ui->GPCSJL1, 1);
  m_items->addButton(ui->GPCSJL2, 2);
  m_items->addButton(ui->GPCSJL3, 3);
  connect(ui->spSkinButton5, &QPushButton::clicked, this, &TFrmJMCSSZ::spSkinButton5Click);
  connect(ui->spSkinButton11, &QPushButton::clicked, this, &TFrmJMCSSZ::spSkinButton11Click);
}

TFrmJMCSSZ::~TFrmJMCSSZ() = default;

QString TFrmJMCSSZ::key() const { return iscgjh ? QStringLiteral("CGJHJL") : QStringLiteral("XSCHJL"); }

int TFrmJMCSSZ::ItemIndex() const { return m_items->checkedId(); }

// An index with no button, such as -1 from checkedId(), leaves the current check as it is.
void TFrmJMCSSZ::setItemIndex(int index) {
  if (QAbstractButton *b = m_items->button(index))
    b->setChecked(true);
}

void TFrmJMCSSZ::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  FormShow();
}

void TFrmJMCSSZ::FormShow() {
  m_ini.reload();
  // A value the dialog never writes shows as 全部记录, the range the tab uses for it.
  setItemIndex(defaultRange(m_ini.readInteger(kSection, key(), 0)));
}

void TFrmJMCSSZ::spSkinButton5Click() {
  const int index = ItemIndex();
  // A save that failed was told; the dialog stays open.
  if (index < 0 || m_ini.writeInteger(kSection, key(), index))
    accept();
}

void TFrmJMCSSZ::spSkinButton11Click() { reject(); }

TFrmJMCSSZ *defaultRangeDialog(TFrm_shopmanage *w) {
  if (auto *d = w->findChild<TFrmJMCSSZ *>(QStringLiteral("FrmJMCSSZ"), Qt::FindDirectChildrenOnly))
    return d;
  return new TFrmJMCSSZ(w->sysini(), w);
}
