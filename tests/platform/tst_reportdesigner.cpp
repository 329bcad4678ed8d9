// The report designer on a shipped template: the field lists of the data
// links, band and memo edits by its members, its panel and the mouse, save
// and reload, closing with and without saving, and its preview.
#include "platform/programfolder.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reporttemplates.h"
#include "platform/report/reportwindows.h"
#include "support/fixtures.h"
#include "support/hooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace {

// Each test loads the shipped sales template into a Report with loadDocument, wraps a
// ReportDesigner around it and drives it through its members, named child widgets, QActions or the
// mouse. It then checks the Report, the template file under the program folder, or the dialogs
// captured by MessageRecorder. init gives every test a fresh QTemporaryDir as program folder, so a
// save in one test cannot be read by the next. Previews never open a window:
// PrintableDocument::setPreviewHook receives the prepared document instead. closing and
// hostileTemplates are data driven, taking their rows from their _data functions.
const QString link1 = QStringLiteral("RMDBDataSet1");
const QString link2 = QStringLiteral("RMDBDataSet2");
// The order is relied on: the rows in loadDocument give their 11 values in this order, and
// fieldLists reaches the customer field as child(9) of the first link.
const QStringList lineFields = {QStringLiteral("id"),       QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                                QStringLiteral("商品编码"), QStringLiteral("出货数量"), QStringLiteral("出货单价"),
                                QStringLiteral("合计"),     QStringLiteral("已付金额"), QStringLiteral("欠款金额"),
                                QStringLiteral("客户"),     QStringLiteral("备注")};

// The sales document template beside the program, with rows to print.
void loadDocument(Report &r) {
  // In a fresh program folder no file of this name exists yet. ownRefusedFile writes one there
  // first and then sees the report marked refused, so a file at this path changes what loads.
  QVERIFY(reporttemplates::loadTemplate(r, QStringLiteral("XSDJ.chm")));
  QList<QVariantList> rows;
  // Three rows, each holding 11 values that match lineFields. For i = 2: quantity 2, price 2.5,
  // and 5.0 in both total columns.
  for (int i = 1; i <= 3; ++i)
    rows << QVariantList{i, QStringLiteral("商品%1").arg(i), QStringLiteral("规格"), QStringLiteral("A%1").arg(i),
                         i, 2.5, i * 2.5, i * 2.5, 0.0, QStringLiteral("张三"), QString()};
  // link1 holds the lines; link2 holds one row whose first field equals the customer of every
  // line.
  r.addDataLink(link1)->setRows(lineFields, rows);
  r.addDataLink(link2)->setRows({QStringLiteral("Peocode"), QStringLiteral("PeoTel"), QStringLiteral("PeoAddr")},
                                {{QStringLiteral("张三"), QStringLiteral("010-1"), QStringLiteral("北京")}});
}

using Hostile = std::function<void(Report &)>;

} // namespace

// Lets QTest::addColumn<Hostile> and QFETCH carry a std::function in a data row.
Q_DECLARE_METATYPE(Hostile)

class TstReportDesigner : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void fieldLists();
  void editsSaveAndReload();
  void panelEdits();
  void mouseMovesAndResizes();
  void closing_data();
  void closing();
  void previewWithTheReportsEvents();
  void tooDeepIsShownAndNotSaved();
  void hostileTemplates_data();
  void hostileTemplates();
  void ownRefusedFile();

private:
  // Replaced in each init, which destroys the previous directory and, by QTemporaryDir's default,
  // removes it from disk.
  std::unique_ptr<QTemporaryDir> m_dir;
};

void TstReportDesigner::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  // Set before any Report loads, so every programfolder::file path in the test resolves into the
  // temporary directory.
  programfolder::setPath(m_dir->path());
}

// Runs after every test function and resets the hooks from support/hooks.h that tests install.
void TstReportDesigner::cleanup() { resetHooks(); }

