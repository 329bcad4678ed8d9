// The shipped report templates and how a print finds its template beside
// the program: missing files come back as their defaults, never as the
// template the report held before; a user's own file is kept.
#include "platform/programfolder.h"
#include "platform/report/report.h"
#include "platform/report/reporttemplates.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstReportTemplates : public QObject {
  Q_OBJECT

private slots:
  void init();
  void everyNameHasADefault();
  void installCopiesOnlyMissing();
  void loadRules_data();
  void loadRules();
  void readOnlyFolderStillPrints();

private:
  std::unique_ptr<QTemporaryDir> m_dir;
  QString file(const QString &name) const { return m_dir->filePath(name); }
};

void TstReportTemplates::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  programfolder::setPath(m_dir->path());
}

void TstReportTemplates::everyNameHasADefault() {
  QCOMPARE(Report::templateFileNames().size(), 15);
  for (const QString &name : Report::templateFileNames()) {
    const QByteArray text = reporttemplates::defaultText(name);
    QVERIFY2(!text.isEmpty(), qPrintable(name));
    Report r;
    QVERIFY2(r.setTemplateText(text), qPrintable(name + r.errorString()));
    QVERIFY2(!r.bands().empty(), qPrintable(name));
    // The program spells some names in capitals, others not.
    QCOMPARE(reporttemplates::defaultText(name.toLower()), text);
    QCOMPARE(reporttemplates::defaultText(name.toUpper()), text);
  }
  QVERIFY(reporttemplates::defaultText(QStringLiteral("帮助.chm")).isEmpty());
  QVERIFY(!reporttemplates::hasDefault(QStringLiteral("xsbb")));
}

void TstReportTemplates::installCopiesOnlyMissing() {
  // A template the user redesigned stays as it is.
  const QByteArray own = reporttemplates::defaultText(QStringLiteral("xsbb.chm")).replace("销售出货报表", "本店出货清单");
  writeFileBytes(file(QStringLiteral("xsbb.chm")), own);

  QStringList expected = Report::templateFileNames();
  expected.removeOne(QStringLiteral("xsbb.chm"));
  QCOMPARE(reporttemplates::installMissing(), expected);
  for (const QString &name : expected)
    QCOMPARE(fileBytes(file(name)), reporttemplates::defaultText(name));
  QCOMPARE(fileBytes(file(QStringLiteral("xsbb.chm"))), own);
  QCOMPARE(reporttemplates::installMissing(), QStringList());

  QTemporaryDir other;
  QCOMPARE(reporttemplates::installMissing(other.path()).size(), 15);
  QVERIFY(QFile::exists(other.filePath(QStringLiteral("YGLR.chm"))));
}

