// Starting with the desktop session: the autostart entry and the system
// settings dialog that switches it on and off.
#include "core/TFrmXTSZ.h"
#include "core/autostart.h"
#include "platform/inifile.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Returns the whole file as UTF-8 text, or an empty string when the file cannot be opened, so a
// missing entry reads as having no lines.
QString readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Keeps only the Exec= lines, so a rewrite that left a stale command beside the new one shows up
// as two list items instead of one.
QStringList execLines(const QString &path) {
  QStringList lines;
  for (const QString &l : readAll(path).split('\n'))
    if (l.startsWith("Exec="))
      lines << l;
  return lines;
}

} // namespace

// Each test function runs in its own temporary directory: init points the autostart folder into it
// before every test and cleanup points it back, so no test touches the session's real autostart
// folder or sees another test's entry.
class TestSystemSettings : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void defaultFolder_data();
  void defaultFolder();
  void execQuoting_data();
  void execQuoting();
  void entryWrittenRewrittenRemoved();
  void entryFailures();
  void confirm_data();
  void confirm();
  void moveRewritesEntry();
  void cancelWritesNothing();

private:
  // The settings file lives in the temporary directory; each IniFile built on this path works on
  // the same file, which is how the tests see what the dialog stored.
  QString iniPath() const { return m_dir->filePath("filename.ini"); }
  std::unique_ptr<QTemporaryDir> m_dir;
  // Records the messages shown while a test runs; tests expect it to be empty when nothing goes
  // wrong.
  std::unique_ptr<MessageRecorder> m_messages;
};

void TestSystemSettings::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  m_messages = std::make_unique<MessageRecorder>();
  // The folder below the temporary directory does not exist yet, so enable has to create it before
  // writing the entry.
  autostart::setFolder(m_dir->filePath("config/autostart"));
}

void TestSystemSettings::cleanup() {
  // An empty folder returns autostart to its default lookup, which defaultFolder relies on.
  autostart::setFolder({});
  m_messages.reset();
  m_dir.reset();
}

void TestSystemSettings::defaultFolder_data() {
  QTest::addColumn<QByteArray>("config");
  QTest::addColumn<QString>("folder");
  QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/srv/cfg") << "/srv/cfg/autostart";
  // A null byte array unsets the variable, and the folder then falls back to .config in the home
  // directory.
  QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config/autostart";
  // A relative value is not used as the base; the result is the same as when the variable is
  // unset.
  QTest::newRow("relative is ignored") << QByteArray("cfg") << QDir::homePath() + "/.config/autostart";
}

void TestSystemSettings::defaultFolder() {
  QFETCH(QByteArray, config);
  QFETCH(QString, folder);
  // Both the value and whether it was set are kept, since an empty value and an unset variable are
  // restored differently.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  // Clears the folder set by init so that folder() derives its answer from the environment.
  autostart::setFolder({});
  if (config.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", config);
  const QString got = autostart::folder();
  const QString entry = autostart::entryPath();
  // The environment is restored before the comparisons, because a failing QCOMPARE returns from
  // the function and would otherwise leave the variable changed for later tests.
  if (had)
    qputenv("XDG_CONFIG_HOME", saved);
  else
    qunsetenv("XDG_CONFIG_HOME");
  QCOMPARE(got, folder);
  // The entry path is the folder plus the fixed file name.
  QCOMPARE(entry, folder + "/startCorvane.desktop");
}

void TestSystemSettings::execQuoting_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("exec");
  QTest::newRow("plain") << "/opt/corvane/corvane" << "\"/opt/corvane/corvane\"";
  QTest::newRow("blank and chinese") << "/home/店主/my shop/corvane" << "\"/home/店主/my shop/corvane\"";
  // Reserved characters take a backslash inside the quotes, and the file's
  // string escape doubles it; % would start a field code.
  QTest::newRow("reserved") << "/a$b\"c`d\\e%f" << "\"/a\\\\$b\\\\\"c\\\\`d\\\\\\\\e%%f\"";
}

void TestSystemSettings::execQuoting() {
  QFETCH(QString, path);
  QFETCH(QString, exec);
  QCOMPARE(autostart::execLine(path), exec);
}

