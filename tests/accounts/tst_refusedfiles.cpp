// Files of the user's that the program refuses to read, in the program as a
// user gets it: what it uses in their place is never written over them. A
// sales document template refused (a memo too long, a damaged file) prints
// with the default and is kept as it is; the designer, opened from the
// preview's 设计 or from 打印设计器, says it shows the default and why, lets
// the user open their own file and mend it, and saves the default over it
// only when the user agrees, after renaming it aside under the name given.
// A list's saved column layout it cannot read is kept aside the same way,
// and a list it could not read never writes a layout over the user's; a
// settings file it cannot read is never written.
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/report/previewwindow.h"
#include "platform/report/report.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reporttemplates.h"
#include "platform/report/reportwindows.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QDir>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Files beside path that keep a refused file.
QStringList keptBeside(const QString &path) {
  const QFileInfo info(path);
  return info.dir().entryList({info.fileName() + QStringLiteral(".refused-*")}, QDir::Files);
}

void saleLine() {
  seed::insertRow(QStringLiteral("ypck"), {{"商品大类", "饮料"},
                                            {"商品名称", "可乐"},
                                            {"商品规格", "500ml"},
                                            {"商品编码", "A001"},
                                            {"出库数量", 2.0},
                                            {"出库单价", 3.0},
                                            {"合计", 6.0},
                                            {"已付金额", 6.0},
                                            {"欠款金额", 0.0},
                                            {"客户", "张三"},
                                            {"出库人", "超级用户"},
                                            {"出库日期", QDate::currentDate().toString("yyyy-MM-dd")},
                                            {"备注", ""}});
}

const QString longTerms = QString(2001, QChar(u'条'));

} // namespace

class TestRefusedFiles : public QObject {
  Q_OBJECT
private slots:
  void cleanup() { resetHooks(); }
  void salesTemplate_data();
  void salesTemplate();
  void listLayouts_data();
  void listLayouts();
  void layoutOfAnUnreadList_data();
  void layoutOfAnUnreadList();
  void settingsFile();
};

void TestRefusedFiles::salesTemplate_data() {
  QTest::addColumn<QString>("entry"); // "preview": 设计 in the document print's preview; "menu": 打印设计器
  QTest::addColumn<QString>("kind");  // "long": Memo1 of 2001 characters; "damaged": no template
  QTest::addColumn<QString>("why");   // the reason the program gives
  for (const char *entry : {"preview", "menu"}) {
    QTest::addRow("%s, a memo of 2001 characters", entry)
        << entry << "long" << "报表对象 Memo1 的文字太长（2001 个字符，最多 2000 个）";
    QTest::addRow("%s, a damaged file", entry) << entry << "damaged" << "不是报表模板文件";
  }
}

