// The settings file: keys without regard to case, UTF-8 values, writes that
// only touch the file when a value changes, and unreadable files.
#include "platform/inifile.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestIniFile : public QObject {
  Q_OBJECT
private slots:
  void readsWithoutRegardToCase();
  void writesSurviveReload();
  void unchangedValueLeavesFileAlone();
  void missingAndBrokenFiles();
  void unreadableLinesAreKeptAside_data();
  void unreadableLinesAreKeptAside();
  void anEarlierCopyStays();
  void aFileThatCannotBeReadIsNotWritten();
};

// The bytes of a literal, NUL bytes included, without its terminator.
template <size_t N> static QByteArray literal(const char (&s)[N]) { return QByteArray(s, qsizetype(N - 1)); }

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
  static const char garbage[] = "\x00\xff\xfe garbage [[[ =\n";
  writeFile(broken, QByteArray(garbage, sizeof garbage - 1)); // the leading NUL counts, the final one not
  IniFile b(broken);
  QCOMPARE(b.readInteger("Sys", "CGJHJL", 1), 1);
  // A folder that cannot be written reports the failure, tells why, and
  // keeps nothing that was not saved.
  MessageRecorder rec;
  IniFile ro(dir.filePath("no/such/folder/filename.ini"));
  QVERIFY(!ro.writeString("Sys", "k", "v"));
  QCOMPARE(rec.texts(), QStringList{QString("设置没有保存：\n%1\n原因：文件夹不存在。")
                                        .arg(QDir::toNativeSeparators(dir.filePath("no/such/folder/filename.ini")))});
  QVERIFY(!ro.contains("Sys", "k"));
}

void TestIniFile::unreadableLinesAreKeptAside_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("keptAside");
  // A crash left zeros in the middle of the print header.
  QTest::newRow("NUL bytes") << literal("[Sys]\ntop1=小店\0\0\0\0\ntop2=地址：一号路\n[SMS]\nuser=shop01\n") << true;
  QTest::newRow("NUL at the end") << literal("[Sys]\ntop2=地址：一号路\n[SMS]\nuser=shop01\n\0") << true;
  QTest::newRow("a line without =") << literal("[Sys]\ntop2=地址：一号路\nnot a setting\n[SMS]\nuser=shop01\n") << true;
  QTest::newRow("an empty key") << literal("[Sys]\n=x\ntop2=地址：一号路\n[SMS]\nuser=shop01\n") << true;
  QTest::newRow("BOM, comments, CRLF") << literal("\xEF\xBB\xBF; shop\r\n[Sys]\r\n# print\r\ntop2=地址：一号路\r\n"
                                                  "\r\n[SMS]\r\nuser = shop01\r\n")
                                       << false;
}

// A file that does not parse whole keeps its settings readable (also those
// after a NUL byte) and is copied aside before the first write, said once;
// a clean file is written without a copy or a word.
void TestIniFile::unreadableLinesAreKeptAside() {
  QFETCH(QByteArray, text);
  QFETCH(bool, keptAside);
  QTemporaryDir dir;
  const QString path = dir.filePath("filename.ini");
  const QString bak = path + ".bak";
  writeFile(path, text);
  MessageRecorder rec;
  {
    IniFile ini(path);
    QCOMPARE(ini.readString("Sys", "top2"), QString("地址：一号路"));
    QCOMPARE(ini.readString("SMS", "user"), QString("shop01"));
    QVERIFY(rec.messages().isEmpty()); // reading alone says nothing
    QVERIFY(ini.writeString("Sys", "top3", "电话"));
    QCOMPARE(QFile::exists(bak), keptAside);
    if (keptAside) {
      QCOMPARE(fileBytes(bak), text);
      QCOMPARE(rec.messages().size(), 1);
      QVERIFY2(rec.last().contains(QDir::toNativeSeparators(bak)), qPrintable(rec.last()));
    } else {
      QVERIFY(rec.messages().isEmpty());
    }
    QVERIFY(ini.writeString("Sys", "top3", "电话二"));
    QCOMPARE(rec.messages().size(), keptAside ? 1 : 0);
  }
  // The written file holds every setting and is whole again: no second copy.
  rec.clear();
  QFile::remove(bak);
  IniFile again(path);
  QCOMPARE(again.readString("Sys", "top2"), QString("地址：一号路"));
  QCOMPARE(again.readString("SMS", "user"), QString("shop01"));
  QCOMPARE(again.readString("Sys", "top3"), QString("电话二"));
  QVERIFY(again.writeString("Sys", "top1", "新店"));
  QVERIFY(!QFile::exists(bak));
  QVERIFY(rec.messages().isEmpty());
}

// A second damaged file in a later run does not replace the copy kept of
// the first: it is kept under the next free name, which the message gives.
void TestIniFile::anEarlierCopyStays() {
  QTemporaryDir dir;
  const QString path = dir.filePath("filename.ini");
  const QByteArray first = literal("[Sys]\ntop1=旧店\0\0\n");
  writeFile(path + ".bak", first);
  const QByteArray second = literal("[Sys]\ntop1=新店\0\0\n");
  writeFile(path, second);
  MessageRecorder rec;
  {
    IniFile ini(path);
    QVERIFY(ini.writeString("Sys", "top3", "电话"));
  }
  QCOMPARE(fileBytes(path + ".bak"), first);
  QCOMPARE(fileBytes(path + ".bak-2"), second);
  QCOMPARE(rec.messages().size(), 1);
  QVERIFY2(rec.last().contains(QDir::toNativeSeparators(path + ".bak-2")), qPrintable(rec.last()));

  // The same damaged file again (another settings object read it too): its
  // copy is there already and no third one is made.
  writeFile(path, second);
  IniFile again(path);
  QVERIFY(again.writeString("Sys", "top3", "电话二"));
  QVERIFY(!QFile::exists(path + ".bak-3"));
  QVERIFY2(rec.last().contains(QDir::toNativeSeparators(path + ".bak-2")), qPrintable(rec.last()));
}

// A file that is there but cannot be opened for reading (as one without
// read rights is for a user who is not root; here a socket, which no one
// can open) reads as empty: no write puts those empty settings over it.
void TestIniFile::aFileThatCannotBeReadIsNotWritten() {
  QTemporaryDir dir;
  const QString path = dir.filePath("filename.ini");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  QVERIFY(fd >= 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  QVERIFY(size_t(name.size()) < sizeof addr.sun_path);
  std::copy(name.begin(), name.end(), addr.sun_path);
  QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
  ::close(fd);
  MessageRecorder rec;
  IniFile ini(path);
  QVERIFY(!ini.writeString("Sys", "top1", "小店"));
  QVERIFY(!QFileInfo(path).isFile()); // still the thing that was there
  QCOMPARE(rec.messages().size(), 1);
  QVERIFY2(rec.last().startsWith(QString("设置没有保存：\n%1\n原因：原来的文件无法读取").arg(QDir::toNativeSeparators(path))),
           qPrintable(rec.last()));
  QVERIFY(!ini.contains("Sys", "top1"));
  {
    IniFile::Batch batch(ini);
    QVERIFY(ini.writeString("Sys", "top2", "地址"));
    QVERIFY(!batch.commit());
  }
  QVERIFY(!QFileInfo(path).isFile());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
