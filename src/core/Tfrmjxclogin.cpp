#include "core/Tfrmjxclogin.h"
#include "core/TFrm_shopmanage.h"
#include "core/dbfile.h"
#include "core/login.h"
#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/locationguard.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/shoplock.h"
#include "ui_Tfrmjxclogin.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
Tfrmjxclogin::MainWindowFactory g_factory;
}

QString mainCaption() { return QStringLiteral("Tessaro(库存管理)"); }

void Tfrmjxclogin::setMainWindowFactory(MainWindowFactory factory) { g_factory = std::move(factory); }

Tfrmjxclogin::Tfrmjxclogin(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Tfrmjxclogin>()) {
  ui->setupUi(this);
  for (QWidget *w : {static_cast<QWidget *>(ui->Com_user), static_cast<QWidget *>(ui->Edit_Password),
                     static_cast<QWidget *>(ui->Button_in), static_cast<QWidget *>(ui->SBCANCEL)})
    w->installEventFilter(this);
  if (ui->Com_user->lineEdit())
    ui->Com_user->lineEdit()->installEventFilter(this);
  connect(ui->Button_in, &QPushButton::clicked, this, &Tfrmjxclogin::Butto_inClick);
  connect(ui->SBCANCEL, &QPushButton::clicked, this, &QWidget::close);
  FormCreate();
}

Tfrmjxclogin::~Tfrmjxclogin() { delete m_main; }

QComboBox *Tfrmjxclogin::Com_user() const { return ui->Com_user; }
QLineEdit *Tfrmjxclogin::Edit_Password() const { return ui->Edit_Password; }
QPushButton *Tfrmjxclogin::Button_in() const { return ui->Button_in; }
QPushButton *Tfrmjxclogin::SBCANCEL() const { return ui->SBCANCEL; }

void Tfrmjxclogin::FormCreate() {
  // A network location is refused silently; the rest of the road still runs
  // and the program ends once the message loop starts.
  if (!locationguard::allowed(programfolder::path()) || !locationguard::allowed(programfolder::asGiven())) {
    m_terminating = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }
  setWindowTitle(mainCaption());

  // A read-only program folder that holds the shop's database: a fallback to
  // another folder would start a second, empty shop.
  if (const QString held = programfolder::refusedDatabase(); !held.isEmpty()) {
    refuseStart(QStringLiteral("程序文件夹不能写入：\n%1\n其中有数据库文件 %2，程序不会另用一个新的空数据库。"
                               "请让这个文件夹可以写入后再启动。")
                    .arg(QDir::toNativeSeparators(programfolder::path()), QFileInfo(held).fileName()));
    return;
  }

  TFrmdataconn *conn = TFrmdataconn::create();
  conn->setDatabasePath(dbfile::dbPath());
  // The shop open elsewhere (another session, another program) is found
  // before any file is touched, and left alone.
  if (const QString busy = shopInUse(conn->isOpen()); !busy.isEmpty()) {
    refuseStart(busy);
    return;
  }
  bool fileOk = true;
  QString why;
  const bool created = checkdbfile(&fileOk, &why);
  if (fileOk)
    fileOk = patchdbfile(dbfile::header(), &why);
  if (!why.isEmpty()) {
    refuseStart(why); // the file stays as it was
    return;
  }
  m_fileHeld = fileOk;
  if (!fileOk) {
    msg::info(this, QStringLiteral("数据库打开出错!"));
    return; // nothing later on the road can work without the file
  }
  if (!conn->open()) {
    msg::info(this, QStringLiteral("数据库打开出错!\n") + conn->lastError());
    return;
  }

  ui->Com_user->clear();
  // A schema step that fails is shown; the users can still log in.
  msg::guarded(this, [&] {
    if (!created) // a new file comes built whole (checkdbfile)
      updatetables();
  });
  msg::guarded(this, [&] {
    ui->Com_user->addItems(login::userList());
    ui->Com_user->setCurrentIndex(0);
  });
}

QString Tfrmjxclogin::shopInUse(bool connected) const {
  if (shoplock::acquire(programfolder::path()) == shoplock::Result::InUse)
    return QStringLiteral("这个店正在别处打开（另一个登录会话或另一个用户正在运行本程序）：\n%1\n"
                          "程序没有改动其中的任何文件。请先在那里关闭程序，再启动。")
        .arg(QDir::toNativeSeparators(programfolder::path()));
  // A connection of this program holds its own locks; looking would drop them.
  if (!connected && shoplock::databaseLockedElsewhere(dbfile::dbPath()))
    return QStringLiteral("数据库文件正被其他程序使用：\n%1\n原因：文件被其他程序锁定。"
                          "程序没有改动这个文件。请先关闭那个程序，再启动。")
        .arg(QDir::toNativeSeparators(dbfile::dbPath()));
  return {};
}

void Tfrmjxclogin::refuseStart(const QString &why) {
  msg::info(this, why);
  m_terminating = true;
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void Tfrmjxclogin::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  ui->Edit_Password->setFocus();
}

void Tfrmjxclogin::Butto_inClick() {
  bool ok = false;
  if (!msg::guarded(this, [&] { ok = login::check(ui->Com_user->currentText(), ui->Edit_Password->text()); }))
    return;
  if (!ok) {
    msg::plain(this, QStringLiteral("用户名或密码不正确!请核实后再输入"));
    return;
  }
  hide();
  if (!m_main) {
    if (g_factory)
      m_main = g_factory(this);
    else
      m_main = new TFrm_shopmanage(this);
  }
  m_main->showMaximized();
}

bool Tfrmjxclogin::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    const bool enterField = watched == ui->Com_user || watched == ui->Com_user->lineEdit() ||
                            watched == ui->Edit_Password;
    if (enterField && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      Butto_inClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void Tfrmjxclogin::closeEvent(QCloseEvent *e) {
  FormClose();
  e->accept();
  // The login form is the main form: its close ends the program.
  QCoreApplication::quit();
}

void Tfrmjxclogin::FormClose() {
  if (m_closed)
    return;
  m_closed = true;
  if (m_main)
    m_main->hide();
  TFrmdataconn *conn = TFrmdataconn::instance();
  if (conn)
    conn->close();
  if (conn && m_fileHeld) {
    QString why;
    if (!patchdbfile(dbfile::marker(), &why) && !why.isEmpty())
      msg::info(this, why);
  }
  shoplock::release();
}
