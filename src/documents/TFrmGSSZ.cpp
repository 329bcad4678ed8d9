/*
 * Edits the three print header keys in section Sys of the main window's settings. They are
 * reloaded from the file each time the dialog shows and written together in one batch on confirm.
 * printHeaderDialog keeps one instance per main window by looking it up among the window's direct
 * children.
 */
#include "documents/TFrmGSSZ.h"
#include "core/TFrm_shopmanage.h"
#include "platform/inifile.h"
#include "ui_TFrmGSSZ.h"

namespace {
const QString kSection = QStringLiteral("Sys");
}

TFrmGSSZ::TFrmGSSZ(IniFile &ini, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmGSSZ>()), m_ini(ini) {
  ui->setupUi(this);
  connect(ui->btn1, &QPushButton::clicked, this, &TFrmGSSZ::btn1Click);
  connect(ui->spSkinButton11, &QPushButton::clicked, this, &TFrmGSSZ::spSkinButton11Click);
}

TFrmGSSZ::~TFrmGSSZ() = default;

void TFrmGSSZ::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  FormShow();
}

void TFrmGSSZ::FormShow() {
  // Reloads, so values written elsewhere since the last showing appear.
  m_ini.reload();
  const std::pair<const char *, QLineEdit *> edits[]{{"top1", ui->edtop1}, {"top2", ui->edtop2}, {"top3", ui->edtop3}};
  for (const auto &[key, edit] : edits)
    if (m_ini.contains(kSection, QString::fromLatin1(key)))
      edit->setText(m_ini.readString(kSection, QString::fromLatin1(key)));
}

void TFrmGSSZ::btn1Click() {
  // Stored as typed: blanks are the user's choice of layout. A save that
  // failed was told; the dialog stays open with what was typed.
  IniFile::Batch batch(m_ini);
  m_ini.writeString(kSection, QStringLiteral("top1"), ui->edtop1->text());
  m_ini.writeString(kSection, QStringLiteral("top2"), ui->edtop2->text());
  m_ini.writeString(kSection, QStringLiteral("top3"), ui->edtop3->text());
  if (batch.commit())
    accept();
}

void TFrmGSSZ::spSkinButton11Click() { reject(); }

TFrmGSSZ *printHeaderDialog(TFrm_shopmanage *w) {
  // Found by object name. If the name differs from the dialog's, a new dialog is made on each
  // call.
  if (auto *d = w->findChild<TFrmGSSZ *>(QStringLiteral("FrmGSSZ"), Qt::FindDirectChildrenOnly))
    return d;
  // Parented to the main window, so it lives as long as the window.
  return new TFrmGSSZ(w->sysini(), w);
}