void TestRefusedFiles::salesTemplate() {
  QFETCH(QString, entry);
  QFETCH(QString, kind);
  QFETCH(QString, why);
  TempProgramFolder folder;
  MessageRecorder messages;
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  saleLine();
  const QString path = folder.file(QStringLiteral("XSDJ.chm"));
  const QString shown = QDir::toNativeSeparators(path);
  const QByteArray own = kind == "long" ? reporttemplates::defaultText(QStringLiteral("XSDJ.chm"))
                                              .replace("\"客户：\"", "\"" + longTerms.toUtf8() + "\"")
                                        : QByteArray("ReportMachine Report File 3.0\x01\x02");
  QVERIFY(own.contains(kind == "long" ? longTerms.toUtf8() : QByteArray("ReportMachine")));
  writeFileBytes(path, own);
  QVERIFY(w->runHandler("SBXschClick"));
  messages.clear();

  struct Seen {
    int designers = 0;
    QString title, note, noteOwn;
    QStringList told; // before the designer opened
  } seen;
  std::function<void(ReportDesigner *)> drive = [&](ReportDesigner *d) {
    ++seen.designers;
    seen.title = d->windowTitle();
    seen.note = d->note();
    seen.told = messages.texts();
    auto save = [d] { d->findChild<QAction *>(QStringLiteral("actSave"))->trigger(); };

    // A save asks first, naming where the user's file would go; No keeps it.
    messages.clear();
    save();
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages().first().kind, msg::Kind::Question);
    QVERIFY2(messages.last().contains(shown + QStringLiteral(".refused-")) && messages.last().contains(why),
             qPrintable(messages.last()));
    QCOMPARE(fileBytes(path), own);
    QVERIFY(keptBeside(path).isEmpty());

    messages.clear();
    d->findChild<QPushButton *>(QStringLiteral("openOwnFile"))->click();
    if (kind == "long") {
      // The user's own file, to split the long terms of sale.
      QVERIFY(messages.messages().isEmpty());
      QCOMPARE(d->report().memoText(QStringLiteral("Memo1")), longTerms);
      seen.noteOwn = d->note();
      QVERIFY(!d->windowTitle().contains(QStringLiteral("默认模板")));
      ReportMemo *memo = d->report().findMemo(QStringLiteral("Memo1"));
      d->setMemoText(memo, longTerms.left(1000));
      d->addMemo(d->report().bandOf(memo), QRectF(0, 10, 40, 6), longTerms.mid(1000));
      QVERIFY(d->note().isEmpty()); // within what prints again
      save();
      QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join('\n')));
    } else {
      QCOMPARE(messages.messages().size(), 1);
      QVERIFY2(messages.last().contains(shown) && messages.last().contains(why) &&
                   messages.last().contains(QStringLiteral("文件保留原样")),
               qPrintable(messages.last()));
      QCOMPARE(fileBytes(path), own);
      // The user agrees: their file goes aside under the name given, then
      // the default is saved.
      messages.clear();
      messages.answer(msg::Answer::Yes);
      save();
      QCOMPARE(messages.messages().size(), 2);
      const QStringList kept = keptBeside(path);
      QCOMPARE(kept.size(), 1);
      const QString keptPath = folder.file(kept.first());
      QCOMPARE(fileBytes(keptPath), own);
      QVERIFY(messages.messages().first().text.contains(QDir::toNativeSeparators(keptPath)));
      QVERIFY(messages.last().contains(QDir::toNativeSeparators(keptPath)));
      QVERIFY(!d->windowTitle().contains(QStringLiteral("默认模板")));
      QVERIFY(d->note().isEmpty());
    }
    d->findChild<QAction *>(QStringLiteral("actClose"))->trigger();
  };
  reportwindows::setModalRunner([&](QDialog *d) {
    d->show();
    if (auto *designer = qobject_cast<ReportDesigner *>(d))
      drive(designer);
    else if (auto *preview = qobject_cast<ReportPreviewWindow *>(d); preview && entry == "preview")
      preview->findChild<QAction *>(QStringLiteral("actDesign"))->trigger();
  });

  // The print says which file it refused and why, and that it is kept.
  QVERIFY(w->runHandler(entry == "preview" ? "MenuItem7Click" : "N27Click"));
  QCOMPARE(seen.designers, 1);
  QCOMPARE(seen.told.size(), 1);
  for (const QString &part : {shown, why, QStringLiteral("您的文件保留原样，没有被改动或覆盖")})
    QVERIFY2(seen.told.first().contains(part), qPrintable(part + QStringLiteral(" not in: ") + seen.told.first()));
  QCOMPARE(seen.title, QStringLiteral("报表设计 - XSDJ.chm（程序自带的默认模板）"));
  for (const QString &part : {QStringLiteral("程序自带的默认模板"), shown, why, QStringLiteral("您的文件保留原样")})
    QVERIFY2(seen.note.contains(part), qPrintable(part + QStringLiteral(" not in: ") + seen.note));

  Report after;
  QVERIFY2(after.loadFromFile(path), qPrintable(after.errorString()));
  if (kind == "long") {
    QVERIFY2(seen.noteOwn.contains(QStringLiteral("正在编辑您的文件")) && seen.noteOwn.contains(why),
             qPrintable(seen.noteOwn));
    QCOMPARE(after.memoText(QStringLiteral("Memo1")), longTerms.left(1000));
    QVERIFY(keptBeside(path).isEmpty());
  } else {
    QCOMPARE(after.memoText(QStringLiteral("Memo1")), QStringLiteral("客户："));
  }
  // The designer opens next on the file the user chose to keep, without a word.
  drive = [&](ReportDesigner *d) {
    ++seen.designers;
    seen.title = d->windowTitle();
    seen.note = d->note();
  };
  messages.clear();
  QVERIFY(w->runHandler("N27Click"));
  QCOMPARE(seen.designers, 2);
  QCOMPARE(seen.title, QStringLiteral("报表设计 - XSDJ.chm"));
  QVERIFY(seen.note.isEmpty());
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