void TstReportTemplates::loadRules_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("onDisk"); // "-": no file
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<QString>("memo");       // a memo the loaded template must hold ("" none)
  QTest::addColumn<QString>("memoText");
  QTest::addColumn<QByteArray>("fileAfter"); // "=default", "-" no file, or the bytes
  QTest::addColumn<bool>("told");            // the user hears that the default replaced the file
  QTest::addColumn<QString>("why");          // what the message says is wrong with the file
  QTest::addColumn<bool>("editable");        // a refused file the designer still opens for the user to mend

  QTest::newRow("missing: the default, written beside the program")
      << "kcck.chm" << QByteArray("-") << true << "vjhs" << "[RMDBDataSet1.\"进货数量\"]" << QByteArray("=default")
      << false << "" << false;
  QTest::newRow("the user's own file")
      << "xsbb.chm" << QByteArray("=own") << true << "mcaption" << "本店出货清单" << QByteArray("=own") << false << ""
      << false;
  QTest::newRow("unreadable file: the default, the file left alone")
      << "XSDJ.chm" << QByteArray("ReportMachine Report File 3.0\x01\x02") << true << "MDJH" << "单据号:"
      << QByteArray("ReportMachine Report File 3.0\x01\x02") << true << "不是报表模板文件" << false;
  const QByteArray deepMemo = reporttemplates::defaultText(QStringLiteral("XSTHDJ.chm"))
                                  .replace("商品销售退货单", "[" + QByteArray(20000, '-') + "1]");
  QTest::newRow("an expression nested too deep: the default, the file left alone")
      << "XSTHDJ.chm" << deepMemo << true << "mcaption" << "商品销售退货单" << deepMemo << true
      << "报表对象 mcaption：报表表达式" << true;
  const QByteArray deepJson = "{\"format\": \"Lumbria report template\", \"bands\": " + QByteArray(100000, '[') +
                              QByteArray(100000, ']') + "}";
  QTest::newRow("bands nested too deep: the default, the file left alone")
      << "CGDJ.chm" << deepJson << true << "MDJH" << "单据号:" << deepJson << true << "不是报表模板文件" << false;
  // Templates beyond what a template may hold: each would make a print or
  // the designer wait (a memo of many unclosed '[', thousands of memos, a
  // font of a billion points).
  const QByteArray sales = reporttemplates::defaultText(QStringLiteral("XSDJ.chm"));
  // The default with more memos in its first band, or more bands first.
  auto withMemo = [&](const QByteArray &memo) {
    const QByteArray at = "\"memos\": [";
    return QByteArray(sales).insert(sales.indexOf(at) + at.size(), memo + ",");
  };
  auto withBands = [&](const QByteArray &more) {
    const QByteArray at = "\"bands\": [";
    return QByteArray(sales).insert(sales.indexOf(at) + at.size(), more + ",");
  };
  auto memos = [](int n, const QByteArray &text) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
      out += (i ? "," : "") + QByteArray("{\"name\": \"h") + QByteArray::number(i) +
             "\", \"left\": 0, \"top\": 0, \"width\": 20, \"height\": 6, \"text\": \"" + text + "\"}";
    return out;
  };
  auto bands = [&](int n, int memosEach) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
      out += (i ? "," : "") + QByteArray("{\"name\": \"b") + QByteArray::number(i) +
             "\", \"type\": \"Summary\", \"height\": 6, \"memos\": [" + memos(memosEach, "x") + "]}";
    return out;
  };
  // Faults of texts alone the designer opens (the user splits a long memo);
  // the others it cannot show safely either.
  auto hostile = [&](const char *row, const QByteArray &text, const QString &why, bool editable) {
    QTest::newRow(row) << "XSDJ.chm" << text << true << "MDJH" << "单据号:" << text << true << why << editable;
  };
  hostile("a memo of 100000 unclosed '['", withMemo(memos(1, QByteArray(100000, '['))),
          "报表对象 h0 的文字太长（100000 个字符，最多 2000 个）", true);
  hostile("1006 memos", withBands(bands(6, 160)), "报表模板的报表对象太多（1006 个，最多 1000 个）", false);
  hostile("201 memos in a band", withBands(bands(1, 201)), "数据带 b0 的报表对象太多（201 个，最多 200 个）", false);
  hostile("101 bands", withBands(bands(101, 0)), "报表模板的数据带太多（106 个，最多 100 个）", false);
  hostile("memo texts of 22000 characters", withMemo(memos(11, QByteArray(2000, 'x'))), "报表模板的文字太多", true);
  hostile("a font of a billion points",
          withMemo("{\"name\": \"big\", \"width\": 20, \"height\": 6, \"size\": 1e9, \"text\": \"x\"}"),
          "报表对象 big 的字号超出范围", false);
  hostile("a memo 1e308 mm wide",
          withMemo("{\"name\": \"wide\", \"width\": 1e308, \"height\": 6, \"text\": \"x\"}"),
          "报表对象 wide 的位置或大小超出范围", false);
  hostile("a display format of 1000 characters",
          withMemo("{\"name\": \"fmt\", \"width\": 20, \"height\": 6, \"format\": \"" + QByteArray(1000, '0') +
                   "\", \"text\": \"x\"}"),
          "报表对象 fmt 的显示格式太长", true);
  hostile("a band of negative height", withBands("{\"name\": \"neg\", \"type\": \"Summary\", \"height\": -5}"),
          "数据带 neg 的高度超出范围", false);
  hostile("paper a kilometre wide", QByteArray(sales).replace("\"paperWidth\": 210", "\"paperWidth\": 1000000"),
          "报表模板的纸张大小或页边距超出范围", false);
  hostile("a file of 3 MB", QByteArray(3 * 1024 * 1024, ' ') + sales, "报表模板文件太大", false);
  QTest::newRow("lower-case name of a shipped template")
      << "xsdj.chm" << QByteArray("-") << true << "KDRQ" << "开单日期:" << QByteArray("=default") << false << ""
      << false;
  QTest::newRow("no default and no file: empty")
      << "other.chm" << QByteArray("-") << false << "" << "" << QByteArray("-") << false << "" << false;
}

