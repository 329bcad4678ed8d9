// The settings file: keys without regard to case, UTF-8 values, writes that
// only touch the file when a value changes, and unreadable files.
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject {
  Q_OBJECT
private slots:
  void readsWithoutRegardToCase();
  void writesSurviveReload();
  void unchangedValueLeavesFileAlone();
  void missingAndBrokenFiles();
};

static void writeFile(const QString &path, const QByteArray &text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

void TestIniFile::readsWithoutRegardToCase() {
  QTemporaryDir dir;
  const QString path = dir.filePath("filename.ini");
  writeFile(path, "[sys]\nXSDJDY=1\ntop1=小店名称\nCGJHJL=2\nbad=x2\n");
  IniFile ini(path);
  QCOMPARE(ini.readString("SYS", "xsdjdy"), QString("1"));
  QCOMPARE(ini.readString("Sys", "TOP1"), QString("小店名称"));
  QCOMPARE(ini.readInteger("Sys", "cgjhjl", 0), 2);
  QCOMPARE(ini.readInteger("Sys", "bad", 7), 7);
  QCOMPARE(ini.readBool("Sys", "xsDJDY", false), true);
  QCOMPARE(ini.readBool("Sys", "missing", true), true);
  QVERIFY(!ini.contains("dx", "top1"));
}

void TestIniFile::writesSurviveReload() {
  QTemporaryDir dir;
  const QString path = dir.filePath("filename.ini");
  {
    IniFile ini(path);
    QVERIFY(ini.writeString("Sys", "top2", "地址：一号路"));
    QVERIFY(ini.writeBool("Sys", "zddkqk", true));
    // The batch form writes a key in another case: it is the same key.
    QVERIFY(ini.writeInteger("Sys", "xsDJDY", 3));
    QVERIFY(ini.writeInteger("SYS", "XSDJDY", 4));
  }
  IniFile again(path);
  QCOMPARE(again.readString("Sys", "top2"), QString("地址：一号路"));
  QCOMPARE(again.readBool("Sys", "zddkqk"), true);
  QCOMPARE(again.readInteger("Sys", "xsdjdy"), 4);
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll().toLower().count("xsdjdy"), 1);
}

void TestIniFile::unchangedValueLeavesFileAlone() {
  QTemporaryDir dir;
  const QString path = dir.filePath("filename.ini");
  writeFile(path, "; kept comment\n[Sys]\nfilename=Tessaro(库存管理)\n");
  IniFile ini(path);
  QVERIFY(ini.writeString("Sys", "filename", "Tessaro(库存管理)"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("; kept comment\n[Sys]\nfilename=Tessaro(库存管理)\n"));
}

void TestIniFile::missingAndBrokenFiles() {
  QTemporaryDir dir;
  IniFile missing(dir.filePath("none.ini"));
  QCOMPARE(missing.readString("Sys", "top1", "默认"), QString("默认"));
  const QString broken = dir.filePath("broken.ini");
  writeFile(broken, QByteArray("\x00\xff\xfe garbage [[[ =\n", 20));
  IniFile b(broken);
  QCOMPARE(b.readInteger("Sys", "CGJHJL", 1), 1);
  // A folder that cannot be written reports the failure.
  IniFile ro(dir.filePath("no/such/folder/filename.ini"));
  QVERIFY(!ro.writeString("Sys", "k", "v"));
}

QTEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