void TstReportDesigner::fieldLists() {
  Report r;
  loadDocument(r);
  ReportDesigner d(r);
  // Checks that the label's mnemonic leads to the band type combo.
  QCOMPARE(d.findChild<QLabel *>(QStringLiteral("newBandTypeLabel"))->buddy(),
           d.findChild<QComboBox *>(QStringLiteral("newBandType")));
  // Links are listed in the order loadDocument added them.
  QCOMPARE(d.fieldListLinks(), (QStringList{link1, link2}));
  QCOMPARE(d.fieldListFields(link1), lineFields);
  auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("fieldList"));
  // The variables item comes third, so topLevelItem(2) below is the variables list.
  QCOMPARE(tree->topLevelItemCount(), 3); // two links and the variables
  QCOMPARE(tree->topLevelItem(0)->text(0), link1);
  QCOMPARE(tree->topLevelItem(0)->childCount(), lineFields.size());
  // The third field of link2 in loadDocument.
  QCOMPARE(tree->topLevelItem(1)->child(2)->text(0), QStringLiteral("PeoAddr"));

  // A double click puts the field into the selected memo at the cursor.
  d.selectMemo(r.findMemo(QStringLiteral("kdr")));
  // child(9) is lineFields[9], the customer field. The inserted form quotes the field name inside
  // the brackets after the link name.
  emit tree->itemDoubleClicked(tree->topLevelItem(0)->child(9), 0);
  QCOMPARE(r.memoText(QStringLiteral("kdr")), QStringLiteral("[RMDBDataSet1.\"客户\"]"));
  // The first variable is Page#. It lands after the earlier field because the cursor stays at the
  // end of the inserted text.
  emit tree->itemDoubleClicked(tree->topLevelItem(2)->child(0), 0);
  QCOMPARE(r.memoText(QStringLiteral("kdr")), QStringLiteral("[RMDBDataSet1.\"客户\"][Page#]"));
  // With a band and no memo selected, a new memo holds the field.
  d.selectBand(r.findBand(QStringLiteral("Summary1")));
  // Counted rather than fixed, so the test holds whatever the template's summary band already
  // contains.
  const int before = int(r.findBand(QStringLiteral("Summary1"))->memos().size());
  d.insertField(link2, QStringLiteral("PeoTel"));
  QCOMPARE(int(r.findBand(QStringLiteral("Summary1"))->memos().size()), before + 1);
  // The new memo becomes the current one.
  QCOMPARE(d.currentMemo()->text, QStringLiteral("[RMDBDataSet2.\"PeoTel\"]"));
  QVERIFY(d.isModified());
}

