/*
 * Drives the bulk SMS form. Each show resets the recipient kind and the send mode, loads the
 * gateway account and the holder's details, and lists the partners of the chosen kind in DBKH.
 * Clicking a row or the select-all button changes the stored ticks through bulksms and rebuilds
 * the number list in Edt_Sms_Phone and the duplicates in EDCF through setNumbers. Sending checks
 * the text, splits the numbers into batches and hands them to bulksms::sendAll with the gateway, a
 * line callback and a pause callback. Registration, balance and unregistration call the gateway
 * directly, and their result codes are shown through dxresultmsg.
 */
#include "accounts/TFrmQFDXPT.h"

#include "accounts/TFrmCYDX.h"
#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/widgets/memolimit.h"
#include "platform/rowchanges.h"
#include "platform/sms/smsgateway.h"
#include "platform/widgets/buttongroup.h"
#include "ui_TFrmQFDXPT.h"

#include <QKeyEvent>
#include <QThread>

namespace {

// Pause hook set by setBatchPause and shared by every instance of the form; while it is empty, the
// send handler sleeps one second instead.
std::function<void()> g_pause;

// The ini section that holds the registration details; each field's key is its widget's
// objectName.
const QString kSection = QStringLiteral("dx");
// Status text for Lzt while no send is running.
const QString kIdle = QStringLiteral("    ");

} // namespace

// Applies to all later sends; passing an empty function brings back the one-second sleep.
void TFrmQFDXPT::setBatchPause(std::function<void()> pause) { g_pause = std::move(pause); }

// An empty libraryPath falls back to SmsGateway::defaultPath(); the form owns the gateway for its
// whole lifetime.
TFrmQFDXPT::TFrmQFDXPT(IniFile &ini, QWidget *parent, const QString &libraryPath)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmQFDXPT>()), m_ini(ini),
      m_gateway(std::make_unique<SmsGateway>(libraryPath.isEmpty() ? SmsGateway::defaultPath() : libraryPath)) {
  ui->setupUi(this);
  bindWidgets();
  // The button(0) and checkedId() calls further down rely on the ids these calls assign.
  numberButtons(RBGLHY);
  numberButtons(RGIFgsfs);
  DBKH->setKeyField(QStringLiteral("PeoId"));
  DBKH->setTickToggleEnabled(false); // a click anywhere on the row toggles
  // Lets eventFilter swallow the copy shortcut in the number list.
  Edt_Sms_Phone->installEventFilter(this);
  limitMemoLength(Edt_Sms_Cont, 500);
  connectHandlers();
}

// Copies the generated widget pointers into the public members; it must run before
// connectHandlers, which connects those members.
void TFrmQFDXPT::bindWidgets() {
  RBGLHY = ui->RBGLHY;
  DBKH = ui->DBKH;
  btnqbhq = ui->btnqbhq;
  Edt_Sms_Phone = ui->Edt_Sms_Phone;
  EDCF = ui->EDCF;
  Edt_Sms_Cont = ui->Edt_Sms_Cont;
  Edqm = ui->Edqm;
  BtnEditCK = ui->BtnEditCK;
  cButton_in = ui->cButton_in;
  RGIFgsfs = ui->RGIFgsfs;
  PLDSFSDX = ui->PLDSFSDX;
  TDate = ui->TDate;
  TTIME = ui->TTIME;
  Btn_Send_Sms = ui->Btn_Send_Sms;
  Btn_Balance = ui->Btn_Balance;
  Lzt = ui->Lzt;
  sbcancel = ui->sbcancel;
  PgBOTTOM = ui->PgBOTTOM;
  ListBox_SendSms_Msg = ui->ListBox_SendSms_Msg;
  Edt_SN = ui->Edt_SN;
  Edt_SN_PWD = ui->Edt_SN_PWD;
  btzc = ui->btzc;
  btzx = ui->btzx;
  plxx = ui->plxx;
  Edt_EntName = ui->Edt_EntName;
  Edt_LinkName = ui->Edt_LinkName;
  Edt_LinkPhone = ui->Edt_LinkPhone;
  Edt_LinkMobile = ui->Edt_LinkMobile;
  Edt_Email = ui->Edt_Email;
  Edt_PostCode = ui->Edt_PostCode;
  Edt_Address = ui->Edt_Address;
  Btn_Reg = ui->Btn_Reg;
  BTCANCEL = ui->BTCANCEL;
}

