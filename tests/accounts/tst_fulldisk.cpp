// Every kind of file the program writes for the user, written on a disk that
// is really full, in the program as main() builds it: a print to PDF from a
// report's preview and from a list's, a workbook from the preview's
// 保存为Excel and from 导出 EXCEL, a column layout, the settings, a report
// template, the autostart entry. Afterwards the folder holds what it held
// before -- an earlier file with its exact bytes, or none -- and nothing
// else, and the one message names the cause. A full temporary folder fails a
// workbook the same way.
//
// The disks are small tmpfs file systems, mounted in a mount namespace the
// test makes for itself at its start; where the system allows no namespace
// the test is skipped with the reason.
#include "accounts/OLEExpExcel.h"
#include "core/TFrmXTSZ.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/autostart.h"
#include "core/navigation.h"
#include "documents/kcsheet.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/programfolder.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportwindows.h"
#include "platform/widgets/checkbox.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMap>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Why this run has no mounts of its own; empty when it has.
QString g_noMounts;

bool writeProcFile(const char *path, const QByteArray &text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
  ::close(fd);
  return ok;
}

// Makes the process's mounts its own, so that it may mount small file
// systems no one else sees. Runs before any thread starts: a user namespace
// is only made for a process of one thread.
QString ownMounts() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return QStringLiteral("unshare(CLONE_NEWUSER | CLONE_NEWNS): %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
      return QStringLiteral("no user mapping in the new user namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return QStringLiteral("unshare(CLONE_NEWNS): %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
  }
  // Mounts made here stay here.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return QStringLiteral("mount --make-rprivate /: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
  // A system may still refuse tmpfs mounts in a namespace of a user's.
  char probe[] = "/tmp/tst_fulldisk-probe-XXXXXX";
  if (!::mkdtemp(probe))
    return QStringLiteral("mkdtemp: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
  const bool mounted = ::mount("tmpfs", probe, "tmpfs", 0, "size=64k") == 0;
  const int err = errno;
  if (mounted)
    ::umount2(probe, MNT_DETACH);
  ::rmdir(probe);
  if (!mounted)
    return QStringLiteral("mount -t tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(err)));
  return QString();
}

// A tmpfs of size bytes mounted on a folder while it lives.
class SmallDisk {
public:
  SmallDisk(const QString &folder, qint64 size) : m_folder(QFile::encodeName(folder)) {
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
    if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) != 0)
      FAIL_SETUP(QStringLiteral("mount -t tmpfs %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
  }
  ~SmallDisk() { ::umount2(m_folder.constData(), MNT_DETACH); }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;

  // Fills the disk to the brim with a file of its own, then frees room
  // bytes of it again.
  void fill(qint64 room) {
    const QByteArray filler = m_folder + "/.filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
      FAIL_SETUP(QStringLiteral("cannot make the filler: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const QByteArray block(1 << 16, 'f');
    off_t size = 0;
    for (;;) {
      const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
      if (n <= 0)
        break;
      size += n;
    }
    const int err = errno;
    const bool freed = room == 0 || ::ftruncate(fd, std::max<off_t>(0, size - off_t(room))) == 0;
    ::close(fd);
    if (err != ENOSPC || !freed)
      FAIL_SETUP(QStringLiteral("the disk did not fill: %1").arg(QString::fromLocal8Bit(std::strerror(err))));
  }

  qint64 freeBytes() const {
    struct statvfs st {};
    return ::statvfs(m_folder.constData(), &st) == 0 ? qint64(st.f_bavail) * qint64(st.f_frsize) : -1;
  }

private:
  QByteArray m_folder;
};

// The files of a folder by name, with their bytes.
QMap<QString, QByteArray> folderFiles(const QString &folder) {
  QMap<QString, QByteArray> files;
  const QDir dir(folder);
  for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    files.insert(name, fileBytes(dir.filePath(name)));
  return files;
}

void salesLines(int n) {
  db::Transaction t;
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  for (int i = 0; i < n; ++i)
    seed::insertRow(QStringLiteral("ypck"), {{"商品大类", "饮料"},
                                              {"商品名称", QStringLiteral("茶饮%1").arg(i % 11)},
                                              {"商品规格", "瓶"},
                                              {"商品编码", QStringLiteral("C%1").arg(i % 11)},
                                              {"出库数量", 1 + i % 6},
                                              {"出库单价", 4.5},
                                              {"合计", 4.5 * (1 + i % 6)},
                                              {"已付金额", 4.5 * (1 + i % 6)},
                                              {"欠款金额", 0.0},
                                              {"客户", QStringLiteral("顾客%1").arg(i % 4)},
                                              {"出库人", "超级用户"},
                                              {"出库日期", today}});
  for (int i = 0; i < 30; ++i)
    seed::insertRow(QStringLiteral("KhGHS"), {{"Peocode", QStringLiteral("顾客%1").arg(i)}, {"Peotype", "1"}});
  t.commit();
}

template <typename T> T *named(QObject *parent, const QString &name) {
  T *c = parent->findChild<T *>(name);
  if (!c)
    FAIL_SETUP(QStringLiteral("no %1").arg(name));
  return c;
}

} // namespace

class TestFullDisk : public QObject {
  Q_OBJECT
private slots:
  void init() {
    if (!g_noMounts.isEmpty())
      QSKIP(qPrintable(QStringLiteral("no mount namespace of the test's own: ") + g_noMounts));
  }
  void cleanup() {
    resetHooks();
    autostart::setFolder({});
  }
  void failedWriteKeepsTheEarlierFile_data();
  void failedWriteKeepsTheEarlierFile();
};

void TestFullDisk::failedWriteKeepsTheEarlierFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("earlier");  // the target holds an earlier file
  QTest::addColumn<int>("room");      // bytes left on the target's disk; -1: not filled
  QTest::addColumn<bool>("tempFull"); // the temporary folder is on a full disk
  QTest::addColumn<QString>("cause"); // in the message
  const struct {
    const char *kind;
    int room;
  } kinds[] = {{"report PDF", 24 * 1024}, {"list PDF", 4096}, {"preview workbook", 4096}, {"导出 EXCEL", 4096},
               {"column layout", 0},      {"settings", 0},     {"template", 0},          {"autostart entry", 0}};
  for (const auto &k : kinds)
    for (const bool earlier : {false, true})
      QTest::addRow("%s, %s", k.kind, earlier ? "over an earlier file" : "a new file")
          << QString::fromUtf8(k.kind) << earlier << k.room << false << QStringLiteral("磁盘空间不足");
  for (const char *kind : {"preview workbook", "导出 EXCEL"})
    QTest::addRow("%s, the temporary folder full", kind)
        << QString::fromUtf8(kind) << true << -1 << true << QStringLiteral("临时文件夹");
}

void TestFullDisk::failedWriteKeepsTheEarlierFile() {
  QFETCH(QString, kind);
  QFETCH(bool, earlier);
  QFETCH(int, room);
  QFETCH(bool, tempFull);
  QFETCH(QString, cause);

  TempProgramFolder folder;
  SmallDisk disk(folder.path(), 16 << 20);
  QTemporaryDir tempFolder;
  std::unique_ptr<SmallDisk> tempDisk;
  if (tempFull)
    tempDisk = std::make_unique<SmallDisk>(tempFolder.path(), 1 << 20);
  const QString out = folder.file(QStringLiteral("out"));
  QVERIFY(QDir().mkpath(out));
  autostart::setFolder(folder.file(QStringLiteral("autostart")));
  TOLEExcel::setOutputFolder(out);
  TOLEExcel::setOpener([](const QUrl &) { return true; });

  MessageRecorder messages;
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  salesLines(400);
  QVERIFY(w->runHandler(QStringLiteral("SBXschClick")));
  QVERIFY(w->runHandler(QStringLiteral("qbxsjlClick")));

  // Right before the write: the target as the row wants it, the disks full,
  // what the folder holds noted.
  QByteArray earlierBytes;
  for (int i = 0; earlierBytes.size() < 40 * 1024; ++i)
    earlierBytes += "an earlier file of the user's, line " + QByteArray::number(i) + '\n';
  QString target, targetFolder;
  QMap<QString, QByteArray> before;
  bool reached = false;
  const auto fullFrom = [&](const QString &path) {
    target = path;
    targetFolder = QFileInfo(path).absolutePath();
    QVERIFY(QDir().mkpath(targetFolder));
    if (earlier)
      writeFileBytes(target, earlierBytes);
    else
      QFile::remove(target);
    if (room >= 0) {
      disk.fill(room);
      QVERIFY(disk.freeBytes() <= room);
    }
    if (tempDisk) {
      tempDisk->fill(0);
      qputenv("TMPDIR", QFile::encodeName(tempFolder.path()));
    }
    before = folderFiles(targetFolder);
    messages.clear();
    reached = true;
  };

  const QString pdf = out + QStringLiteral("/销售清单.pdf");
  const QString book = out + QStringLiteral("/销售清单.xlsx");
  reportwindows::Prompts prompts;
  prompts.choosePrinter = [&](QPrinter &printer, int, int, const QString &, QWidget *) {
    fullFrom(pdf);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  prompts.chooseExcelFile = [&](const QString &, QWidget *) {
    fullFrom(book);
    return book;
  };
  prompts.openFile = [](const QString &) { return true; };
  reportwindows::setPrompts(prompts);
  reportwindows::setModalRunner([&](QDialog *d) {
    d->show();
    if (auto *preview = qobject_cast<ReportPreviewWindow *>(d)) {
      named<QAction>(preview, kind.endsWith("PDF") ? "actPrint" : "actExcel")->trigger();
    } else if (auto *designer = qobject_cast<ReportDesigner *>(d)) {
      designer->setMemoText(designer->report().findMemo(QStringLiteral("Memo1")), QStringLiteral("改过的条款"));
      fullFrom(designer->report().fileName());
      named<QAction>(designer, "actSave")->trigger();
    }
    d->hide();
  });
  Navigation::setModalRunner([&](QDialog *d) {
    if (auto *settings = qobject_cast<TFrmXTSZ *>(d)) {
      d->show();
      named<QAbstractButton>(settings, "RBKJZDYXSOFT0")->click();
      fullFrom(autostart::entryPath());
      settings->Btsure()->click();
      d->hide();
    }
  });

  if (kind == "report PDF" || kind == "preview workbook") {
    QVERIFY(w->runHandler(QStringLiteral("cButton_spintClick")));
  } else if (kind == "list PDF") {
    QVERIFY(w->runHandler(QStringLiteral("SBKhglClick")));
    QTest::mouseClick(named<QPushButton>(w, "SBKHGLPrint"), Qt::LeftButton);
  } else if (kind == "导出 EXCEL") {
    QAction *exportItem = named<QAction>(w->sheet(QStringLiteral("spSkinTabSheet2")), "Mdcexcel");
    fullFrom(out + QStringLiteral("/销售出货-earlier.xlsx"));
    exportItem->trigger();
  } else if (kind == "column layout") {
    QAction *save = named<QAction>(w->sheet(QStringLiteral("spSkinTabSheet2")), "MenuItem26");
    fullFrom(programfolder::file(QStringLiteral("jxcplcolumn/") + XsSheet::of(w)->layoutFile()));
    save->trigger();
  } else if (kind == "settings") {
    QVERIFY(w->runHandler(QStringLiteral("SBKCLRClick")));
    fullFrom(folder.file(QStringLiteral("filename.ini")));
    KcSheet::of(w)->RBXSCB()->click();
  } else if (kind == "template") {
    QVERIFY(w->runHandler(QStringLiteral("N27Click")));
  } else {
    QVERIFY(w->runHandler(QStringLiteral("NXTSZClick")));
  }
  qunsetenv("TMPDIR");

  QVERIFY2(reached, "the write was never tried");
  QCOMPARE(messages.messages().size(), 1);
  QVERIFY2(messages.last().contains(cause), qPrintable(messages.last()));
  // The folder as it was: the earlier file whole, nothing written beside it.
  const QMap<QString, QByteArray> after = folderFiles(targetFolder);
  QCOMPARE(after.keys(), before.keys());
  QVERIFY(after == before);
  if (earlier)
    QCOMPARE(fileBytes(target), earlierBytes);
  else
    QVERIFY(!QFileInfo::exists(target));
}

int main(int argc, char **argv) {
  g_noMounts = ownMounts();
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestFullDisk test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
