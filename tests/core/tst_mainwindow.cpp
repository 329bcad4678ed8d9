// The main window frame: rights, start page, status bar and news ticker.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/news.h"
#include "core/rights.h"
#include "platform/inifile.h"
#include "support/fixtures.h"
#include "support/hooks.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {

// Serves one fixed page to every GET.
class PageServer : public QTcpServer {
public:
  // Reads and discards whatever request arrives, then answers with a complete HTTP/1.1 200
  // response and closes the connection. Content-Length counts the body's bytes, so UTF-8 text with
  // Chinese characters is measured correctly. The server listens on localhost at a port the system
  // picks, which url() reads back.
  explicit PageServer(const QByteArray &body) : m_body(body) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          s->readAll();
          s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
          s->disconnectFromHost();
        });
      }
    });
    listen(QHostAddress::LocalHost);
  }
  QString url() const { return QString("http://127.0.0.1:%1/news.txt").arg(serverPort()); }

private:
  QByteArray m_body;
};

// Records which sheets ran their show handler.
class ShowSpy : public QObject {
public:
  QStringList shown;
  // Returning false lets every event go on to the widget, so watching changes nothing about how
  // the sheets behave.
  bool eventFilter(QObject *o, QEvent *e) override {
    if (e->type() == QEvent::Show)
      shown << o->objectName();
    return false;
  }
};

} // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
private slots:
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_login = std::make_unique<Tfrmjxclogin>();
  }
  void cleanup() {
    resetHooks();
    m_login.reset();
    m_folder.reset();
  }

  void getmidstr_data();
  void getmidstr();
  void rightsLoading();
  void startPage_data();
  void startPage();
  void statusTextWithoutRow();
  void newsTicker();
  void settingsKeepCaption();

private:
  // The main window is built from the login form, and these tests choose the user by setting the
  // combo box's edit text.
  std::unique_ptr<TFrm_shopmanage> open(const QString &user) {
    m_login->Com_user()->setEditText(user);
    return std::make_unique<TFrm_shopmanage>(m_login.get());
  }
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<Tfrmjxclogin> m_login;
};

// The expected rule: the result is the text after the first start marker and before the end marker
// that follows it. It is empty when that end is missing, adjacent, or found only before the start.
// A missing start means reading from the first character. For "xxTOPCNT12ENDCNTyy", the text
// between TOPCNT and ENDCNT is "12".
void TestMainWindow::getmidstr_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("result");
  QTest::newRow("count") << "xxTOPCNT12ENDCNTyy" << "TOPCNT" << "ENDCNT" << "12";
  QTest::newRow("item") << "TOPCNT2ENDCNT1.first2.second3." << "1." << "2." << "first";
  // An item is found only if the next item's number follows it, which is why the ticker's body
  // below ends with "3.".
  QTest::newRow("last item needs next marker") << "TOPCNT2ENDCNT1.first2.second" << "2." << "3." << "";
  QTest::newRow("end before start") << "b..a" << "a" << "b" << "";
  QTest::newRow("adjacent") << "ab" << "a" << "b" << "";
  // "[" is absent, so reading starts at the first character and stops before "]", giving "hello".
  QTest::newRow("no start counts from 1") << "hello]" << "[" << "]" << "hello";
  QTest::newRow("no end") << "[abc" << "[" << "]" << "";
  QTest::newRow("chinese") << "1.新品上市2." << "1." << "2." << "新品上市";
}

void TestMainWindow::getmidstr() {
  QFETCH(QString, text);
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, result);
  QCOMPARE(::getmidstr(text, start, end), result);
}

