#include "core/TFrmXTSZ.h"
#include "core/autostart.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "ui_TFrmXTSZ.h"

#include <QButtonGroup>
#include <QCoreApplication>

namespace {
const QString kSection = QStringLiteral("Sys");
const QString kKey = QStringLiteral("RBKJZDYXSOFT");
} // namespace

TFrmXTSZ::TFrmXTSZ(IniFile &ini, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmXTSZ>()), m_ini(ini), m_items(new QButtonGroup(this)) {
  ui->setupUi(this);
  m_items->addButton(ui->RBKJZDYXSOFT0, 0);
  m_items->addButton(ui->RBKJZDYXSOFT1, 1);
  connect(ui->Btsure, &QPushButton::clicked, this, &TFrmXTSZ::BtsureClick);
  connect(ui->Btclose, &QPushButton::clicked, this, &TFrmXTSZ::BtcloseClick);
}

TFrmXTSZ::~TFrmXTSZ() = default;

QGroupBox *TFrmXTSZ::RBKJZDYXSOFT() const { return ui->RBKJZDYXSOFT; }
QPushButton *TFrmXTSZ::Btsure() const { return ui->Btsure; }
QPushButton *TFrmXTSZ::Btclose() const { return ui->Btclose; }

int TFrmXTSZ::ItemIndex() const { return m_items->checkedId(); }

void TFrmXTSZ::setItemIndex(int index) {
  if (QAbstractButton *b = m_items->button(index)) {
    b->setChecked(true);
    return;
  }
  // An index outside the items selects none.
  m_items->setExclusive(false);
  for (QAbstractButton *b : m_items->buttons())
    b->setChecked(false);
  m_items->setExclusive(true);
}

QString TFrmXTSZ::programPath() const {
  return m_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_programPath;
}

void TFrmXTSZ::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  FormShow();
}

void TFrmXTSZ::FormShow() {
  // Every show reads the file again, so a cancelled change is not kept.
  m_ini.reload();
  setItemIndex(m_ini.readInteger(kSection, kKey, 0));
}

void TFrmXTSZ::BtsureClick() {
  const int index = ItemIndex();
  QString error;
  if (index == 0 && !autostart::enable(programPath(), &error)) {
    msg::info(this, QStringLiteral("无法设置开机自动运行软件：") + error);
    return;
  }
  if (index == 1 && !autostart::disable(&error)) {
    msg::info(this, QStringLiteral("无法取消开机自动运行软件：") + error);
    return;
  }
  // The key follows the entry only once the entry is as chosen; a save that
  // failed was told, and the dialog stays open.
  if (m_ini.writeInteger(kSection, kKey, index))
    accept();
}

void TFrmXTSZ::BtcloseClick() { reject(); }