void TstReportDesigner::editsSaveAndReload() {
  Report r;
  loadDocument(r);
  const QString path = programfolder::file(QStringLiteral("XSDJ.chm"));
  ReportDesigner d(r);
  // A fresh designer names the template in its title and starts unmodified.
  QVERIFY(d.windowTitle().contains(QStringLiteral("XSDJ.chm")));
  QVERIFY(!d.isModified());

  // Bands: a new master footer lands before the summary; the page footer
  // moves up one place; the column header grows.
  ReportBand *mf = d.addBand(BandType::MasterFooter);
  // Linear search by raw pointer, since bands() holds owning pointers. Returns -1 for a band not
  // in the report.
  auto indexOf = [&](const ReportBand *b) {
    for (int i = 0; i < int(r.bands().size()); ++i)
      if (r.bands()[i].get() == b)
        return i;
    return -1;
  };
  QCOMPARE(indexOf(mf), indexOf(r.findBand(QStringLiteral("Summary1"))) - 1);
  d.moveBand(r.findBand(QStringLiteral("PageFooter1")), -1);
  // The band ends second to last after a move of -1, so it was the last band. With 8 bands it goes
  // from index 7 to 6.
  QCOMPARE(indexOf(r.findBand(QStringLiteral("PageFooter1"))), int(r.bands().size()) - 2);
  d.setBandHeight(r.findBand(QStringLiteral("ColumnHeader1")), 9);
  // Kept by name because the reloaded report below has its own band objects, and mf means nothing
  // there.
  const QString mfName = mf->name();

  // Memos: a new one in the new band with its font, frame and alignment;
  // one moved and resized; one moved into another band; one deleted.
  ReportMemo *m = d.addMemo(mf, QRectF(10, 1, 50, 6));
  QCOMPARE(m->name, QStringLiteral("Memo9")); // the first free number
  d.selectMemo(m);
  d.insertField(link1, QStringLiteral("合计"));
  // The reload checks below show the flag order: true, false, true gives bold and underline
  // without italic.
  d.setMemoFont(m, QStringLiteral("Noto Sans CJK SC"), 12, true, false, true);
  d.setMemoFrame(m, FrameTop | FrameBottom, 1.0);
  d.setMemoAlignment(m, Qt::AlignRight | Qt::AlignBottom);
  d.setMemoFormat(m, QStringLiteral("#,##0.00"));
  QVERIFY(d.renameMemo(m, QStringLiteral("mfsum")));
  QVERIFY(!d.renameMemo(m, QStringLiteral("MCAPTION"))); // names stay unique, whatever the case
  // A blank name is refused as well.
  QVERIFY(!d.renameMemo(m, QStringLiteral(" ")));
  d.setMemoGeometry(r.findMemo(QStringLiteral("KDRQ")), QRectF(100, 22, 90, 7));
  // The point is the memo's new top-left inside the target band, as the reload confirms at the
  // end.
  d.moveMemoToBand(r.findMemo(QStringLiteral("mkdr")), r.findBand(QStringLiteral("PageHeader1")), QPointF(0, 24));
  d.deleteMemo(r.findMemo(QStringLiteral("Memo36")));
  // MMDJH is gone after this, so deleting a band deletes the memos it holds.
  d.deleteBand(r.findBand(QStringLiteral("PageFooter1")));
  QVERIFY(!r.findMemo(QStringLiteral("MMDJH")));
  QVERIFY(d.isModified());
  // While modified, the title carries a trailing asterisk.
  QVERIFY(d.windowTitle().endsWith(QStringLiteral("*")));

  QVERIFY(d.save());
  QVERIFY(!d.isModified());
  // The save goes to the template's path in the program folder.
  QCOMPARE(r.fileName(), path);

  Report again;
  QVERIFY(again.loadFromFile(path));
  // Identical template text means the save and reload round trip loses nothing.
  QCOMPARE(again.templateText(), r.templateText());
  const ReportMemo *s = again.findMemo(QStringLiteral("mfsum"));
  QVERIFY(s);
  QCOMPARE(again.bandOf(s)->name(), mfName);
  QCOMPARE(again.bandOf(s)->type(), BandType::MasterFooter);
  QCOMPARE(s->text, QStringLiteral("[RMDBDataSet1.\"合计\"]"));
  QCOMPARE(s->fontFamily, QStringLiteral("Noto Sans CJK SC"));
  QCOMPARE(s->fontSize, 12.0);
  QVERIFY(s->bold && s->underline && !s->italic);
  QCOMPARE(s->frame, FrameTop | FrameBottom);
  QCOMPARE(s->frameWidth, 1.0);
  QCOMPARE(s->alignment, Qt::AlignRight | Qt::AlignBottom);
  QCOMPARE(s->displayFormat, QStringLiteral("#,##0.00"));
  QCOMPARE(again.findMemo(QStringLiteral("KDRQ"))->rect, QRectF(100, 22, 90, 7));
  QCOMPARE(again.bandOf(again.findMemo(QStringLiteral("mkdr")))->name(), QStringLiteral("PageHeader1"));
  QCOMPARE(again.findMemo(QStringLiteral("mkdr"))->rect.topLeft(), QPointF(0, 24));
  QVERIFY(!again.findMemo(QStringLiteral("Memo36")));
  QVERIFY(!again.findBand(QStringLiteral("PageFooter1")));
  QCOMPARE(again.findBand(QStringLiteral("ColumnHeader1"))->height(), 9.0);

  // The saved template prints.
  again.addDataLink(link1)->setRows(lineFields, {{1, "甲", "", "", 1, 2.0, 1234.5, 0.0, 0.0, "张三", ""}});
  // link2 has no rows and lacks Peocode, and the report still prepares.
  again.addDataLink(link2)->setRows({QStringLiteral("PeoTel"), QStringLiteral("PeoAddr")}, {});
  again.prepare();
  QCOMPARE(again.preparedPages().first().text(QStringLiteral("mfsum")), QStringLiteral("1,234.50"));
}

