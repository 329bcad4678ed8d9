// Every form that stores a setting, with a settings file that cannot be
// written: the failure is told once (the file and the cause), nothing looks
// saved -- the file is as it was, the settings read afterwards are the stored
// ones -- and a dialog that would close after saving stays open.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/autostart.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/kcsheet.h"
#include "documents/rangemenu.h"
#include "documents/xssheet.h"
#include "platform/inifile.h"
#include "platform/widgets/checkbox.h"
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "support/program.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the whole file as it is now; a file that cannot be opened yields an empty array, so a
// missing file compares equal to an empty one in the checks below.
QByteArray bytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks up a child of type T by object name under parent; a missing child is reported through
// FAIL_SETUP with its name instead of being handed back as null.
template <typename T> T *named(QObject *parent, const char *name) {
  T *c = parent->findChild<T *>(QString::fromLatin1(name));
  if (!c)
    FAIL_SETUP(QStringLiteral("no %1").arg(QString::fromLatin1(name)));
  return c;
}

// Each setting as stored before the test, the opposite of what the forms
// write.
const char *const storedSettings = "[Sys]\n"
                                   "top1=旧单位\n"
                                   "RBKJZDYXSOFT=0\n"
                                   "XSCHJL=0\n"
                                   "RBYGTC=0\n"
                                   "EdYGTCBL=0.1\n"
                                   "RBYGTCSJD=0\n"
                                   "kcbj=1\n"
                                   "kcsl=1\n"
                                   "xskcs=1\n"
                                   "XSCB=0\n"
                                   "zddkqk=0\n"
                                   "xsDJDY=0\n"
                                   "XSFS=0\n"
                                   "XSNR1=1\n"
                                   "filename=旧标题\n";

} // namespace

// Each row starts from its own program folder whose settings file holds storedSettings, and its
// own temporary autostart folder, because init and cleanup run around every row and no row may see
// another row's writes.
class TestSettingsWrites : public QObject {
  Q_OBJECT
private slots:
  // The settings file is written here, before the row starts the program, so every form loads the
  // stored values and a write of the opposite value is a visible change.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    m_autostart = std::make_unique<QTemporaryDir>();
    autostart::setFolder(m_autostart->path());
    QFile f(m_folder->file("filename.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(storedSettings);
  }
  // autostart::setFolder({}) undoes the folder given in init before the program folder is removed.
  void cleanup() {
    resetHooks();
    autostart::setFolder({});
    m_folder.reset();
  }

  void failedSaveIsTold_data();
  void failedSaveIsTold();

private:
  std::unique_ptr<TempProgramFolder> m_folder;
  // Handed to autostart::setFolder in init, so the program's autostart folder is a temporary one
  // for each row.
  std::unique_ptr<QTemporaryDir> m_autostart;
};

// dialogStays is true exactly for the rows that store from inside a dialog run through the modal
// runner; lookupStock shows its dialog directly, so stayed keeps its false.
void TestSettingsWrites::failedSaveIsTold_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("key");     // a key the form writes, read back afterwards
  QTest::addColumn<bool>("dialogStays"); // a dialog is open after the save (none closes on a failed one)
  QTest::newRow("print header 确定") << "printHeader" << "top1" << true;
  QTest::newRow("system settings 确定") << "systemSettings" << "RBKJZDYXSOFT" << true;
  QTest::newRow("default record range 确定") << "defaultRange" << "XSCHJL" << true;
  QTest::newRow("commission 计算") << "commission" << "EdYGTCBL" << true;
  QTest::newRow("stock alarm tick") << "alarmBox" << "kcbj" << false;
  QTest::newRow("stock alarm quantity, typed") << "alarmQuantity" << "kcsl" << false;
  QTest::newRow("product lookup stock tick") << "lookupStock" << "xskcs" << false;
  QTest::newRow("profit view cost tick") << "profitCost" << "XSCB" << false;
  QTest::newRow("staff sheet offset tick") << "staffOffset" << "zddkqk" << false;
  QTest::newRow("batch sales print tick") << "batchPrint" << "xsDJDY" << true;
  QTest::newRow("sales statistics chart, on leaving") << "chartChoice" << "XSFS" << false;
  QTest::newRow("window caption, every tick of the clock") << "caption" << "filename" << false;
}