void TestMainWindow::rightsLoading() {
  // Built-in account without a row: every grant, no restriction.
  CurrentUser u = loadCurrentUser("超级用户");
  QVERIFY(u.rights.rkright && u.rights.ckright && u.rights.kcright && u.rights.splrright && u.rights.SZright &&
          u.rights.yhright && u.rights.khglright && u.rights.statright && u.rights.Sjbfright && u.rights.Sjhyright &&
          u.rights.Zxsjright);
  QVERIFY(!u.rights.Noeditright && !u.rights.ggyhright && !u.rights.DCexcelright);
  QCOMPARE(u.dqyhm, QString("超级用户"));

  // A row of that id (as an older version stored it, with fewer rights)
  // holds only the password and name: the account keeps every grant.
  seed::insertRow("userinfo", {{"userId", "超级用户"}, {"userName", "老板"}, {"ckright", 1}, {"ggrqright", 1},
                               {"Noeditright", 1}, {"NoHKright", 1}});
  // The padded login is expected to be trimmed to the same id. The stored ggrqright, Noeditright
  // and NoHKright values have no effect for either form.
  for (const QString &login : {QString("超级用户"), QString(" 超级用户 ")}) {
    u = loadCurrentUser(login);
    QVERIFY(u.rights.rkright && u.rights.yhright && u.rights.splrright && u.rights.Zxsjright);
    QVERIFY(!u.rights.ggrqright && !u.rights.Noeditright && !u.rights.NoHKright);
  }
  QCOMPARE(u.dqyhm, QString("老板"));
  QCOMPARE(loadCurrentUser("超级用户").dqyhm, QString("超级用户"));

  // The row's id differs in case from the login, and the column is spelled Dcexcelright; both are
  // still expected to match. curuserid keeps the trimmed login as typed rather than the stored
  // "Amy".
  seed::insertRow("userinfo", {{"userId", "Amy"}, {"userName", "艾米"}, {"statright", 1}, {"Noeditright", 1},
                               {"Dcexcelright", 1}});
  u = loadCurrentUser(" amy ");
  QCOMPARE(u.curuserid, QString("amy"));
  QCOMPARE(u.dqyhm, QString("艾米"));
  QVERIFY(u.rights.statright && u.rights.Noeditright && u.rights.DCexcelright);
  QVERIFY(!u.rights.ckright);

  // An unknown id gets no rights and an empty name.
  u = loadCurrentUser("nobody");
  QVERIFY(!u.rights.rkright && !u.rights.khglright);
  QCOMPARE(u.dqyhm, QString());
}

// The start page is the first granted one in this order: rkright, ckright, kcright, splrright,
// SZright, statright, yhright, khglright. Without any of these, the navigation sheet TabJMDH
// stays. kcright and splrright share spSkinTabSheet3 but run different handlers, and khglright
// shows TabJMDH and also runs SBKhglClick. Sjbfright and Noeditright choose no page.
void TestMainWindow::startPage_data() {
  QTest::addColumn<QStringList>("grants");
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("handler");
  QTest::newRow("purchase first") << QStringList{"rkright", "ckright", "statright"} << "spSkinTabSheet1" << "";
  QTest::newRow("sales") << QStringList{"ckright", "kcright"} << "spSkinTabSheet2" << "";
  QTest::newRow("stock view") << QStringList{"kcright", "splrright"} << "spSkinTabSheet3" << "SBKCCKClick";
  QTest::newRow("product profit") << QStringList{"splrright", "SZright"} << "spSkinTabSheet3" << "SBKCLRClick";
  QTest::newRow("income and expenses") << QStringList{"SZright", "statright"} << "spSkinTabSheet8" << "";
  QTest::newRow("monthly statistics") << QStringList{"statright"} << "spSkinTabSheet6" << "";
  QTest::newRow("staff") << QStringList{"yhright", "khglright"} << "spSkinTabSheet4" << "";
  QTest::newRow("customers") << QStringList{"khglright"} << "TabJMDH" << "SBKhglClick";
  QTest::newRow("no grant") << QStringList{"Sjbfright", "Noeditright"} << "TabJMDH" << "";
}