void TstReportDesigner::panelEdits() {
  Report r;
  loadDocument(r);
  ReportDesigner d(r);
  // The panel shows the template's values for this memo: its text and a size of 16.
  d.selectMemo(r.findMemo(QStringLiteral("mcaption")));
  auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
  QCOMPARE(text->toPlainText(), QStringLiteral("商品销售单"));
  QCOMPARE(d.findChild<QDoubleSpinBox *>(QStringLiteral("memoFontSize"))->value(), 16.0);

  // Each widget change is written to the memo at once, so the checks follow with no apply step.
  text->setPlainText(QStringLiteral("本店销售单"));
  d.findChild<QCheckBox *>(QStringLiteral("frameLeft"))->setChecked(true);
  d.findChild<QCheckBox *>(QStringLiteral("memoItalic"))->setChecked(true);
  // Index 2 maps to right in the horizontal combo and to bottom in the vertical one, as the
  // alignment check below shows.
  d.findChild<QComboBox *>(QStringLiteral("memoHAlign"))->setCurrentIndex(2);
  d.findChild<QComboBox *>(QStringLiteral("memoVAlign"))->setCurrentIndex(2);
  d.findChild<QDoubleSpinBox *>(QStringLiteral("memoWidth"))->setValue(120);
  d.findChild<QDoubleSpinBox *>(QStringLiteral("memoFontSize"))->setValue(18);
  const ReportMemo *m = r.findMemo(QStringLiteral("mcaption"));
  QCOMPARE(m->text, QStringLiteral("本店销售单"));
  // Only FrameLeft is set afterwards, so mcaption had no frame lines before.
  QCOMPARE(m->frame, int(FrameLeft));
  // Bold came from the template; only italic was switched on here.
  QVERIFY(m->italic && m->bold);
  QCOMPARE(m->alignment, Qt::AlignRight | Qt::AlignBottom);
  QCOMPARE(m->rect.width(), 120.0);
  QCOMPARE(m->fontSize, 18.0);
  QCOMPARE(m->fontFamily, reportFontFamily()); // untouched unless picked

  // Band panel: height and data link of the master band.
  d.selectBand(r.findBand(QStringLiteral("MasterData1")));
  d.findChild<QDoubleSpinBox *>(QStringLiteral("bandHeight"))->setValue(8);
  QCOMPARE(r.findBand(QStringLiteral("MasterData1"))->height(), 8.0);
  auto *link = d.findChild<QComboBox *>(QStringLiteral("bandLink"));
  // The combo shows the band's current link, and its items carry the link name as data, hence
  // findData.
  QCOMPARE(link->currentText(), link1);
  link->setCurrentIndex(link->findData(link2));
  // setCurrentIndex does not emit activated, which Qt sends only on user choice. The test emits it
  // because that is the signal the designer acts on.
  emit link->activated(link->currentIndex());
  QCOMPARE(r.findBand(QStringLiteral("MasterData1"))->dataLink(), link2);

  // The toolbar: a memo added to the selected band, then deleted.
  const int memos = int(r.findBand(QStringLiteral("MasterData1"))->memos().size());
  // The new memo goes into the selected band and becomes current; actDeleteMemo then removes the
  // current memo and leaves none selected.
  d.findChild<QAction *>(QStringLiteral("actAddMemo"))->trigger();
  QCOMPARE(int(r.findBand(QStringLiteral("MasterData1"))->memos().size()), memos + 1);
  QVERIFY(d.currentMemo());
  d.findChild<QAction *>(QStringLiteral("actDeleteMemo"))->trigger();
  QCOMPARE(int(r.findBand(QStringLiteral("MasterData1"))->memos().size()), memos);
  QVERIFY(!d.currentMemo());
}

