#include "accounts/TFrmQFDXPT.h"

#include "accounts/TFrmCYDX.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/sms/smsgateway.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

std::function<void()> g_pause;

const QString kSection = QStringLiteral("dx");
const QString kIdle = QStringLiteral("    ");

QButtonGroup *radioGroup(QWidget *parent, QLayout *into, const QString &title, const QStringList &items) {
  auto *box = new QGroupBox(title, parent);
  auto *lay = new QHBoxLayout(box);
  auto *group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto *b = new QRadioButton(items[i], box);
    group->addButton(b, i);
    lay->addWidget(b);
  }
  group->button(0)->setChecked(true);
  into->addWidget(box);
  return group;
}

QLineEdit *labelledEdit(QWidget *parent, QFormLayout *form, const char *name, const QString &caption) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  auto *l = new QLabel(caption, parent);
  l->setBuddy(e);
  form->addRow(l, e);
  return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

} // namespace

void TFrmQFDXPT::setBatchPause(std::function<void()> pause) { g_pause = std::move(pause); }

TFrmQFDXPT::TFrmQFDXPT(IniFile &ini, QWidget *parent, const QString &libraryPath)
    : QDialog(parent), m_ini(ini),
      m_gateway(std::make_unique<SmsGateway>(libraryPath.isEmpty() ? SmsGateway::defaultPath() : libraryPath)) {
  setObjectName(QStringLiteral("TFrmQFDXPT"));
  setWindowTitle(QStringLiteral("群发短信"));
  auto *main = new QHBoxLayout(this);

  // Left: the recipients.
  auto *left = new QVBoxLayout;
  RBGLHY = radioGroup(this, left, QString(),
                      {QStringLiteral("按客户"), QStringLiteral("按供货商"), QStringLiteral("按往来单位")});
  DBKH = new DataGrid(this);
  DBKH->setObjectName(QStringLiteral("DBKH"));
  DBKH->setKeyField(QStringLiteral("PeoId"));
  DBKH->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBKH->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBKH->setTickToggleEnabled(false); // a click anywhere on the row toggles
  left->addWidget(DBKH, 1);
  btnqbhq = button(this, "btnqbhq", QStringLiteral("全部选中"));
  left->addWidget(btnqbhq);
  main->addLayout(left, 1);

  // Right: numbers, text, sending.
  auto *right = new QVBoxLayout;
  auto *top = new QFormLayout;
  auto *label20 = new QLabel(QStringLiteral("提示:手机号码必须为11位"), this);
  label20->setObjectName(QStringLiteral("Label20"));
  right->addWidget(label20);
  Edt_Sms_Phone = new QPlainTextEdit(this);
  Edt_Sms_Phone->setObjectName(QStringLiteral("Edt_Sms_Phone"));
  Edt_Sms_Phone->setContextMenuPolicy(Qt::NoContextMenu);
  Edt_Sms_Phone->installEventFilter(this);
  auto *phoneLabel = new QLabel(QStringLiteral("手机号码"), this);
  phoneLabel->setBuddy(Edt_Sms_Phone);
  top->addRow(phoneLabel, Edt_Sms_Phone);
  top->addRow(new QLabel(QStringLiteral("若有多个手机号,手机号码之间用逗号分隔。"), this));
  EDCF = new QLineEdit(this);
  EDCF->setObjectName(QStringLiteral("EDCF"));
  EDCF->hide();
  Edt_Sms_Cont = new QPlainTextEdit(this);
  Edt_Sms_Cont->setObjectName(QStringLiteral("Edt_Sms_Cont"));
  connect(Edt_Sms_Cont, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = Edt_Sms_Cont->toPlainText();
    if (t.size() > 500)
      Edt_Sms_Cont->setPlainText(t.left(500));
  });
  auto *contLabel = new QLabel(QStringLiteral("短信内容"), this);
  contLabel->setBuddy(Edt_Sms_Cont);
  top->addRow(contLabel, Edt_Sms_Cont);
  Edqm = labelledEdit(this, top, "Edqm", QStringLiteral("签名(公司名称)"));
  right->addLayout(top);
  auto *textButtons = new QHBoxLayout;
  BtnEditCK = button(this, "BtnEditCK", QStringLiteral("常用短信"));
  cButton_in = button(this, "cButton_in", QStringLiteral("加入常用短信"));
  textButtons->addWidget(BtnEditCK);
  textButtons->addWidget(cButton_in);
  right->addLayout(textButtons);
  RGIFgsfs = radioGroup(this, right, QString(), {QStringLiteral("即时发送"), QStringLiteral("定时发送")});
  PLDSFSDX = new QWidget(this);
  PLDSFSDX->setObjectName(QStringLiteral("PLDSFSDX"));
  auto *timeLay = new QHBoxLayout(PLDSFSDX);
  auto *timeLabel = new QLabel(QStringLiteral("定时发送时间"), PLDSFSDX);
  TDate = new QDateEdit(PLDSFSDX);
  TDate->setObjectName(QStringLiteral("TDate"));
  TDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  TDate->setCalendarPopup(true);
  TTIME = new QTimeEdit(PLDSFSDX);
  TTIME->setObjectName(QStringLiteral("TTIME"));
  TTIME->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  timeLabel->setBuddy(TDate);
  timeLay->addWidget(timeLabel);
  timeLay->addWidget(TDate);
  timeLay->addWidget(TTIME);
  right->addWidget(PLDSFSDX);
  auto *sendButtons = new QHBoxLayout;
  Btn_Send_Sms = button(this, "Btn_Send_Sms", QStringLiteral("发送短信"));
  Btn_Balance = button(this, "Btn_Balance", QStringLiteral("查询余额"));
  sbcancel = button(this, "sbcancel", QStringLiteral("关闭"));
  sendButtons->addWidget(Btn_Send_Sms);
  sendButtons->addWidget(Btn_Balance);
  sendButtons->addWidget(sbcancel);
  right->addLayout(sendButtons);
  Lzt = new QLabel(kIdle, this);
  Lzt->setObjectName(QStringLiteral("Lzt"));
  right->addWidget(Lzt);

  // The send log and the account page.
  PgBOTTOM = new QTabWidget(this);
  PgBOTTOM->setObjectName(QStringLiteral("PgBOTTOM"));
  ListBox_SendSms_Msg = new QListWidget(PgBOTTOM);
  ListBox_SendSms_Msg->setObjectName(QStringLiteral("ListBox_SendSms_Msg"));
  PgBOTTOM->addTab(ListBox_SendSms_Msg, QStringLiteral("发送的短信记录 "));
  auto *account = new QWidget(PgBOTTOM);
  auto *accountLay = new QVBoxLayout(account);
  auto *accountForm = new QFormLayout;
  Edt_SN = labelledEdit(account, accountForm, "Edt_SN", QStringLiteral("卡号:"));
  Edt_SN_PWD = labelledEdit(account, accountForm, "Edt_SN_PWD", QStringLiteral("密码:"));
  Edt_SN_PWD->setEchoMode(QLineEdit::Password);
  accountLay->addLayout(accountForm);
  auto *accountButtons = new QHBoxLayout;
  btzc = button(account, "btzc", QStringLiteral("注册"));
  btzx = button(account, "btzx", QStringLiteral("注销"));
  accountButtons->addWidget(btzc);
  accountButtons->addWidget(btzx);
  accountLay->addLayout(accountButtons);
  auto *label1 = new QLabel(
      QStringLiteral("如需换电脑发短信，需再原来的电脑上点“注销”按钮，再到新电脑重新点“注册”按钮即可发送"), account);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setWordWrap(true);
  accountLay->addWidget(label1);
  PgBOTTOM->addTab(account, QStringLiteral("卡号注册"));
  right->addWidget(PgBOTTOM, 1);

  auto *plxxBox = new QGroupBox(QStringLiteral("请输入您的信息"), this);
  plxx = plxxBox;
  plxx->setObjectName(QStringLiteral("plxx"));
  auto *contact = new QFormLayout(plxxBox);
  Edt_EntName = labelledEdit(plxxBox, contact, "Edt_EntName", QStringLiteral("企业名称"));
  Edt_LinkName = labelledEdit(plxxBox, contact, "Edt_LinkName", QStringLiteral("联系人"));
  Edt_LinkPhone = labelledEdit(plxxBox, contact, "Edt_LinkPhone", QStringLiteral("电话"));
  Edt_LinkMobile = labelledEdit(plxxBox, contact, "Edt_LinkMobile", QStringLiteral("手机"));
  Edt_Email = labelledEdit(plxxBox, contact, "Edt_Email", QStringLiteral("电子邮件"));
  Edt_PostCode = labelledEdit(plxxBox, contact, "Edt_PostCode", QStringLiteral("邮编"));
  Edt_Address = labelledEdit(plxxBox, contact, "Edt_Address", QStringLiteral("公司地址"));
  auto *regButtons = new QHBoxLayout;
  Btn_Reg = button(plxxBox, "Btn_Reg", QStringLiteral("注册"));
  BTCANCEL = button(plxxBox, "BTCANCEL", QStringLiteral("取消"));
  regButtons->addWidget(Btn_Reg);
  regButtons->addWidget(BTCANCEL);
  contact->addRow(regButtons);
  plxx->hide();
  right->addWidget(plxx);

  auto *notes = new QGroupBox(QStringLiteral("温馨提示"), this);
  auto *notesLay = new QVBoxLayout(notes);
  for (const QString &t :
       {QStringLiteral("1.每条短信长度(内容+签名)不能超过65字,否则按多条计算费用,最大长度为500字,短信平台会根据实际通道自动拆分,"
                       "计费以实际拆分条数为准。"),
        QStringLiteral("2.根据短信提供商的服务器繁忙程度不同，接收的短信会有一定的延时，无需重复发送。另如遇重大节假日（如五一，"
                       "国庆，元旦，春节等) 请提前2-3天发送，避免通道繁忙拥堵，遇到延迟。")}) {
    auto *l = new QLabel(t, notes);
    l->setWordWrap(true);
    notesLay->addWidget(l);
  }
  right->addWidget(notes);
  main->addLayout(right, 1);
  resize(980, 680);

  auto guard = [this](void (TFrmQFDXPT::*fn)()) {
    return [this, fn] { msg::guarded(this, [this, fn] { (this->*fn)(); }); };
  };
  connect(RBGLHY, &QButtonGroup::idClicked, this, guard(&TFrmQFDXPT::RBGLHYClick));
  connect(RGIFgsfs, &QButtonGroup::idClicked, this, [this] { RGIFgsfsClick(); });
  connect(DBKH, &DataGrid::rowClicked, this,
          [this](int row, const QString &) { msg::guarded(this, [this, row] { DBKHCellClick(row); }); });
  connect(btnqbhq, &QPushButton::clicked, this, guard(&TFrmQFDXPT::btnqbhqClick));
  connect(Btn_Send_Sms, &QPushButton::clicked, this, guard(&TFrmQFDXPT::Btn_Send_SmsClick));
  connect(Btn_Balance, &QPushButton::clicked, this, guard(&TFrmQFDXPT::Btn_BalanceClick));
  connect(BtnEditCK, &QPushButton::clicked, this, guard(&TFrmQFDXPT::BtnEditCKClick));
  connect(cButton_in, &QPushButton::clicked, this, guard(&TFrmQFDXPT::cButton_inClick));
  connect(btzc, &QPushButton::clicked, this, guard(&TFrmQFDXPT::btzcClick));
  connect(btzx, &QPushButton::clicked, this, guard(&TFrmQFDXPT::btzxClick));
  connect(Btn_Reg, &QPushButton::clicked, this, guard(&TFrmQFDXPT::Btn_RegClick));
  connect(BTCANCEL, &QPushButton::clicked, plxx, &QWidget::hide);
  connect(sbcancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmQFDXPT::~TFrmQFDXPT() = default;

bool TFrmQFDXPT::eventFilter(QObject *o, QEvent *e) {
  // The number list must not leave the program through the clipboard.
  if (o == Edt_Sms_Phone && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->matches(QKeySequence::Copy)) {
      e->accept();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TFrmQFDXPT::showEvent(QShowEvent *e) {
  msg::guarded(this, [this] { prepareShow(); });
  QDialog::showEvent(e);
}

void TFrmQFDXPT::prepareShow() {
  plxx->hide();
  EDCF->clear();
  TDate->setDate(QDate::currentDate());
  TTIME->setTime(QTime::currentTime());
  RBGLHY->button(0)->setChecked(true);
  RBGLHYClick();
  RGIFgsfs->button(0)->setChecked(true);
  RGIFgsfsClick();
  PgBOTTOM->setCurrentIndex(0);
  const bulksms::Account a = bulksms::loadAccount();
  Edt_SN->setText(a.serial);
  Edt_SN_PWD->setText(a.password);
  if (!a.signature.isEmpty())
    Edqm->setText(a.signature);
  for (QLineEdit *e : {Edt_EntName, Edt_LinkName, Edt_LinkPhone, Edt_LinkMobile, Edt_Email, Edt_Address, Edt_PostCode})
    e->setText(m_ini.readString(kSection, e->objectName(), e->text()));
}

QString TFrmQFDXPT::kind() const { return QString::number(qMax(0, RBGLHY->checkedId()) + 1); }

bulksms::Numbers TFrmQFDXPT::numbers() const { return {Edt_Sms_Phone->toPlainText(), EDCF->text()}; }

void TFrmQFDXPT::setNumbers(const bulksms::Numbers &n) {
  if (Edt_Sms_Phone->toPlainText() != n.list)
    Edt_Sms_Phone->setPlainText(n.list);
  EDCF->setText(n.duplicates);
}

void TFrmQFDXPT::clearsmsselection() {
  bulksms::clearTicks();
  btnqbhq->setText(QStringLiteral("全部选中"));
  setNumbers({});
}

void TFrmQFDXPT::runRecipients() {
  DBKH->setQuery(bulksms::recipientsSql(), {kind()});
  DBKH->setTickColumn(QStringLiteral("选中"));
  DBKH->setColumnVisible(QStringLiteral("PeoId"), false);
  const QList<QPair<const char *, int>> widths = {{"选中", 30},   {"供货商简称", 40}, {"主联系人", 40},
                                                  {"联系电话", 60}, {"手机", 50},       {"公司名", 80}};
  for (const auto &[field, width] : widths)
    DBKH->setColumnWidth(QString::fromUtf8(field), width);
}

void TFrmQFDXPT::RBGLHYClick() {
  clearsmsselection();
  runRecipients();
}

void TFrmQFDXPT::DBKHCellClick(int row) {
  if (row < 0 || row >= DBKH->rowCount())
    return;
  btnqbhq->setText(QStringLiteral("取消全部"));
  const bool ticked = DBKH->value(row, QStringLiteral("选中")).toInt() != 0;
  const QString mobile = DBKH->value(row, QStringLiteral("手机")).toString();
  bulksms::setTicked(DBKH->keyAt(row), !ticked);
  DBKH->setValue(row, QStringLiteral("选中"), ticked ? 0 : 1);
  bulksms::Numbers n = numbers();
  if (ticked)
    bulksms::untickNumber(n, mobile);
  else
    bulksms::tickNumber(n, mobile);
  setNumbers(n);
}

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

void TFrmQFDXPT::RGIFgsfsClick() { PLDSFSDX->setVisible(RGIFgsfs->checkedId() == 1); }

void TFrmQFDXPT::dxresultmsg(int code) {
  QString text = SmsGateway::resultMessage(code);
  if (code == -1 && !m_gateway->loadError().isEmpty())
    text += QLatin1Char('\n') + m_gateway->loadError();
  msg::plain(this, text);
}

void TFrmQFDXPT::Btn_Send_SmsClick() {
  const QString content = Edt_Sms_Cont->toPlainText();
  const QString signature = Edqm->text();
  const QString refusal = bulksms::checkSend(content, signature, Edt_Sms_Phone->toPlainText());
  if (!refusal.isEmpty()) {
    msg::info(this, refusal);
    return;
  }
  try {
    bulksms::SendOptions o;
    o.serial = Edt_SN->text().trimmed();
    o.content = bulksms::messageText(content, signature);
    o.scheduled = RGIFgsfs->checkedId() == 1;
    o.date = TDate->date();
    o.timeText = TTIME->text();
    Lzt->setText(QStringLiteral("    正在发送中，请耐心等待结果,无需重新点击\"发送短信\"按钮"));
    Lzt->repaint();
    const int rc = bulksms::sendAll(
        *m_gateway, bulksms::batches(Edt_Sms_Phone->toPlainText()), o,
        [this](const QString &line) { ListBox_SendSms_Msg->addItem(line); },
        [] {
          if (g_pause)
            g_pause();
          else
            QThread::msleep(1000);
        });
    Lzt->setText(kIdle);
    dxresultmsg(rc);
    bulksms::saveSignature(signature.trimmed());
  } catch (...) {
    Lzt->setText(kIdle);
    msg::info(this, QStringLiteral("请检查网络连接！"));
  }
}

void TFrmQFDXPT::Btn_BalanceClick() {
  QString balance;
  const int rc = m_gateway->GetBalance(Edt_SN->text().trimmed(), &balance);
  if (rc == 1)
    msg::plain(this, balance + QStringLiteral(" 元"));
  else
    dxresultmsg(rc);
}

void TFrmQFDXPT::BtnEditCKClick() {
  if (!m_cydx)
    m_cydx = new TFrmCYDX(this);
  Navigation::runModal(m_cydx);
  if (!m_cydx->xzdx.isEmpty())
    Edt_Sms_Cont->setPlainText(m_cydx->xzdx);
}

void TFrmQFDXPT::cButton_inClick() {
  const QString text = Edt_Sms_Cont->toPlainText().trimmed();
  if (text.isEmpty()) {
    msg::info(this, QStringLiteral("短信内容不能为空！"));
    return;
  }
  bulksms::addStoredText(text);
  msg::info(this, QStringLiteral("增加成功！"));
}

void TFrmQFDXPT::btzcClick() { plxx->show(); }

void TFrmQFDXPT::Btn_RegClick() {
  const QString serial = Edt_SN->text().trimmed();
  const QString password = Edt_SN_PWD->text().trimmed();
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
    if (Edt_PostCode->text().isEmpty())
      Edt_PostCode->setText(QStringLiteral("100000"));
    for (QLineEdit *e :
         {Edt_EntName, Edt_LinkName, Edt_LinkPhone, Edt_LinkMobile, Edt_Email, Edt_Address, Edt_PostCode})
      m_ini.writeString(kSection, e->objectName(), e->text());
    rc = m_gateway->Register(serial, password, Edt_EntName->text(), Edt_LinkName->text(), Edt_LinkPhone->text(),
                             Edt_LinkMobile->text(), Edt_Email->text(), Edt_LinkPhone->text(), Edt_Address->text(),
                             Edt_PostCode->text());
  } catch (...) {
    msg::info(this, QStringLiteral("请检查网络连接！"));
    return;
  }
  dxresultmsg(rc);
  plxx->hide();
  // Only an account the gateway accepted replaces the stored one; a refused
  // serial or password leaves the working account as it was.
  if (rc == 1)
    bulksms::saveAccount(serial, password);
}

void TFrmQFDXPT::btzxClick() { dxresultmsg(m_gateway->UnRegister(Edt_SN->text().trimmed())); }

void installBulkSms() {
  Navigation::setDialogFactory(QStringLiteral("TFrmQFDXPT"), [](TFrm_shopmanage *w) -> QDialog * {
    return new TFrmQFDXPT(w->sysini(), w);
  });
}
