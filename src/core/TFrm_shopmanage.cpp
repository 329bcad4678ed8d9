/*
 * Builds the main window as a page control with hidden tabs, one page per entry of sheetCaptions,
 * and picks the start page from the user's rights before the window shows. The staff sheet is
 * built here; other pages come from the installed sheet factory, or are empty widgets when it
 * gives none. Sheets and other features reach each other through a map of handlers kept by name.
 * The start handler chosen at creation runs on the first show only. Timer1 then refreshes the
 * status bar every 1.2 seconds with the looked-up user, the clock and the news ticker.
 */
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/keyboard.h"
#include "core/navigation.h"
#include "core/staffsheet.h"
#include "platform/dbconn.h"
#include "platform/inifile.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/programfolder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Shared by every main window and read only in FormCreate, so it must be installed before a main
// window is constructed.
TFrm_shopmanage::SheetFactory g_sheetFactory;
}

void TFrm_shopmanage::setSheetFactory(SheetFactory factory) { g_sheetFactory = std::move(factory); }

// Built once on first call; its order is the order the pages are added.
const QList<QPair<QString, QString>> &TFrm_shopmanage::sheetCaptions() {
  static const QList<QPair<QString, QString>> sheets{
      {"spSkinTabSheet1", "采购进货"},      {"spSkinTabSheet2", "销售出货"},  {"spSkinTabSheet3", "库存利润"},
      {"spSkinTabSheet4", "员工管理"},      {"spSkinTabSheet5", "员工销售统计"}, {"spSkinTabSheet6", "月销售统计"},
      {"spSkinTabSheet7", "客户管理"},      {"spSkinTabSheet8", "收入支出"},  {"spSkinTabSheet9", "客户销售统计"},
      {"spSkinTabSheet10", "日销售统计"},   {"TabSheetKHLR", "客户利润"},     {"TabSheetYGLR", "员工销售业绩"},
      {"TabJMDH", "界面导航"}};
  return sheets;
}

// The timer and the network manager exist before FormCreate, which starts the timer, and before
// the first show, which fetches the news. Navigation and keys are set up after FormCreate because
// they need the pages.
TFrm_shopmanage::TFrm_shopmanage(Tfrmjxclogin *login) : QMainWindow(nullptr), m_login(login) {
  setObjectName(QStringLiteral("TFrm_shopmanage"));
  resize(1024, 700);
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("pagecontrol_xz"));
  // Sheets are reached through the menus and buttons only.
  m_pages->tabBar()->hide();
  setCentralWidget(m_pages);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("StatusBar"));
  // A long status text (the news ticker) is cut, it never widens the window.
  m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(m_status, 1);
  // 1200 ms ticks: the clock in the status bar and the news ticker advance once per tick.
  m_timer = new QTimer(this);
  m_timer->setObjectName(QStringLiteral("Timer1"));
  m_timer->setInterval(1200);
  connect(m_timer, &QTimer::timeout, this, &TFrm_shopmanage::Timer1Timer);
  m_net = new QNetworkAccessManager(this);
  FormCreate();
  buildNavigation(this);
  KeyDispatcher::of(this)->install();
}

TFrm_shopmanage::~TFrm_shopmanage() = default;

void TFrm_shopmanage::FormCreate() {
  setWindowTitle(mainCaption());
  m_sysini = std::make_unique<IniFile>(programfolder::file(QStringLiteral("filename.ini")));

  // Each listed name always gets a page, even an empty one, so sheet() and activateSheet() find
  // every name in the list.
  for (const auto &[name, caption] : sheetCaptions()) {
    QWidget *w = nullptr;
    if (name == QLatin1String("spSkinTabSheet4"))
      w = makeStaffSheet();
    else if (g_sheetFactory)
      w = g_sheetFactory(name, this);
    if (!w)
      w = new QWidget;
    w->setObjectName(name);
    m_pages->addTab(w, caption);
  }

  msg::guarded(this, [&] {
    db::connection();
    // The user is looked up by the name chosen on the login form, or by an empty name without one;
    // the timer starts only after the connection and this look-up have returned.
    m_user = loadCurrentUser(m_login ? m_login->Com_user()->currentText() : QString());
    m_timer->start();
  });

  // The start page is chosen before the window shows, so a sheet the user
  // may not open never runs its show handler.
  activateSheet(chooseStartPage(&m_startHandler));
}

QWidget *TFrm_shopmanage::makeStaffSheet() {
  auto *staff = new StaffSheet(m_sysini.get(), [this] { return m_user.curuserid; });
  const std::pair<const char *, void (StaffSheet::*)()> handlers[]{
      {"Button_addClick", &StaffSheet::Button_addClick}, {"Button_changeClick", &StaffSheet::Button_changeClick},
      {"Button_deleClick", &StaffSheet::Button_deleClick}, {"but_sureClick", &StaffSheet::but_sureClick},
      {"but_cancelClick", &StaffSheet::but_cancelClick}};
  for (const auto &[name, fn] : handlers)
    registerHandler(QString::fromLatin1(name), [staff, fn = fn] { (staff->*fn)(); });
  return staff;
}