void TstReportDesigner::mouseMovesAndResizes() {
  Report r;
  loadDocument(r);
  ReportDesigner d(r);
  d.show();
  // Mouse events need an exposed window, so the viewport coordinates match what is painted.
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  auto *view = d.findChild<QGraphicsView *>(QStringLiteral("designSheet"));
  ReportMemo *m = r.findMemo(QStringLiteral("MDJH"));
  const QRectF before = m->rect;
  // Scene units per millimetre: an offset of -10 * s moves 10 mm to the left.
  const double s = ReportDesigner::scale();
  auto toView = [&](const QPointF &scene) { return view->mapFromScene(scene); };
  // Scans every scene item and returns the last selected one found, or null.
  auto selectedItem = [&] {
    QGraphicsItem *found = nullptr;
    for (QGraphicsItem *i : view->scene()->items())
      if (i->isSelected())
        found = i;
    return found;
  };
  d.selectMemo(m);
  QGraphicsItem *item = selectedItem();
  QVERIFY(item);
  // The band is selected so the press below must select the memo again, which currentMemo then
  // proves.
  d.selectBand(r.findBand(QStringLiteral("MasterData1"))); // the mouse selects it again
  // Scrolls so that the grab point lies inside the viewport.
  view->ensureVisible(item);

  // Drag by 10 mm to the left and 2 mm down (snapped to half millimetres).
  const QPointF grab = item->scenePos() + QPointF(10, 5);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, toView(grab));
  QCOMPARE(d.currentMemo(), m);
  // Two moves, so the drag passes through an intermediate point before the release.
  QTest::mouseMove(view->viewport(), toView(grab + QPointF(-5 * s, s)));
  QTest::mouseMove(view->viewport(), toView(grab + QPointF(-10 * s, 2 * s)));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, toView(grab + QPointF(-10 * s, 2 * s)));
  // QTRY_VERIFY waits for the update. The 0.51 tolerance allows for snapping to half millimetres:
  // an exact 10 mm move may come out anywhere from 9.5 to 10.5.
  QTRY_VERIFY(qAbs(m->rect.left() - (before.left() - 10)) < 0.51);
  QVERIFY(qAbs(m->rect.top() - (before.top() + 2)) < 0.51);
  QCOMPARE(m->rect.size(), before.size());
  // After the drop the memo belongs to PageHeader1.
  QCOMPARE(r.bandOf(m)->name(), QStringLiteral("PageHeader1"));

  // Resize from the bottom-right corner: 20 mm wider.
  item = selectedItem();
  QVERIFY(item);
  // Two units inside the bottom-right corner, so the press still falls within the item's bounding
  // rect.
  const QPointF corner = item->scenePos() + item->boundingRect().bottomRight() - QPointF(2, 2);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, toView(corner));
  QTest::mouseMove(view->viewport(), toView(corner + QPointF(10 * s, 0)));
  QTest::mouseMove(view->viewport(), toView(corner + QPointF(20 * s, 0)));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, toView(corner + QPointF(20 * s, 0)));
  QTRY_VERIFY(qAbs(m->rect.width() - (before.width() + 20)) < 0.51);
  // The resize is purely horizontal, so the height must stay.
  QVERIFY(qAbs(m->rect.height() - before.height()) < 0.51);
  QVERIFY(d.isModified());
}

void TstReportDesigner::closing_data() {
  // Stored as an int and cast back with msg::Answer(answer) in closing.
  QTest::addColumn<int>("answer"); // msg::Answer
  QTest::addColumn<bool>("closed");
  QTest::addColumn<bool>("keptInReport");
  QTest::addColumn<bool>("onDisk");
  // Yes saves and closes. No closes and puts the report back as loaded. Cancel stays open with the
  // edits and leaves the file alone.
  QTest::newRow("save") << int(msg::Answer::Yes) << true << true << true;
  QTest::newRow("do not save") << int(msg::Answer::No) << true << false << false;
  QTest::newRow("cancel") << int(msg::Answer::Cancel) << false << true << false;
}

void TstReportDesigner::closing() {
  QFETCH(int, answer);
  QFETCH(bool, closed);
  QFETCH(bool, keptInReport);
  QFETCH(bool, onDisk);
  Report r;
  loadDocument(r);
  const QString path = programfolder::file(QStringLiteral("XSDJ.chm"));
  // The file's bytes before the designer runs; the last check compares against them to tell
  // whether closing wrote the file.
  const QByteArray original = fileBytes(path);
  MessageRecorder messages;
  // The recorder gives this answer to the save question asked on close.
  messages.answer(msg::Answer(answer));

  ReportDesigner d(r);
  d.show();
  d.setMemoText(r.findMemo(QStringLiteral("mcaption")), QStringLiteral("新标题"));
  d.deleteBand(r.findBand(QStringLiteral("PageFooter1")));
  // Two edits are pending, so closing asks exactly one question.
  d.findChild<QAction *>(QStringLiteral("actClose"))->trigger();
  QCOMPARE(messages.texts(), QStringList{QStringLiteral("报表模板已修改，是否保存？")});
  QCOMPARE(d.isVisible(), !closed);
  QCOMPARE(r.memoText(QStringLiteral("mcaption")), keptInReport ? QStringLiteral("新标题") : QStringLiteral("商品销售单"));
  // With No, the deleted band is back as well as the old caption.
  QCOMPARE(r.findBand(QStringLiteral("PageFooter1")) != nullptr, !keptInReport);
  QCOMPARE(fileBytes(path) != original, onDisk);

  // Nothing changed: closing asks nothing.
  messages.clear();
  // In the cancel row r still holds the first designer's edits, yet a second designer starts
  // unmodified, so reject closes without asking.
  ReportDesigner quiet(r);
  quiet.show();
  quiet.reject();
  QVERIFY(messages.messages().isEmpty());
  QVERIFY(!quiet.isVisible());
}