void TestRefusedFiles::listLayouts_data() {
  QTest::addColumn<QString>("opener");
  QTest::addColumn<QString>("file");
  QTest::newRow("sales list") << "SBXschClick" << "xschcolumn.ini";
  QTest::newRow("purchase returns") << "MenuItem2Click" << "cgthcolumn.ini";
  QTest::newRow("customers") << "SBKhglClick" << "khcolumn.ini";
}

// A saved column layout the list cannot read: the list shows with the
// default widths, and the file is kept beside the fresh one under the name
// the user is told.
void TestRefusedFiles::listLayouts() {
  QFETCH(QString, opener);
  QFETCH(QString, file);
  TempProgramFolder folder;
  MessageRecorder messages;
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  saleLine();
  const QString path = folder.file(QStringLiteral("jxcplcolumn/") + file);
  QVERIFY(QDir().mkpath(folder.file(QStringLiteral("jxcplcolumn"))));
  const QByteArray own("{\"format\": \"corvane-grid-layout\", \"version\": 1, \"columns\": [{\"field\": \"客户\"");
  writeFileBytes(path, own);
  messages.clear();
  QVERIFY(w->runHandler(opener));
  const QStringList kept = keptBeside(path);
  QCOMPARE(kept.size(), 1);
  const QString keptPath = folder.file(QStringLiteral("jxcplcolumn/") + kept.first());
  QCOMPARE(fileBytes(keptPath), own);
  QCOMPARE(messages.messages().size(), 1);
  for (const QString &part : {QDir::toNativeSeparators(path), QStringLiteral("不是列宽设置文件"),
                              QDir::toNativeSeparators(keptPath)})
    QVERIFY2(messages.last().contains(part), qPrintable(part + QStringLiteral(" not in: ") + messages.last()));
  QVERIFY(fileBytes(path).startsWith("{"));
  QVERIFY(fileBytes(path) != own);
  // The fresh file reads at the next list without a word.
  messages.clear();
  QVERIFY(w->runHandler(opener));
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
  QCOMPARE(keptBeside(path).size(), 1);
}

void TestRefusedFiles::layoutOfAnUnreadList_data() {
  QTest::addColumn<QString>("opener"); // the handler that opens the list in its mode
  QTest::addColumn<QString>("entry");  // the button or drop-down entry pressed
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("damaged"); // the page of the list's lines
  const struct {
    const char *name, *opener, *button, *file;
  } lists[]{{"sales", "SBXschClick", "btnsavexscolumn", "xschcolumn.ini"},
            {"customer returns", "MenuItem4Click", "btnsavexscolumn", "xsthcolumn.ini"},
            {"purchases", "SBCgjhClick", "btnsavecgcolumn", "cgjhcolumn.ini"},
            {"purchase returns", "MenuItem2Click", "btnsavecgcolumn", "cgthcolumn.ini"}};
  for (const auto &l : lists)
    for (const char *entry : {l.button, "MenuItem26", "INITCOLUMN"})
      for (const bool damaged : {true, false})
        QTest::addRow("%s, %s, %s", l.name, entry, damaged ? "lines damaged" : "whole")
            << l.opener << entry << l.file << damaged;
}