void TestMainWindow::startPage() {
  QFETCH(QStringList, grants);
  QFETCH(QString, sheet);
  QFETCH(QString, handler);
  QVariantMap row{{"userId", "clerk"}, {"userName", "店员"}};
  for (const QString &g : grants)
    row[g] = 1;
  seed::insertRow("userinfo", row);

  ShowSpy spy;
  auto w = open("clerk");
  // The filters and handlers go in before show, so the Show events and handler calls of the
  // start-up choice are caught.
  for (int i = 0; i < w->pagecontrol_xz()->count(); ++i)
    w->pagecontrol_xz()->widget(i)->installEventFilter(&spy);
  QStringList ran;
  for (const QString h : {"SBKCCKClick", "SBKCLRClick", "SBKhglClick"})
    w->registerHandler(h, [&ran, h] { ran << h; });
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  QCOMPARE(w->pagecontrol_xz()->currentWidget()->objectName(), sheet);
  QCOMPARE(ran, handler.isEmpty() ? QStringList() : QStringList{handler});
  // A sheet the user may not open never ran its show handler.
  if (sheet != "spSkinTabSheet1")
    QVERIFY(!spy.shown.contains("spSkinTabSheet1"));
  QVERIFY(spy.shown.contains(sheet));
  // The tab bar is expected to be hidden, so sheets cannot be switched by tab.
  QVERIFY(w->pagecontrol_xz()->tabBar()->isHidden());
}

void TestMainWindow::statusTextWithoutRow() {
  auto w = open("超级用户");
  // The status timer is already running with a 1200 ms period once the window is built; the test
  // calls Timer1Timer directly instead of waiting for it.
  QVERIFY(w->Timer1()->isActive());
  QCOMPARE(w->Timer1()->interval(), 1200);
  w->Timer1Timer();
  const QString s = w->statusBarText();
  // With no row, the user field is empty and the name field shows the id. "时间:  " is five
  // characters, so the 19 characters after it must parse as yyyy-MM-dd HH:mm:ss. No news is shown,
  // and the text ends in 38 blanks.
  QVERIFY2(s.startsWith("用户:    姓名:  超级用户  时间:  "), qPrintable(s));
  QVERIFY(s.endsWith(" " + QString(37, ' ')));
  QVERIFY(!s.contains("新闻中心"));
  QVERIFY(QDateTime::fromString(s.mid(s.indexOf("时间:  ") + 5, 19), "yyyy-MM-dd HH:mm:ss").isValid());
}

void TestMainWindow::newsTicker() {
  seed::insertRow("userinfo", {{"userId", "Amy"}, {"userName", "艾米"}, {"ckright", 1}});
  PageServer server("TOPCNT2ENDCNT1.first2.second3.");
  // The news address goes into filename.ini before the window is built, and QTRY waits until the
  // fetched body has been split into its 2 items.
  IniFile(m_folder->file("filename.ini")).writeString("Sys", "newsurl", server.url());
  auto w = open("amy");
  w->show();
  QTRY_COMPARE(w->ticker().count(), 2);
  QStringList items;
  for (int tick = 1; tick <= 15; ++tick) {
    w->Timer1Timer();
    const QString s = w->statusBarText();
    // "新闻中心:   " is eight characters, so the item begins at at + 8; a tick without news
    // contributes an empty string.
    const int at = s.indexOf("新闻中心:   ");
    items << (at < 0 ? QString() : s.mid(at + 8));
    if (tick == 1)
      QVERIFY2(s.startsWith("用户:  Amy  姓名:  艾米  时间:  "), qPrintable(s));
  }
  // Traced over 15 ticks: ticks 1 to 4 show no news, ticks 5 to 9 show the first item, 10 to 14
  // the second, and tick 15 wraps back to the first.
  QCOMPARE(items.mid(0, 4), QStringList(4, QString()));
  QCOMPARE(items.mid(4, 5), QStringList(5, "first"));
  QCOMPARE(items.mid(9, 5), QStringList(5, "second"));
  QCOMPARE(items.at(14), QString("first"));
}

void TestMainWindow::settingsKeepCaption() {
  auto w = open("超级用户");
  QCOMPARE(w->windowTitle(), QString("Tessaro(库存管理)"));
  w->Timer1Timer();
  // A status tick writes the window title into the Sys/filename setting.
  QCOMPARE(IniFile(m_folder->file("filename.ini")).readString("Sys", "filename"), QString("Tessaro(库存管理)"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