void TestSystemSettings::entryWrittenRewrittenRemoved() {
  const QString entry = autostart::entryPath();
  QCOMPARE(entry, m_dir->filePath("config/autostart/startCorvane.desktop"));
  // The path holds a blank, which the Exec line keeps inside double quotes.
  QVERIFY(autostart::enable("/opt/old place/corvane"));
  const QStringList lines = readAll(entry).split('\n');
  QCOMPARE(lines.first(), QString("[Desktop Entry]"));
  QVERIFY(lines.contains("Type=Application"));
  QVERIFY(lines.contains("Name=Tessaro(库存管理)"));
  QCOMPARE(execLines(entry), QStringList{"Exec=\"/opt/old place/corvane\""});

  // After a move the entry starts the new program file, once.
  QVERIFY(autostart::enable("/opt/new/corvane"));
  // Exactly one Exec line with the new path: enable replaces the entry rather than adding to it.
  QCOMPARE(execLines(entry), QStringList{"Exec=\"/opt/new/corvane\""});

  // Disable deletes the file; the second disable below finds nothing and still reports success.
  QVERIFY(autostart::disable());
  QVERIFY(!QFile::exists(entry));
  // Nothing to remove is no failure.
  QVERIFY(autostart::disable());
}

void TestSystemSettings::entryFailures() {
  // The autostart folder cannot be made: a file stands where a folder should.
  QFile blocker(m_dir->filePath("blocker"));
  // A plain file named "blocker" makes every folder below that name impossible to create.
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  autostart::setFolder(m_dir->filePath("blocker/autostart"));
  QString error;
  QVERIFY(!autostart::enable("/opt/corvane", &error));
  // The error text must name the path that failed; QVERIFY2 prints the text when it does not.
  QVERIFY2(error.contains("blocker"), qPrintable(error));

  // The entry cannot be written or removed: a non-empty folder holds its name.
  autostart::setFolder(m_dir->filePath("config/autostart"));
  // mkpath turns the entry path into a folder with a child, so both writing the entry file and
  // deleting it fail.
  QVERIFY(QDir().mkpath(autostart::entryPath() + "/keep"));
  error.clear();
  QVERIFY(!autostart::enable("/opt/corvane", &error));
  QVERIFY(error.contains("startCorvane.desktop"));
  error.clear();
  QVERIFY(!autostart::disable(&error));
  QVERIFY(error.contains("startCorvane.desktop"));
}

// Each row presets the stored key and the entry, picks an item, confirms, then checks the entry,
// the key and any message. Example: "switch on writes the entry" stores "1", so the dialog shows
// item 1; choosing item 0 writes the entry and stores "0".
void TestSystemSettings::confirm_data() {
  QTest::addColumn<QString>("stored"); // RBKJZDYXSOFT before; empty: no key
  QTest::addColumn<bool>("entryBefore");
  QTest::addColumn<int>("shown");  // the item the dialog shows
  QTest::addColumn<int>("choose"); // the item confirmed
  QTest::addColumn<QString>("failure");
  QTest::addColumn<bool>("entryAfter");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("message"); // empty: none, and the dialog closes

  // With no key stored the dialog shows item 0, and confirming it writes the entry and stores "0".
  QTest::newRow("new installation starts with the session")
      << "" << false << 0 << 0 << "" << true << "0" << "";
  QTest::newRow("new installation, do not start") << "" << false << 0 << 1 << "" << false << "1" << "";
  QTest::newRow("switch off removes the entry") << "0" << true << 0 << 1 << "" << false << "1" << "";
  QTest::newRow("switch on writes the entry") << "1" << false << 1 << 0 << "" << true << "0" << "";
  QTest::newRow("confirm on again keeps the entry") << "0" << true << 0 << 0 << "" << true << "0" << "";
  // When the entry cannot be written, the key keeps its old value "1", one message comes and the
  // dialog stays open.
  QTest::newRow("entry cannot be written") << "1" << false << 1 << 0 << "write" << false << "1"
                                           << "无法设置开机自动运行软件：";
  QTest::newRow("entry cannot be removed") << "0" << true << 0 << 1 << "remove" << true << "0"
                                           << "无法取消开机自动运行软件：";
}