// The first right that matches wins. A user with only kcright gets spSkinTabSheet3 with
// SBKCCKClick. A user with only khglright gets TabJMDH with SBKhglClick. A user with no right gets
// TabJMDH and no handler.
QString TFrm_shopmanage::chooseStartPage(QString *handler) const {
  const Rights &r = m_user.rights;
  handler->clear();
  if (r.rkright)
    return QStringLiteral("spSkinTabSheet1");
  if (r.ckright)
    return QStringLiteral("spSkinTabSheet2");
  if (r.kcright) {
    *handler = QStringLiteral("SBKCCKClick");
    return QStringLiteral("spSkinTabSheet3");
  }
  if (r.splrright) {
    *handler = QStringLiteral("SBKCLRClick");
    return QStringLiteral("spSkinTabSheet3");
  }
  if (r.SZright)
    return QStringLiteral("spSkinTabSheet8");
  if (r.statright)
    return QStringLiteral("spSkinTabSheet6");
  if (r.yhright)
    return QStringLiteral("spSkinTabSheet4");
  if (r.khglright)
    *handler = QStringLiteral("SBKhglClick");
  return QStringLiteral("TabJMDH");
}

// Linear search by object name. It returns nullptr for an unknown name, and activateSheet then
// leaves the current page as it is.
QWidget *TFrm_shopmanage::sheet(const QString &objectName) const {
  for (int i = 0; i < m_pages->count(); ++i)
    if (m_pages->widget(i)->objectName() == objectName)
      return m_pages->widget(i);
  return nullptr;
}

void TFrm_shopmanage::activateSheet(const QString &objectName) {
  if (QWidget *w = sheet(objectName))
    m_pages->setCurrentWidget(w);
}

// A second registration under the same name replaces the first.
void TFrm_shopmanage::registerHandler(const QString &name, std::function<void()> handler) {
  m_handlers[name] = std::move(handler);
}

// An unknown name runs nothing and returns false.
bool TFrm_shopmanage::runHandler(const QString &name) {
  auto it = m_handlers.find(name);
  if (it == m_handlers.end())
    return false;
  it->second();
  return true;
}

// Later shows, such as after a restore, do not fetch the news or run the start handler again.
void TFrm_shopmanage::showEvent(QShowEvent *e) {
  QMainWindow::showEvent(e);
  if (!m_shown) {
    m_shown = true;
    FormShow();
  }
}

void TFrm_shopmanage::FormShow() {
  fetchNews();
  if (!m_startHandler.isEmpty())
    msg::guarded(this, [&] { runHandler(m_startHandler); });
}

// An empty or missing Sys/newsurl fetches nothing. A reply is freed whether or not it failed, and
// a failed one leaves the ticker's page unchanged.
void TFrm_shopmanage::fetchNews() {
  const QString url = m_sysini->readString(QStringLiteral("Sys"), QStringLiteral("newsurl")).trimmed();
  if (url.isEmpty())
    return;
  QNetworkRequest req{QUrl(url)};
  req.setTransferTimeout(10000);
  QNetworkReply *reply = m_net->get(req);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError)
      m_ticker.setPage(QString::fromUtf8(reply->readAll()));
  });
}

void TFrm_shopmanage::keepCaptionKey() {
  m_sysini->writeString(QStringLiteral("Sys"), QStringLiteral("filename"), windowTitle(), IniFile::Tell::OncePerKey);
}

// While a long statement runs, the id found last time stays on the bar. Otherwise it is cleared
// first, so a user no longer in userinfo shows an empty id. After a failed look-up the timer
// stops, and the bar is not updated again.
void TFrm_shopmanage::Timer1Timer() {
  keepCaptionKey();
  // The clock goes on while a long statement runs; the user is looked up
  // again once it has ended (nothing else may run on the connection then).
  if (!LongWork::inStatement()) {
    m_shownUserId.clear();
    // A failing look-up is shown once, not every 1.2 seconds.
    if (!msg::guarded(this, [&] {
          QSqlQuery q = db::exec(QStringLiteral("SELECT userId FROM userinfo WHERE userId = ?"), {m_user.curuserid});
          if (db::next(q))
            m_shownUserId = q.value(0).toString();
        })) {
      m_timer->stop();
      return;
    }
  }
  const QString &userid = m_shownUserId;
  // For example, 2024-03-05 09:07:02, as a zero-padded 24-hour time.
  const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  m_status->setText(statusText(userid, m_user.dqyhm, now, m_ticker.tick()));
}

QString TFrm_shopmanage::statusBarText() const { return m_status->text(); }

// Only starts a new process with no arguments; this one keeps running until its own close.
void TFrm_shopmanage::restartProgram() {
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

// The window is closed at once and the login form's close ends the program.
void TFrm_shopmanage::closeEvent(QCloseEvent *e) {
  e->accept();
  if (m_login)
    m_login->close();
}