// The user widens 商品名称 and saves; the list's lines are damaged while the
// program is closed; at the next start the list says why it shows nothing,
// and 保存列宽 or 恢复初始列宽 is refused with that cause, the user's file
// left byte for byte. With the good file back, the list shows the user's
// widths without a word. From a list read whole the same entries save.
void TestRefusedFiles::layoutOfAnUnreadList() {
  QFETCH(QString, opener);
  QFETCH(QString, entry);
  QFETCH(QString, file);
  QFETCH(bool, damaged);
  TempProgramFolder folder;
  MessageRecorder messages;
  const bool sales = file.startsWith("xs");
  const QString table = sales ? QStringLiteral("ypck") : QStringLiteral("yprk");
  const QString path = folder.file(QStringLiteral("jxcplcolumn/") + file);
  const QString dbPath = folder.file(QStringLiteral("dbOffice.db"));
  // The list of the mode as its tab opens it (the start page may have
  // opened it already).
  const auto open = [&](TFrm_shopmanage *w) {
    msg::guarded(w, [&] { w->runHandler(opener); });
    return w->findChild<DataGrid *>(sales ? QStringLiteral("DBGridEh2") : QStringLiteral("DBGridEh1"));
  };
  int page = 0;
  {
    auto login = startProgram();
    TFrm_shopmanage *w = logIn(login.get());
    QVERIFY(w);
    for (const double qty : {2.0, -1.0})
      seed::insertRow(table, {{"商品大类", "电器"}, {sales ? "出库数量" : "入库数量", qty}, {"合计", qty * 3},
                              {sales ? "出库日期" : "入库日期", QDate::currentDate().toString("yyyy-MM-dd")}});
    page = seed::leafPageOf(sales ? table : QStringLiteral("ypRk"), 0); // the names the schema gives them
    DataGrid *g = open(w);
    g->setColumnWidth(QStringLiteral("商品名称"), 210);
    w->findChild<QAbstractButton *>(sales ? "btnsavexscolumn" : "btnsavecgcolumn")->click();
  }
  TFrmdataconn::instance()->close();
  const QByteArray own = fileBytes(path), goodFile = fileBytes(dbPath);
  QVERIFY(own.contains("210"));
  if (damaged)
    seed::damagePage(dbPath, page);

  {
    messages.clear();
    auto login = startProgram();
    TFrm_shopmanage *w = logIn(login.get());
    QVERIFY(w);
    DataGrid *g = open(w);
    QCOMPARE(g->gridModel()->readError(), damaged ? QStringLiteral("数据库出错：文件损坏") : QString());
    QCOMPARE(messages.texts().join('|').contains(QStringLiteral("文件损坏")), damaged);
    if (g->columnCount() > 1)
      g->setColumnWidth(g->fieldAt(1), 333);
    messages.clear();
    if (entry.startsWith("btn"))
      w->findChild<QAbstractButton *>(entry)->click();
    else
      w->findChild<QAction *>(entry)->trigger();
    if (!damaged) {
      QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
      QVERIFY(fileBytes(path) != own);
      return;
    }
    QCOMPARE(messages.messages().size(), 1);
    for (const QString &part : {QStringLiteral("列宽设置没有保存"), QStringLiteral("数据库出错：文件损坏"),
                                QDir::toNativeSeparators(path)})
      QVERIFY2(messages.last().contains(part), qPrintable(part + QStringLiteral(" not in: ") + messages.last()));
    QCOMPARE(fileBytes(path), own);
  }

  TFrmdataconn::instance()->close();
  writeFileBytes(dbPath, goodFile);
  messages.clear();
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  DataGrid *g = open(w);
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
  QCOMPARE(g->columnWidth(QStringLiteral("商品名称")), 210);
  QVERIFY(keptBeside(path).isEmpty());
  QCOMPARE(fileBytes(path), own);
}

// A settings file that is there but cannot be read (a socket stands in for
// a file without read rights, which root reads all the same): the program
// starts and says at its first write that it does not write over the file.
void TestRefusedFiles::settingsFile() {
  TempProgramFolder folder;
  const QString path = folder.file(QStringLiteral("filename.ini"));
  {
    // The shop first, with its settings file as the program made it.
    auto login = startProgram();
    QVERIFY(logIn(login.get()));
  }
  QFile::remove(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  QVERIFY(fd >= 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  QVERIFY(size_t(name.size()) < sizeof addr.sun_path);
  std::copy(name.begin(), name.end(), addr.sun_path);
  QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
  ::close(fd);

  MessageRecorder messages;
  auto login = startProgram();
  TFrm_shopmanage *w = logIn(login.get());
  QVERIFY(w);
  // 打印信息设置: the company name typed and stored.
  Navigation::setModalRunner([](QDialog *d) {
    d->show();
    d->findChild<QLineEdit *>(QStringLiteral("edtop1"))->setText(QStringLiteral("甲公司"));
    d->findChild<QAbstractButton *>(QStringLiteral("btn1"))->click();
  });
  QVERIFY(w->runHandler("N3Click"));
  QVERIFY(!messages.texts().isEmpty());
  for (const QString &text : messages.texts())
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains(QStringLiteral("原来的文件无法读取")),
             qPrintable(text));
  QVERIFY(QFileInfo::exists(path));
  QVERIFY(!QFileInfo(path).isFile());
}

QTEST_MAIN(TestRefusedFiles)
#include "tst_refusedfiles.moc"