void TFrmQFDXPT::connectHandlers() {
  const QList<QPair<QPushButton *, void (TFrmQFDXPT::*)()>> buttons{
      {btnqbhq, &TFrmQFDXPT::btnqbhqClick},       {Btn_Send_Sms, &TFrmQFDXPT::Btn_Send_SmsClick},
      {Btn_Balance, &TFrmQFDXPT::Btn_BalanceClick}, {BtnEditCK, &TFrmQFDXPT::BtnEditCKClick},
      {cButton_in, &TFrmQFDXPT::cButton_inClick}, {btzc, &TFrmQFDXPT::btzcClick},
      {btzx, &TFrmQFDXPT::btzxClick},             {Btn_Reg, &TFrmQFDXPT::Btn_RegClick}};
  // Each pair becomes one clicked connection that captures the member pointer by value, so adding
  // a button takes only one more pair in the list.
  for (const auto &[b, fn] : buttons)
    connect(b, &QPushButton::clicked, this, msg::guardedSlot(this, [this, fn] { (this->*fn)(); }));
  connect(RBGLHY, &QButtonGroup::idClicked, this, msg::guardedSlot(this, [this] { RBGLHYClick(); }));
  // The send-mode group is connected without a guard; its handler only changes the visibility of
  // the schedule panel.
  connect(RGIFgsfs, &QButtonGroup::idClicked, this, [this] { RGIFgsfsClick(); });
  connect(DBKH, &DataGrid::rowClicked, this,
          [this](int row, const QString &) { msg::guarded(this, [this, row] { DBKHCellClick(row); }); });
  // Cancel only hides the registration panel; the typed details stay in the edits until the next
  // show reloads them from the ini.
  connect(BTCANCEL, &QPushButton::clicked, plxx, &QWidget::hide);
  connect(sbcancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmQFDXPT::~TFrmQFDXPT() = default;

bool TFrmQFDXPT::eventFilter(QObject *o, QEvent *e) {
  // The number list must not leave the program through the clipboard.
  if (o == Edt_Sms_Phone && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    // ShortcutOverride is caught as well as KeyPress, so the copy sequence is stopped before any
    // shortcut can act on it.
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->matches(QKeySequence::Copy)) {
      e->accept();
      // Returning true drops the event; pasting, cutting and all other keys still reach the edit.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TFrmQFDXPT::showEvent(QShowEvent *e) {
  // Runs before Qt shows the dialog, so every show starts from a fresh selection and the stored
  // account, not just the first one.
  msg::guarded(this, [this] { prepareShow(); });
  QDialog::showEvent(e);
}

void TFrmQFDXPT::prepareShow() {
  plxx->hide();
  EDCF->clear();
  TDate->setDate(QDate::currentDate());
  TTIME->setTime(QTime::currentTime());
  // Checking button 0 and then calling the handler directly is needed because setChecked emits no
  // idClicked. The handler clears the ticks and relists the recipients.
  RBGLHY->button(0)->setChecked(true);
  RBGLHYClick();
  RGIFgsfs->button(0)->setChecked(true);
  RGIFgsfsClick();
  PgBOTTOM->setCurrentIndex(0);
  // The account is reloaded on each show. A stored signature replaces Edqm only when it is
  // non-empty; otherwise the signature already in the edit stays.
  const bulksms::Account a = bulksms::loadAccount();
  Edt_SN->setText(a.serial);
  Edt_SN_PWD->setText(a.password);
  if (!a.signature.isEmpty())
    Edqm->setText(a.signature);
  // The current text is the fallback, so a key missing from the ini leaves the edit unchanged.
  for (QLineEdit *e : {Edt_EntName, Edt_LinkName, Edt_LinkPhone, Edt_LinkMobile, Edt_Email, Edt_Address, Edt_PostCode})
    e->setText(m_ini.readString(kSection, e->objectName(), e->text()));
}

// Gives the recipient kind as 1-based text for the bind. Checked id 0 gives "1", and with nothing
// checked (-1) qMax still gives "1".
QString TFrmQFDXPT::kind() const { return QString::number(qMax(0, RBGLHY->checkedId()) + 1); }

bulksms::Numbers TFrmQFDXPT::numbers() const { return {Edt_Sms_Phone->toPlainText(), EDCF->text()}; }

void TFrmQFDXPT::setNumbers(const bulksms::Numbers &n) {
  // The list is replaced only when it differs, so an unchanged list keeps its cursor and scroll
  // position.
  if (Edt_Sms_Phone->toPlainText() != n.list)
    Edt_Sms_Phone->setPlainText(n.list);
  EDCF->setText(n.duplicates);
}

// Clears the stored ticks, resets the select-all caption and empties both number edits.
void TFrmQFDXPT::clearsmsselection() {
  bulksms::clearTicks();
  btnqbhq->setText(QStringLiteral("全部选中"));
  setNumbers({});
}

void TFrmQFDXPT::runRecipients() {
  // Reruns after every select-all change, so the grid always shows the ticks as stored, then
  // reapplies the tick column, hides the key and sets the widths.
  DBKH->setQuery(bulksms::recipientsSql(), {kind()});
  DBKH->setTickColumn(QStringLiteral("选中"));
  DBKH->setColumnVisible(QStringLiteral("PeoId"), false);
  // Widened where a phone number or a name needs more.
  gridlayouts::setWidths(DBKH, {{QStringLiteral("选中"), 30},
                                {QStringLiteral("供货商简称"), 40},
                                {QStringLiteral("主联系人"), 40},
                                {QStringLiteral("联系电话"), 60},
                                {QStringLiteral("手机"), 50},
                                {QStringLiteral("公司名"), 80}});
}

void TFrmQFDXPT::RBGLHYClick() {
  clearsmsselection();
  runRecipients();
}

// Flips the stored tick first and only then the grid cell and the number list, so a row deleted
// elsewhere is dropped from the grid instead of being updated halfway. Row indices out of range
// are ignored.
void TFrmQFDXPT::DBKHCellClick(int row) {
  if (row < 0 || row >= DBKH->rowCount())
    return;
  // Any click sets the 取消全部 caption, even one that removes the last tick.
  btnqbhq->setText(QStringLiteral("取消全部"));
  // Both values are read before setTicked, because a failure removes the row.
  const bool ticked = DBKH->value(row, QStringLiteral("选中")).toInt() != 0;
  const QString mobile = DBKH->value(row, QStringLiteral("手机")).toString();
  if (!bulksms::setTicked(DBKH->keyAt(row), !ticked)) {
    // Deleted meanwhile: not a recipient any more.
    msg::info(this, rowchanges::goneText());
    DBKH->removeRowsByKey({DBKH->keyAt(row)});
    return;
  }
  DBKH->setValue(row, QStringLiteral("选中"), ticked ? 0 : 1);
  bulksms::Numbers n = numbers();
  // For example, a row shown unticked (0) with mobile M is stored as 1, and M is added to the
  // list; a second click stores 0 and removes M.
  if (ticked)
    bulksms::untickNumber(n, mobile);
  else
    bulksms::tickNumber(n, mobile);
  setNumbers(n);
}

// The caption holds the state. 全部选中 ticks every recipient and merges their mobiles from
// collectmobiles into the list; the other caption clears all ticks and empties the list.
void TFrmQFDXPT::btnqbhqClick() {
  if (btnqbhq->text() == QStringLiteral("全部选中")) {
    bulksms::Numbers n = numbers();
    bulksms::collectmobiles(n, kind());
    bulksms::setAllTicked(true);
    setNumbers(n);
    btnqbhq->setText(QStringLiteral("取消全部"));
  } else {
    bulksms::clearTicks();
    btnqbhq->setText(QStringLiteral("全部选中"));
    setNumbers({});
  }
  runRecipients();
}

// The date and time panel is shown only for scheduled sending (id 1); the send handler tests the
// same id.
void TFrmQFDXPT::RGIFgsfsClick() { PLDSFSDX->setVisible(RGIFgsfs->checkedId() == 1); }

void TFrmQFDXPT::dxresultmsg(int code) {
  QString text = SmsGateway::resultMessage(code);
  // For code -1, the gateway library's load error, when there is one, is appended on a new line.
  if (code == -1 && !m_gateway->loadError().isEmpty())
    text += QLatin1Char('\n') + m_gateway->loadError();
  msg::plain(this, text);
}

void TFrmQFDXPT::Btn_Send_SmsClick() {
  const QString content = Edt_Sms_Cont->toPlainText();
  const QString signature = Edqm->text();
  // A non-empty refusal from checkSend stops the send before any batch goes out.
  const QString refusal = bulksms::checkSend(content, signature, Edt_Sms_Phone->toPlainText());
  if (!refusal.isEmpty()) {
    msg::info(this, refusal);
    return;
  }
  try {
    bulksms::SendOptions o;
    o.serial = Edt_SN->text().trimmed();
    o.content = bulksms::messageText(content, signature);
    // Scheduled only for id 1; the date and the time text are passed in either case.
    o.scheduled = RGIFgsfs->checkedId() == 1;
    o.date = TDate->date();
    o.timeText = TTIME->text();
    Lzt->setText(QStringLiteral("    正在发送中，请耐心等待结果,无需重新点击\"发送短信\"按钮"));
    // repaint() draws the busy text immediately instead of waiting for the event loop.
    Lzt->repaint();
    const int rc = bulksms::sendAll(
        *m_gateway, bulksms::batches(Edt_Sms_Phone->toPlainText()), o,
        [this](const QString &line) { ListBox_SendSms_Msg->addItem(line); },
        [] {
          // The test hook replaces the one-second sleep.
          if (g_pause)
            g_pause();
          else
            QThread::msleep(1000);
        });
    Lzt->setText(kIdle);
    dxresultmsg(rc);
    // The trimmed signature is saved after any send that threw nothing, whatever code it returned.
    bulksms::saveSignature(signature.trimmed());
  } catch (...) {
    Lzt->setText(kIdle);
    msg::info(this, QStringLiteral("请检查网络连接！"));
  }
}

void TFrmQFDXPT::Btn_BalanceClick() {
  QString balance;
  const int rc = m_gateway->GetBalance(Edt_SN->text().trimmed(), &balance);
  // Here only code 1 shows the balance with its unit; every other code goes through dxresultmsg.
  if (rc == 1)
    msg::plain(this, balance + QStringLiteral(" 元"));
  else
    dxresultmsg(rc);
}

void TFrmQFDXPT::BtnEditCKClick() {
  // The stored-texts dialog is made on first use and kept as a child. A text picked there (a
  // non-empty xzdx) replaces the message content.
  if (!m_cydx)
    m_cydx = new TFrmCYDX(this);
  Navigation::runModal(m_cydx);
  if (!m_cydx->xzdx.isEmpty())
    Edt_Sms_Cont->setPlainText(m_cydx->xzdx);
}

void TFrmQFDXPT::cButton_inClick() {
  // Stores the typed content as a new stored text; the message appears only when addTypedText
  // reports success.
  if (addTypedText(this, Edt_Sms_Cont->toPlainText()))
    msg::info(this, QStringLiteral("增加成功！"));
}

void TFrmQFDXPT::btzcClick() { plxx->show(); }

void TFrmQFDXPT::Btn_RegClick() {
  const QString serial = Edt_SN->text().trimmed();
  const QString password = Edt_SN_PWD->text().trimmed();
  // Serial and password are checked first, then each required detail in list order; the first
  // empty one stops with its own message.
  if (serial.isEmpty() || password.isEmpty()) {
    msg::info(this, QStringLiteral("请填写卡号和密码！"));
    return;
  }
  int rc = 0;
  try {
    const QList<QPair<QLineEdit *, const char *>> required = {
        {Edt_EntName, "请填写企业名称"}, {Edt_LinkName, "请填写联系人"}, {Edt_LinkPhone, "请填写电话"},
        {Edt_LinkMobile, "请填写手机"},  {Edt_Email, "请填写电子邮件"}, {Edt_Address, "请填写地址"}};
    for (const auto &[edit, refusal] : required)
      if (edit->text().isEmpty()) {
        msg::info(this, QString::fromUtf8(refusal));
        return;
      }
    // An empty post code is filled with 100000 before everything is saved to the dx section, and
    // only then is Register called.
    if (Edt_PostCode->text().isEmpty())
      Edt_PostCode->setText(QStringLiteral("100000"));
    {
      IniFile::Batch batch(m_ini); // one save, one message when it fails
      for (QLineEdit *e :
           {Edt_EntName, Edt_LinkName, Edt_LinkPhone, Edt_LinkMobile, Edt_Email, Edt_Address, Edt_PostCode})
        m_ini.writeString(kSection, e->objectName(), e->text());
    }
    rc = m_gateway->Register(serial, password, Edt_EntName->text(), Edt_LinkName->text(), Edt_LinkPhone->text(),
                             Edt_LinkMobile->text(), Edt_Email->text(), Edt_LinkPhone->text(), Edt_Address->text(),
                             Edt_PostCode->text());
  } catch (...) {
    msg::info(this, QStringLiteral("请检查网络连接！"));
    return;
  }
  // Reached only when Register returned; the panel is hidden whatever the code.
  dxresultmsg(rc);
  plxx->hide();
  // Only an account the gateway accepted replaces the stored one; a refused
  // serial or password leaves the working account as it was.
  if (rc == 1)
    bulksms::saveAccount(serial, password);
}

// Uses the serial as it is currently typed in Edt_SN.
void TFrmQFDXPT::btzxClick() { dxresultmsg(m_gateway->UnRegister(Edt_SN->text().trimmed())); }

void installBulkSms() {
  // The factory builds the form on the main window's system ini, with the window as its parent.
  Navigation::setDialogFactory(QStringLiteral("TFrmQFDXPT"), [](TFrm_shopmanage *w) -> QDialog * {
    return new TFrmQFDXPT(w->sysini(), w);
  });
}