// Each row opens its form, lets refused snapshot the file and the stored key, stores under refused
// writes, and then expects one message naming the file and the cause, an unchanged file and an
// unchanged setting.
void TestSettingsWrites::failedSaveIsTold() {
  QFETCH(QString, how);
  QFETCH(QString, key);
  QFETCH(bool, dialogStays);
  MessageRecorder rec;
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  const QString path = m_folder->file("filename.ini");
  bool stayed = false;
  std::function<void(QDialog *)> drive;
  // Stands in for running a dialog modally: shows it, lets drive act, records whether it is still
  // visible and not accepted, then hides it so the handler that opened it returns.
  Navigation::setModalRunner([&](QDialog *d) {
    d->show();
    if (drive)
      drive(d);
    stayed = d->isVisible() && d->result() != QDialog::Accepted;
    d->hide();
  });
  // Opens what the row needs, then stores with every write refused.
  QByteArray before;
  QString stored;
  // The snapshot is taken right before the store, after the row has changed the form (typed text,
  // ticked a box), so only the store itself is compared.
  const auto refused = [&](const std::function<void()> &store) {
    before = bytes(path);
    stored = IniFile(path).readString("Sys", key);
    // none is local to this lambda and ends when store returns; the caption row's last step writes
    // after that and expects the write to land.
    FileSizeLimit none(0); // every write refused, as on a full disk
    store();
  };

  if (how == "printHeader") {
    drive = [&](QDialog *d) {
      named<QLineEdit>(d, "edtop1")->setText("新单位");
      refused([&] { named<QAbstractButton>(d, "btn1")->click(); });
    };
    QVERIFY(w->runHandler("N3Click"));
  } else if (how == "systemSettings") {
    drive = [&](QDialog *d) {
      named<QAbstractButton>(d, "RBKJZDYXSOFT1")->click();
      refused([&] { named<QAbstractButton>(d, "Btsure")->click(); });
    };
    QVERIFY(w->runHandler("NXTSZClick"));
  } else if (how == "defaultRange") {
    // SBXschClick runs while drive is still empty, so any dialog it opens is only shown and
    // hidden; drive is set afterwards for the dialog that the range menu item opens.
    QVERIFY(w->runHandler("SBXschClick"));
    drive = [&](QDialog *d) {
      named<QAbstractButton>(d, "GPCSJL2")->click();
      refused([&] { named<QAbstractButton>(d, "spSkinButton5")->click(); });
    };
    XsSheet::of(w)->POPXSJL()->item(6)->trigger();
  } else if (how == "commission") {
    drive = [&](QDialog *d) {
      named<QLineEdit>(d, "EdYGTCBL")->setText("0.05");
      refused([&] { named<QAbstractButton>(d, "BTCSTC")->click(); });
    };
    QVERIFY(w->runHandler("BTYGTCClick"));
  } else if (how == "alarmBox" || how == "alarmQuantity") {
    QVERIFY(w->runHandler("SBKCCKClick"));
    KcSheet *s = KcSheet::of(w);
    refused([&] {
      if (how == "alarmBox") {
        s->Rbkcbj()->click();
      } else {
        s->EDKCSL()->setText("5");
        s->EDKCSL()->setText("56"); // every key stroke writes: told once
      }
    });
  } else if (how == "lookupStock") {
    TFrm_findcode *d = findCodeDialog(w);
    // Points the dialog at the main window's own settings object, so its tick writes into the same
    // IniFile that the check of the stored key reads back.
    d->findini = &w->sysini();
    d->show();
    refused([&] { named<QAbstractButton>(d, "RBkcs")->click(); });
    d->hide();
  } else if (how == "profitCost") {
    QVERIFY(w->runHandler("SBKCLRClick"));
    refused([&] { KcSheet::of(w)->RBXSCB()->click(); });
  } else if (how == "staffOffset") {
    QVERIFY(w->runHandler("SBYGGLClick"));
    refused([&] { named<QAbstractButton>(w->sheet("spSkinTabSheet4"), "ckdkqk")->click(); });
  } else if (how == "batchPrint") {
    seed::insertRow("yprk", {{"商品大类", "五金"}, {"商品名称", "螺丝"}, {"商品规格", "M3"}, {"商品编码", "007"},
                             {"入库数量", 10}, {"入库单价", 1.5}, {"合计", 15}});
    // The tick alone is the store here; nothing else in the dialog is changed.
    drive = [&](QDialog *d) { refused([&] { named<QAbstractButton>(d, "RBxsDJDY")->click(); }); };
    QVERIFY(w->runHandler("SBXschClick"));
    QVERIFY(w->runHandler("XSADDPLMenuClick"));
  } else if (how == "chartChoice") {
    QVERIFY(w->runHandler("N1Click"));
    named<QAbstractButton>(w->sheet("spSkinTabSheet6"), "display1")->click();
    // Leaving the chart sheet is what stores the choice made with display1, so only the Exit
    // handler runs with writes refused.
    refused([&] { QVERIFY(w->runHandler("spSkinTabSheet6Exit")); });
  } else {
    // Two clock ticks with writes refused; the failure must still be told only once.
    refused([&] {
      w->Timer1Timer();
      w->Timer1Timer();
    });
  }

  // Only messages beginning with the not-saved text are counted, so other messages the forms show
  // do not affect the count of one.
  QStringList notSaved;
  for (const QString &t : rec.texts())
    if (t.startsWith("设置没有保存"))
      notSaved << t;
  QCOMPARE(notSaved.size(), 1);
  QVERIFY2(notSaved.first().contains(path) && notSaved.first().contains("原因"), qPrintable(notSaved.first()));
  QCOMPARE(bytes(path), before);
  // The settings object still reports the stored value, so nothing in memory looks saved either.
  QCOMPARE(w->sysini().readString("Sys", key), stored);
  QCOMPARE(stayed, dialogStays);

  // With the disk back the same form saves.
  if (how == "caption") {
    // Writes work again here, so one tick stores the caption and the stored filename equals the
    // window title.
    w->Timer1Timer();
    QCOMPARE(IniFile(path).readString("Sys", key), w->windowTitle());
  }
}

QTEST_MAIN(TestSettingsWrites)
#include "tst_settingswrites.moc"