void TstReportDesigner::previewWithTheReportsEvents() {
  Report r;
  loadDocument(r);
  QStringList log;
  // Rewrites MDJH at the start of every page. The preview log then shows that the preview runs the
  // report's own events on r.
  connect(&r, &Report::beginPage, this, [&](int page) {
    r.setMemoText(QStringLiteral("MDJH"), QStringLiteral("单据号:202612100001A"));
    log << QStringLiteral("page %1").arg(page);
  });
  // Replaces the preview window: the hook checks that the document is r itself and that the
  // designer is the parent.
  PrintableDocument::setPreviewHook([&](PrintableDocument &doc, QWidget *parent) {
    QCOMPARE(&doc, static_cast<PrintableDocument *>(&r));
    QVERIFY(qobject_cast<ReportDesigner *>(parent));
    log << QStringLiteral("preview ") + doc.preparedPages().first().text(QStringLiteral("MDJH"));
  });
  ReportDesigner d(r);
  // Unsaved designer edits are what the preview prints, as the caption check after it shows.
  d.setMemoText(r.findMemo(QStringLiteral("mcaption")), QStringLiteral("预览中的标题"));
  d.findChild<QAction *>(QStringLiteral("actPreview"))->trigger();
  QCOMPARE(log, (QStringList{QStringLiteral("page 1"), QStringLiteral("preview 单据号:202612100001A")}));
  QCOMPARE(r.preparedPages().first().text(QStringLiteral("mcaption")), QStringLiteral("预览中的标题"));

  // A broken expression is reported; the designer stays.
  MessageRecorder messages;
  // Memo13 now names a field that link1 lacks, so the preview reports exactly one message.
  d.setMemoText(r.findMemo(QStringLiteral("Memo13")), QStringLiteral("[RMDBDataSet1.\"进货数量\"]"));
  d.preview();
  QCOMPARE(messages.messages().size(), 1);

  // Installed: the preview's design button does not open a second designer.
  reportwindows::install();
  int designers = 0;
  reportwindows::setModalRunner([&](QDialog *dialog) {
    if (qobject_cast<ReportDesigner *>(dialog)) {
      ++designers;
      r.design(dialog); // from inside: ignored
    }
  });
  r.design();
  QCOMPARE(designers, 1);
}

// An expression no template may hold: the preview and the save say why,
// the file beside the program stays as it was and closing keeps the
// designer open.
void TstReportDesigner::tooDeepIsShownAndNotSaved() {
  Report r;
  loadDocument(r);
  const QString path = programfolder::file(QStringLiteral("XSDJ.chm"));
  const QByteArray original = fileBytes(path);
  MessageRecorder messages;
  messages.answer(msg::Answer::Yes);
  ReportDesigner d(r);
  d.show();
  // 3000 nested parentheses, far past the 256 levels the message names.
  d.setMemoText(r.findMemo(QStringLiteral("Memo13")), QStringLiteral("[") + QStringLiteral("(").repeated(3000) +
                                                            QStringLiteral("1") + QStringLiteral(")").repeated(3000) +
                                                            QStringLiteral("]"));
  const QString limit = QStringLiteral("嵌套超过 256 层");
  d.preview();
  QCOMPARE(messages.messages().size(), 1);
  // QVERIFY2 prints the recorded text if the check fails.
  QVERIFY2(messages.last().contains(limit), qPrintable(messages.last()));

  messages.clear();
  // The save is refused with Memo13 and the same limit named; the file keeps its bytes and the
  // designer stays modified.
  QVERIFY(!d.save());
  QCOMPARE(messages.messages().size(), 1);
  QVERIFY2(messages.last().contains(QStringLiteral("保存报表模板失败：报表对象 Memo13")) && messages.last().contains(limit),
           qPrintable(messages.last()));
  QCOMPARE(fileBytes(path), original);
  QVERIFY(d.isModified());

  // Yes is still the recorded answer, so closing tries to save, the save fails, and the designer
  // stays open.
  d.findChild<QAction *>(QStringLiteral("actClose"))->trigger();
  QVERIFY(d.isVisible());
  QCOMPARE(fileBytes(path), original);
}

