/*
 * The about box reads Sys/weburl on every show and turns it into a link on URLGSWZ.
 */
#include "core/TFrmabout.h"
#include "platform/inifile.h"
#include "ui_TFrmabout.h"

#include <QUrl>

TFrmabout::TFrmabout(IniFile &ini, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmabout>()), m_ini(ini) {
  ui->setupUi(this);
}

TFrmabout::~TFrmabout() = default;

QLabel *TFrmabout::Labrjmc() const { return ui->Labrjmc; }
QLabel *TFrmabout::Labbbh() const { return ui->Labbbh; }
QLabel *TFrmabout::URLGSWZ() const { return ui->URLGSWZ; }

QString TFrmabout::webAddress(const IniFile &ini) {
  return ini.readString(QStringLiteral("Sys"), QStringLiteral("weburl")).trimmed();
}

void TFrmabout::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  FormShow();
}

// fromUserInput adds a scheme to a bare host name. The href gets the encoded URL and the text gets
// the address as written, both HTML-escaped. An empty or invalid address clears the label.
void TFrmabout::FormShow() {
  const QString address = webAddress(m_ini);
  const QUrl url = QUrl::fromUserInput(address);
  if (address.isEmpty() || !url.isValid()) {
    ui->URLGSWZ->clear();
    return;
  }
  ui->URLGSWZ->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), address.toHtmlEscaped()));
}
