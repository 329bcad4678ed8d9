// The one writer of the user's files: what it replaces and how (a link stays
// a link, permissions stay), what it refuses before writing, and that a
// write that fails -- through its device, by a library writing by name, or
// reported by the caller -- leaves the target as it was and nothing beside
// it, with the cause. (The full disk itself: accounts/tst_fulldisk.)
#include "platform/safefile.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestSafeFile : public QObject {
  Q_OBJECT
private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // Where the bytes land, and what becomes of the name written over.
  void replaces_data() {
    QTest::addColumn<QString>("setup"); // what is at the name before
    QTest::newRow("nothing") << "none";
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to nothing") << "dangling";
  }
  void replaces() {
    QFETCH(QString, setup);
    const QString name = path("目标.txt"), other = path("elsewhere.txt");
    if (setup == "file")
      writeFileBytes(name, "old");
    if (setup == "link" || setup == "dangling") {
      if (setup == "link")
        writeFileBytes(other, "old");
      QVERIFY(QFile::link(other, name));
    }
    QCOMPARE(safefile::write(name, "new bytes"), QString());
    QCOMPARE(fileBytes(name), QByteArray("new bytes"));
    // A link stays a link; the file it points to has the bytes.
    QCOMPARE(QFileInfo(name).isSymLink(), setup == "link" || setup == "dangling");
    if (QFileInfo(name).isSymLink())
      QCOMPARE(fileBytes(other), QByteArray("new bytes"));
    QCOMPARE(entries().size(), QFileInfo::exists(other) ? 2 : 1);
  }

  // An existing file keeps who may read it; a new one gets the umask's.
  void keepsPermissions() {
    const QString kept = path("kept.ini"), fresh = path("fresh.ini");
    writeFileBytes(kept, "old");
    QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0640) == 0);
    QCOMPARE(safefile::write(kept, "new"), QString());
    QCOMPARE(modeOf(kept), mode_t(0640));
    const mode_t mask = ::umask(022);
    QCOMPARE(safefile::write(fresh, "new"), QString());
    ::umask(mask);
    QCOMPARE(modeOf(fresh), mode_t(0644));
  }

  // A write that cannot succeed is refused before anything is written, or
  // fails on its way; either way the target is as it was, nothing is left
  // beside it, and the cause is said.
  void failureLeavesTheTarget_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a folder under the name") << "folder" << "该名称已被一个文件夹占用";
    QTest::newRow("no such folder") << "noFolder" << "文件夹不存在";
    QTest::newRow("device write past the size limit") << "device" << "文件超过了系统允许的大小";
    QTest::newRow("by name, the library's own error") << "library" << "库报告的错误";
  }
  void failureLeavesTheTarget() {
    QFETCH(QString, how);
    QFETCH(QString, cause);
    QString name = path("报表.pdf");
    if (how == "folder")
      QVERIFY(QDir().mkdir(name));
    else if (how == "noFolder")
      name = path("none/报表.pdf");
    else
      writeFileBytes(name, "the earlier file");
    const QStringList before = entries();

    SafeFile file(name);
    const QByteArray big(1 << 20, 'x');
    if (how == "folder" || how == "noFolder") {
      QVERIFY(!file.open());
    } else {
      QVERIFY(file.open());
      QVERIFY(entries().size() == before.size() + 1); // written beside the target
      if (how == "device") {
        FileSizeLimit limit(4096);
        file.device()->write(big);
        file.device()->write(big); // later writes fail too, and are no harm
        QVERIFY(!file.commit());
      } else {
        writeFileBytes(file.writtenPath(), "half");
        file.fail(QStringLiteral("库报告的错误"));
        QVERIFY(!file.commit());
      }
    }
    QVERIFY2(file.cause().contains(cause), qPrintable(file.cause()));
    QVERIFY2(file.failureText().contains(QDir::toNativeSeparators(name)) && file.failureText().contains(cause),
             qPrintable(file.failureText()));
    QCOMPARE(entries(), before);
    if (how != "folder" && how != "noFolder")
      QCOMPARE(fileBytes(name), QByteArray("the earlier file"));
  }

  // A file given up (a cancelled print, an abandoned workbook) leaves the
  // target as it was and nothing beside it.
  void discardedLeavesNothing() {
    const QString name = path("list.pdf");
    writeFileBytes(name, "the earlier file");
    {
      SafeFile file(name);
      QVERIFY(file.open());
      file.device()->write("half a print");
    }
    QCOMPARE(entries(), QStringList{"list.pdf"});
    QCOMPARE(fileBytes(name), QByteArray("the earlier file"));
  }

private:
  QString path(const QString &name) const { return m_dir->filePath(name); }
  QStringList entries() const {
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