void TstReportDesigner::hostileTemplates_data() {
  QTest::addColumn<Hostile>("make");
  QTest::addColumn<QString>("printed"); // the memo "hostile" as it first prints
  QTest::addColumn<QString>("refused"); // why the designer does not save it ("" saves)

  // Builds a Hostile that adds a memo named hostile, 190 by 30, in 6 point, to the named band.
  auto memo = [](const QString &band, const QString &text) {
    return [band, text](Report &r) {
      r.findBand(band)->addMemo(QStringLiteral("hostile"), QRectF(0, 0, 190, 30), text)->fontSize = 6;
    };
  };
  // Never closed, so the brackets print as they stand, and 2000 characters still save.
  const QString unclosed(2000, QLatin1Char('['));
  QTest::newRow("a memo of 2000 unclosed '['") << Hostile(memo("Summary1", unclosed)) << unclosed << "";
  // The 1970 loose brackets print as text, and the field after them still gives the first row's
  // customer.
  QTest::newRow("unclosed '[' before a field")
      << Hostile(memo("MasterData1", QString(1970, QLatin1Char('[')) + "[RMDBDataSet1.\"客户\"]"))
      << QString(1970, QLatin1Char('[')) + "张三" << "";
  // Two quotes and two brackets around 1996 characters make 2000. It prints the string without its
  // quotes.
  QTest::newRow("an expression of 2000 characters")
      << Hostile(memo("Summary1", "['" + QString(1996, QChar(u'字')) + "']")) << QString(1996, QChar(u'字')) << "";
  // Fills the band to 199 memos, naming each by the current count so names stay unique; hostile is
  // the 200th. Count(MasterData1) counts the three lines of loadDocument, giving "3行".
  QTest::newRow("200 memos in a band") << Hostile([](Report &r) {
    ReportBand *b = r.findBand(QStringLiteral("Summary1"));
    while (b->memos().size() < 199)
      b->addMemo(QStringLiteral("x%1").arg(b->memos().size()), QRectF(0, 0, 10, 5), QString(80, QChar(u'字')));
    b->addMemo(QStringLiteral("hostile"), QRectF(0, 0, 10, 5), QStringLiteral("[Count(MasterData1)]行"));
  }) << "3行" << "";
  // 2000 characters in 200 points still save; the next rows show that 2001 characters or 201
  // points are refused.
  QTest::newRow("a long text in a font of 200 points") << Hostile([](Report &r) {
    ReportMemo *m = r.findBand(QStringLiteral("Summary1"))
                        ->addMemo(QStringLiteral("hostile"), QRectF(0, 0, 20, 6), QString(2000, QChar(u'字')));
    m->fontSize = 200;
  }) << QString(2000, QChar(u'字')) << "";
  QTest::newRow("a memo of 2001 characters") << Hostile(memo("Summary1", QString(2001, QLatin1Char('x'))))
                                             << QString(2001, QLatin1Char('x')) << "报表对象 hostile 的文字太长";
  QTest::newRow("a font of 201 points") << Hostile([](Report &r) {
    r.findBand(QStringLiteral("Summary1"))->addMemo(QStringLiteral("hostile"), QRectF(0, 0, 20, 6), "x")->fontSize = 201;
  }) << "x" << "报表对象 hostile 的字号超出范围";
}

// Templates at and beyond what a template may hold open in the designer,
// preview and print whole; the designer saves what a print can read back
// and refuses the rest with the reason, the file left as it was.
void TstReportDesigner::hostileTemplates() {
  QFETCH(Hostile, make);
  QFETCH(QString, printed);
  QFETCH(QString, refused);
  Report r;
  loadDocument(r);
  make(r);
  const QString path = programfolder::file(QStringLiteral("XSDJ.chm"));
  const QByteArray original = fileBytes(path);
  QList<PreparedPage> pages;
  // Collects the prepared pages instead of showing them.
  PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *) { pages = d.preparedPages(); });
  MessageRecorder messages;
  ReportDesigner d(r);
  d.show();
  // Paints the designer once, so drawing the template cannot fail unnoticed.
  QVERIFY(!d.grab().isNull());
  d.preview();
  // No row, not even a refused one, raises a message at preview: all of them print.
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
  QStringList texts;
  for (const PreparedPage &p : pages)
    texts << p.textsOf(QStringLiteral("hostile"));
  QVERIFY(!texts.isEmpty());
  QCOMPARE(texts.first(), printed);

  // An edit, so the designer is modified and the save has something to write.
  d.setMemoText(r.findMemo(QStringLiteral("Memo13")), QStringLiteral("改过"));
  // Saves exactly when the row gives no reason.
  QCOMPARE(d.save(), refused.isEmpty());
  if (refused.isEmpty()) {
    Report again;
    QVERIFY2(again.loadFromFile(path), qPrintable(again.errorString()));
    QCOMPARE(again.memoText(QStringLiteral("hostile")), r.memoText(QStringLiteral("hostile")));
  } else {
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.last().contains(refused), qPrintable(messages.last()));
    QCOMPARE(fileBytes(path), original);
  }
}