void TestSystemSettings::confirm() {
  QFETCH(QString, stored);
  QFETCH(bool, entryBefore);
  QFETCH(int, shown);
  QFETCH(int, choose);
  QFETCH(QString, failure);
  QFETCH(bool, entryAfter);
  QFETCH(QString, key);
  QFETCH(QString, message);

  IniFile ini(iniPath());
  // An empty stored value leaves the key out of the file, as on a new installation.
  if (!stored.isEmpty())
    QVERIFY(ini.writeString("Sys", "RBKJZDYXSOFT", stored));
  // The write failure uses the same trick as entryFailures: the autostart folder cannot be created
  // under a plain file.
  if (failure == "write") {
    QFile blocker(m_dir->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    autostart::setFolder(m_dir->filePath("blocker/autostart"));
  }
  if (entryBefore)
    QVERIFY(autostart::enable("/opt/corvane/corvane"));
  // The removal failure replaces the entry file with a folder that holds a file, so the entry
  // still exists after the attempt and entryAfter stays true.
  if (failure == "remove") {
    QVERIFY(QFile::remove(autostart::entryPath()));
    QVERIFY(QDir().mkpath(autostart::entryPath() + "/keep"));
  }

  TFrmXTSZ dlg(ini);
  // A written entry's Exec line must quote exactly this program path.
  dlg.setProgramPath("/opt/corvane/corvane");
  QCOMPARE(dlg.windowTitle(), QString("系统设置"));
  dlg.show();
  QCOMPARE(dlg.ItemIndex(), shown);
  // The radio button is found by object name and clicked, so the dialog's own handling runs as it
  // would for a user's click.
  dlg.findChild<QRadioButton *>(choose == 0 ? "RBKJZDYXSOFT0" : "RBKJZDYXSOFT1")->click();
  dlg.Btsure()->click();

  const QString entry = autostart::entryPath();
  QCOMPARE(QFileInfo::exists(entry), entryAfter);
  // After a failure the entry path may be a folder, not an entry file, so the Exec line is checked
  // only on success.
  if (entryAfter && failure.isEmpty())
    QCOMPARE(execLines(entry), QStringList{"Exec=\"/opt/corvane/corvane\""});
  // A fresh IniFile reads what the dialog saved to the file.
  IniFile after(iniPath());
  QCOMPARE(after.readString("Sys", "RBKJZDYXSOFT"), key);
  if (message.isEmpty()) {
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  } else {
    // Exactly one message with the fixed caption; its text starts with the row's message and may
    // carry the error text after it.
    QCOMPARE(m_messages->messages().size(), 1);
    QCOMPARE(m_messages->messages().first().caption, QString("提示"));
    QVERIFY2(m_messages->last().startsWith(message), qPrintable(m_messages->last()));
    QVERIFY(dlg.isVisible()); // the user may choose again or cancel
  }
}

void TestSystemSettings::moveRewritesEntry() {
  IniFile ini(iniPath());
  TFrmXTSZ dlg(ini);
  // No key is stored, so the dialog shows item 0, and confirming writes the entry for this path
  // and stores "0".
  dlg.setProgramPath("/media/old/corvane");
  dlg.show();
  dlg.BtsureClick();
  QCOMPARE(execLines(autostart::entryPath()), QStringList{"Exec=\"/media/old/corvane\""});

  // The program folder moved; confirming item 0 again follows it.
  dlg.setProgramPath("/home/shop/新位置/corvane");
  dlg.show();
  // The key stored by the first confirm keeps item 0 shown; confirming again rewrites the Exec
  // line to the new path.
  QCOMPARE(dlg.ItemIndex(), 0);
  dlg.BtsureClick();
  QCOMPARE(execLines(autostart::entryPath()), QStringList{"Exec=\"/home/shop/新位置/corvane\""});
  QVERIFY(m_messages->texts().isEmpty());
}

void TestSystemSettings::cancelWritesNothing() {
  IniFile ini(iniPath());
  QVERIFY(ini.writeString("Sys", "RBKJZDYXSOFT", "0"));
  QVERIFY(autostart::enable("/opt/corvane"));
  const QString before = readAll(autostart::entryPath());

  TFrmXTSZ dlg(ini);
  dlg.show();
  // The item changes without being confirmed; closing must neither write the key nor touch the
  // entry.
  dlg.setItemIndex(1);
  dlg.Btclose()->click();
  QVERIFY(!dlg.isVisible());
  // Compared with the text read before the dialog opened, so any rewrite of the entry would fail
  // the test.
  QCOMPARE(readAll(autostart::entryPath()), before);
  QCOMPARE(IniFile(iniPath()).readString("Sys", "RBKJZDYXSOFT"), QString("0"));

  // The next show reads the stored choice again.
  dlg.show();
  QCOMPARE(dlg.ItemIndex(), 0);
  dlg.hide();

  // A value changed in the file meanwhile is what the dialog shows.
  IniFile other(iniPath());
  // Written through a second IniFile on the same file; the dialog must show it on its next show,
  // so it cannot rely on a value kept from construction or from the previous show.
  QVERIFY(other.writeString("Sys", "RBKJZDYXSOFT", "1"));
  dlg.show();
  QCOMPARE(dlg.ItemIndex(), 1);
  QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestSystemSettings)
#include "tst_systemsettings.moc"
