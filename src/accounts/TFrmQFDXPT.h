// The bulk SMS form 群发短信: ticks partners into a number list, sends one
// text to them in batches through the SMS gateway, keeps the gateway account
// (dxzc) and its holder's contact details (filename.ini section dx), and
// reaches the stored texts. The account password is a secret: its edit is
// masked and it is never logged.
#pragma once

#include "accounts/bulksms.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFrmQFDXPT;
}
class DataGrid;
class IniFile;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QWidget;
class SmsGateway;
class TFrm_shopmanage;
class TFrmCYDX;

class TFrmQFDXPT : public QDialog {
  Q_OBJECT
public:
  TFrmQFDXPT(IniFile &ini, QWidget *parent = nullptr, const QString &libraryPath = QString());
  ~TFrmQFDXPT() override;

  // The pause after each batch (a second by default); tests make it none.
  static void setBatchPause(std::function<void()> pause);

  QButtonGroup *RBGLHY;
  DataGrid *DBKH;
  QPushButton *btnqbhq;
  QPlainTextEdit *Edt_Sms_Phone;
  QLineEdit *EDCF;
  QPlainTextEdit *Edt_Sms_Cont;
  QLineEdit *Edqm;
  QPushButton *BtnEditCK;
  QPushButton *cButton_in;
  QButtonGroup *RGIFgsfs;
  QWidget *PLDSFSDX;
  QDateEdit *TDate;
  QTimeEdit *TTIME;
  QPushButton *Btn_Send_Sms;
  QPushButton *Btn_Balance;
  QLabel *Lzt;
  QPushButton *sbcancel;
  QTabWidget *PgBOTTOM;
  QListWidget *ListBox_SendSms_Msg;
  QLineEdit *Edt_SN;
  QLineEdit *Edt_SN_PWD;
  QPushButton *btzc;
  QPushButton *btzx;
  QWidget *plxx;
  QLineEdit *Edt_EntName;
  QLineEdit *Edt_LinkName;
  QLineEdit *Edt_LinkPhone;
  QLineEdit *Edt_LinkMobile;
  QLineEdit *Edt_Email;
  QLineEdit *Edt_PostCode;
  QLineEdit *Edt_Address;
  QPushButton *Btn_Reg;
  QPushButton *BTCANCEL;

  // Handlers.
  void prepareShow(); // what every show does
  void clearsmsselection();
  void RBGLHYClick();
  void DBKHCellClick(int row);
  void btnqbhqClick();
  void RGIFgsfsClick();
  void Btn_Send_SmsClick();
  void Btn_BalanceClick();
  void BtnEditCKClick();
  void cButton_inClick();
  void btzcClick();
  void Btn_RegClick();
  void btzxClick();
  void dxresultmsg(int code);

  TFrmCYDX *storedTexts() const { return m_cydx; }

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void bindWidgets();
  void connectHandlers();
  QString kind() const;
  void runRecipients();
  void setNumbers(const bulksms::Numbers &n);
  bulksms::Numbers numbers() const;

  std::unique_ptr<Ui::TFrmQFDXPT> ui;
  IniFile &m_ini;
  std::unique_ptr<SmsGateway> m_gateway;
  TFrmCYDX *m_cydx = nullptr;
};

// Lets the navigation open the bulk SMS form (TFrmQFDXPT) of a main window.
void installBulkSms();