// A sales template refused for a memo too long: the designer opens the
// user's file on request (edits to the default dropped only when the user
// agrees), refuses to save it while it is still too long, and closing
// without mending it leaves the report with the default that prints, still
// marked refused, and the file as it was.
void TstReportDesigner::ownRefusedFile() {
  const QString path = programfolder::file(QStringLiteral("XSDJ.chm"));
  const QString memo1 = QStringLiteral("Memo1");
  // Replaces the customer caption, the text of Memo1, with 2001 characters, one past what a save
  // accepts.
  const QByteArray own = reporttemplates::defaultText(QStringLiteral("XSDJ.chm"))
                             .replace("\"客户：\"", "\"" + QByteArray(2001, 'x') + "\"");
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(own);
  }
  MessageRecorder messages;
  Report r;
  loadDocument(r);
  // Loading the user's file marks the report refused, yet the report still prints the default, as
  // printsTheDefault shows.
  QVERIFY(!r.refusedReason().isEmpty());
  ReportDesigner d(r);
  d.show();
  auto *openOwn = d.findChild<QPushButton *>(QStringLiteral("openOwnFile"));
  // The button is offered while the loaded template is refused.
  QVERIFY(openOwn->isVisible());
  d.setMemoText(r.findMemo(QStringLiteral("mcaption")), QStringLiteral("改过的默认"));

  messages.clear();
  QVERIFY(!d.openOwnFile()); // No: the edits stay
  QCOMPARE(messages.messages().size(), 1);
  QCOMPARE(messages.messages().first().kind, msg::Kind::Question);
  QCOMPARE(r.memoText(QStringLiteral("mcaption")), QStringLiteral("改过的默认"));
  messages.answer(msg::Answer::Yes);
  // With Yes, the user's file replaces the report: Memo1 holds the 2001 characters, the designer
  // starts unmodified and the button hides.
  QVERIFY(d.openOwnFile());
  QCOMPARE(r.memoText(memo1), QString(2001, QLatin1Char('x')));
  QVERIFY(!d.isModified());
  QVERIFY(!openOwn->isVisible());
  const QString tooLong = QStringLiteral("报表对象 Memo1 的文字太长");
  QVERIFY2(d.note().contains(QStringLiteral("正在编辑您的文件")) && d.note().contains(tooLong), qPrintable(d.note()));

  // 2002 characters are still too long, so the save is refused and the file keeps the user's
  // bytes.
  d.setMemoText(r.findMemo(memo1), QString(2002, QLatin1Char('x')));
  messages.clear();
  QVERIFY(!d.save());
  QVERIFY2(messages.last().contains(QStringLiteral("保存报表模板失败：") + tooLong), qPrintable(messages.last()));
  QCOMPARE(fileBytes(path), own);

  // With No, closing puts back the default rather than the user's file. The report stays refused,
  // and its own save writes nothing either.
  messages.answer(msg::Answer::No); // do not save the changes
  d.findChild<QAction *>(QStringLiteral("actClose"))->trigger();
  QVERIFY(!d.isVisible());
  auto printsTheDefault = [&] {
    QCOMPARE(r.memoText(memo1), QStringLiteral("客户："));
    QCOMPARE(r.memoText(QStringLiteral("mcaption")), QStringLiteral("商品销售单"));
    QVERIFY(!r.refusedReason().isEmpty());
    QVERIFY(!r.save());
    QCOMPARE(fileBytes(path), own);
  };
  printsTheDefault();

  // Opened and closed unchanged: the same, without a question.
  messages.clear();
  // A second designer opens the file without asking, since nothing is modified, and reject closes
  // it silently, leaving the default in the report.
  ReportDesigner again(r);
  again.show();
  QVERIFY(again.openOwnFile());
  again.reject();
  QVERIFY(messages.messages().isEmpty());
  printsTheDefault();
}

QTEST_MAIN(TstReportDesigner)
#include "tst_reportdesigner.moc"