void TstReportTemplates::loadRules() {
  QFETCH(QString, name);
  QFETCH(QByteArray, onDisk);
  QFETCH(bool, loaded);
  QFETCH(QString, memo);
  QFETCH(QString, memoText);
  QFETCH(QByteArray, fileAfter);
  QFETCH(bool, told);
  QFETCH(QString, why);
  QFETCH(bool, editable);
  MessageRecorder messages;
  const QByteArray own = reporttemplates::defaultText(QStringLiteral("xsbb.chm")).replace("销售出货报表", "本店出货清单");
  const QString path = file(name);
  if (onDisk == "=own")
    writeFileBytes(path, own);
  else if (onDisk != "-")
    writeFileBytes(path, onDisk);

  // The report held another template before: none of it may stay.
  Report r;
  QVERIFY(reporttemplates::loadTemplate(r, QStringLiteral("YGLR.chm")));
  QVERIFY(r.findMemo(QStringLiteral("mkdr")));
  QVERIFY(r.findBand(QStringLiteral("DetailData1")));

  QCOMPARE(reporttemplates::loadTemplate(r, name), loaded);
  QCOMPARE(r.fileName(), path);
  if (loaded) {
    QVERIFY2(r.findMemo(memo), qPrintable(memo));
    QCOMPARE(r.memoText(memo), memoText);
    QVERIFY(!r.findBand(QStringLiteral("DetailData1"))); // nothing of the template before
  } else {
    QVERIFY(r.bands().empty());
    QVERIFY(!r.errorString().isEmpty());
  }
  if (fileAfter == "-")
    QVERIFY(!QFile::exists(path));
  else if (fileAfter == "=default")
    QCOMPARE(fileBytes(path), reporttemplates::defaultText(name));
  else if (fileAfter == "=own")
    QCOMPARE(fileBytes(path), own);
  else
    QCOMPARE(fileBytes(path), fileAfter);
  // Told once which file was replaced and that it was kept, not at every print.
  if (told) {
    QVERIFY(reporttemplates::loadTemplate(r, name));
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY(messages.last().contains(QDir::toNativeSeparators(path)));
    QVERIFY(messages.last().contains(QStringLiteral("默认模板")));
    QVERIFY(messages.last().contains(QStringLiteral("保留原样")));
    QVERIFY2(messages.last().contains(why), qPrintable(messages.last()));
  } else {
    QVERIFY(messages.messages().isEmpty());
  }

  // The default in place of a refused file knows it: no save writes it over
  // the file; a save that first renames the file aside does.
  QCOMPARE(r.refusedReason().isEmpty(), !told);
  if (told) {
    QVERIFY2(r.refusedReason().contains(why), qPrintable(r.refusedReason()));
    QVERIFY(r.setMemoText(memo, QStringLiteral("改过的")));
    QVERIFY(!r.save());
    QVERIFY2(r.errorString().contains(QDir::toNativeSeparators(path)) && r.errorString().contains(QStringLiteral("默认模板")),
             qPrintable(r.errorString()));
    QVERIFY(!r.saveToFile(path));
    QCOMPARE(fileBytes(path), fileAfter);

    // The designer still opens a file refused for its texts alone.
    Report edit;
    QCOMPARE(edit.loadForEditing(path), editable);
    if (editable) {
      QCOMPARE(edit.fileName(), path);
      QVERIFY2(edit.printFault().contains(why), qPrintable(edit.printFault()));
      QVERIFY(!edit.save()); // beyond what prints: not written back either
    } else {
      QVERIFY(edit.bands().empty());
    }
    QCOMPARE(fileBytes(path), fileAfter);

    const QString kept = path + QStringLiteral(".kept");
    QVERIFY2(r.saveOverRefused(kept), qPrintable(r.errorString()));
    QCOMPARE(fileBytes(kept), fileAfter);
    QVERIFY(r.refusedReason().isEmpty());
  }
  // What the designer saves goes to the file beside the program, and that
  // file is what the next print loads.
  if (loaded) {
    QVERIFY(r.setMemoText(memo, QStringLiteral("改过的")));
    QVERIFY(r.save());
    Report again;
    QVERIFY(reporttemplates::loadTemplate(again, name));
    QCOMPARE(again.memoText(memo), QStringLiteral("改过的"));
    QVERIFY(again.refusedReason().isEmpty());
  }
}

void TstReportTemplates::readOnlyFolderStillPrints() {
  QDir dir(file(QStringLiteral("locked")));
  QVERIFY(dir.mkpath(QStringLiteral(".")));
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  if (QFileInfo(dir.path()).isWritable())
    QSKIP("running with rights that write into a read-only folder");
  Report r;
  QVERIFY(reporttemplates::loadTemplate(r, QStringLiteral("GHSQK.chm"), dir.path()));
  QCOMPARE(r.memoText(QStringLiteral("mcaption")), QStringLiteral("采购进货应付（欠款）报表"));
  QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("GHSQK.chm"))));
  QVERIFY(reporttemplates::installMissing(dir.path()).isEmpty());
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TstReportTemplates)
#include "tst_reporttemplates.moc"
