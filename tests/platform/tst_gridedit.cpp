// Cell editing of the data grid with real keys and clicks: commits accepted
// and refused from every way of leaving a cell, Esc, the typed-text signal,
// commitEdit() from another widget's handler, the number and date editors,
// keys on read-only cells, the drop-down button, the placeholder row, and
// editing right after a title-click sort.
#include "platform/grid/datagrid.h"
#include "platform/grid/griddelegate.h"
#include "platform/grid/gridheader.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

const QString kID = QStringLiteral("ID");
const QString kClass = QStringLiteral("商品大类");
const QString kQty = QStringLiteral("数量");
const QString kPrice = QStringLiteral("单价");
const QString kTotal = QStringLiteral("合计");
const QString kDate = QStringLiteral("日期");
const QString kNote = QStringLiteral("备注");
const QString kPlaceholder = QStringLiteral("下拉选择商品");

QVariant num(double v) { return QVariant(v); }

// One key as the keyboard delivers it, to whatever has the focus.
void typeChar(QChar c) {
  if (c.unicode() < 0x80)
    QTest::keyClick(static_cast<QWidget *>(nullptr), char(c.unicode()));
  else
    QTest::sendKeyEvent(QTest::Click, static_cast<QWidget *>(nullptr), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void type(const QString &text) {
  for (QChar c : text)
    typeChar(c);
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(static_cast<QWidget *>(nullptr), k, m);
}

// A window with the grid over three lines and a placeholder, and a button
// whose handler stands for checkout.
struct Rig {
  QWidget window;
  DataGrid *grid;
  QPushButton *button;
  std::function<void()> onButton;
  // What the commit handler saw, and its answer.
  QList<DataGrid::CellEdit> commits;
  bool accept = true;

  Rig() {
    auto *layout = new QVBoxLayout(&window);
    grid = new DataGrid(&window);
    button = new QPushButton(QStringLiteral("结帐(F5)"), &window);
    layout->addWidget(grid);
    layout->addWidget(button);
    window.resize(700, 400);
    QObject::connect(button, &QPushButton::clicked, [this] {
      if (onButton)
        onButton();
    });
    grid->setRows({kID, kClass, kQty, kPrice, kTotal, kDate, kNote},
                  {{1, QStringLiteral("饮料"), num(1), num(2.5), num(2.5), QDate(2026, 1, 2), QStringLiteral("a")},
                   {2, QStringLiteral("食品"), num(3), num(1), num(3), QStringLiteral("2026-01-03"), QString()},
                   {3, QStringLiteral("文具"), num(2), num(4), num(8), QVariant(), QString()}});
    grid->setPlaceholder(kClass, kPlaceholder);
    grid->setFooterSum(kTotal);
    grid->setFooterCount(kID);
    grid->setCellEditor(kQty, DataGrid::CellEditor::Number);
    grid->setCellEditor(kPrice, DataGrid::CellEditor::Number);
    grid->setCellEditor(kTotal, DataGrid::CellEditor::Number);
    grid->setCellEditor(kDate, DataGrid::CellEditor::Date);
    grid->setCellEditor(kNote, DataGrid::CellEditor::Text);
    grid->setCellButton(kClass);
    // A form's handler: stores quantity and the line total it makes.
    grid->setCommitHandler([this](const DataGrid::CellEdit &e) {
      commits << e;
      if (!accept)
        return false;
      grid->setValue(e.row, e.field, e.value);
      if (e.field == kQty)
        grid->setValue(e.row, kTotal, e.value.toDouble() * grid->value(e.row, kPrice).toDouble());
      return true;
    });
  }

  bool show() {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
      return false;
    grid->setFocus(Qt::OtherFocusReason);
    return grid->hasFocus();
  }

  QRect cellRect(int row, const QString &field) const {
    return grid->visualRect(grid->model()->index(row, grid->gridModel()->fieldIndex(field)));
  }
  void click(int row, const QString &field) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(row, field).center());
  }
  void goTo(int row, const QString &field) {
    grid->setCurrentIndex(grid->model()->index(row, grid->gridModel()->fieldIndex(field)));
  }
  void clickTitle(const QString &field) {
    auto *h = grid->gridHeader();
    const int logical = grid->gridModel()->fieldIndex(field);
    const QPoint p(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
  }
  QLineEdit *editor() const { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }
};

} // namespace

class TestGridEdit : public QObject {
  Q_OBJECT
private slots:
  void commit_data();
  void commit();
  void escRestores();
  void ownValueTypedAgain();
  void typedTextSignal();
  void commitEditFromHandler_data();
  void commitEditFromHandler();
  void numberEditor_data();
  void numberEditor();
  void dateColumn_data();
  void dateColumn();
  void keyOnReadOnlyCell_data();
  void keyOnReadOnlyCell();
  void cellButton();
  void placeholderRow();
  void editAfterSort();
  void rowsChangedUnderTheEditor();
};

using Leave = std::function<void(Rig &)>;
Q_DECLARE_METATYPE(Leave)

// Every way of leaving a typed cell commits; a refusal keeps the editor, its
// text and the current cell, and stores nothing.
void TestGridEdit::commit_data() {
  QTest::addColumn<Leave>("leave");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<int>("currentAfter"); // row, when accepted
  const QList<std::pair<const char *, Leave>> ways = {
      {"Enter", [](Rig &) { key(Qt::Key_Return); }},
      {"keypad Enter", [](Rig &) { key(Qt::Key_Enter, Qt::KeypadModifier); }},
      {"Down", [](Rig &) { key(Qt::Key_Down); }},
      {"Tab", [](Rig &) { key(Qt::Key_Tab); }},
      {"click on another row", [](Rig &r) { r.click(2, kNote); }},
      {"commitEdit()", [](Rig &r) { r.grid->commitEdit(); }},
  };
  const int after[] = {0, 0, 1, 0, 2, 0};
  for (int i = 0; i < ways.size(); ++i) {
    QTest::newRow(QByteArray(ways[i].first) + ", accepted") << ways[i].second << true << after[i];
    QTest::newRow(QByteArray(ways[i].first) + ", refused") << ways[i].second << false << 0;
  }
}

void TestGridEdit::commit() {
  QFETCH(Leave, leave);
  QFETCH(bool, accept);
  QFETCH(int, currentAfter);
  Rig r;
  r.accept = accept;
  QVERIFY(r.show());
  QSignalSpy cancelled(r.grid, &DataGrid::cellEditCancelled);
  r.goTo(0, kQty);
  type(QStringLiteral("4"));
  QVERIFY(r.grid->isEditing());
  QCOMPARE(r.grid->editText(), QStringLiteral("4")); // the key replaced the 1
  leave(r);

  QCOMPARE(r.commits.size(), 1);
  const DataGrid::CellEdit &e = r.commits.first();
  QCOMPARE(e.row, 0);
  QCOMPARE(e.field, kQty);
  QCOMPARE(e.text, QStringLiteral("4"));
  QCOMPARE(e.value, QVariant(4.0));
  QCOMPARE(cancelled.count(), 0);
  if (accept) {
    QVERIFY(!r.grid->isEditing());
    QCOMPARE(r.grid->value(0, kQty).toDouble(), 4.0);
    QCOMPARE(r.grid->footerValue(kTotal), 21.0); // 10 + 3 + 8
    QCOMPARE(r.grid->currentRow(), currentAfter);
  } else {
    QVERIFY(r.grid->isEditing());
    QCOMPARE(r.grid->editText(), QStringLiteral("4"));
    QCOMPARE(r.grid->editRow(), 0);
    QCOMPARE(r.editor(), r.grid->findChild<QLineEdit *>()); // the focus is back in the cell
    QCOMPARE(r.grid->value(0, kQty).toDouble(), 1.0);
    QCOMPARE(r.grid->footerValue(kTotal), 13.5);
    QCOMPARE(r.grid->currentRow(), 0);
    // Typing goes on in the open cell; a second refusal asks again.
    type(QStringLiteral("5"));
    QCOMPARE(r.grid->editText(), QStringLiteral("45"));
    QVERIFY(!r.grid->commitEdit());
    QCOMPARE(r.commits.size(), 2);
  }
}

// Esc closes the cell with its old value: nothing committed, the cancel
// signal tells a form to show its committed totals again. An editor nothing
// was typed into closes the same way.
void TestGridEdit::escRestores() {
  Rig r;
  QVERIFY(r.show());
  QSignalSpy cancelled(r.grid, &DataGrid::cellEditCancelled);
  r.goTo(1, kPrice);
  type(QStringLiteral("77"));
  key(Qt::Key_Escape);
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(r.grid->value(1, kPrice).toDouble(), 1.0);
  QCOMPARE(r.grid->text(1, kPrice), QStringLiteral("1"));
  QVERIFY(r.commits.isEmpty());
  QCOMPARE(cancelled.count(), 1);
  QCOMPARE(cancelled.at(0).at(0).toInt(), 1);
  QCOMPARE(cancelled.at(0).at(1).toString(), kPrice);
  QVERIFY(r.grid->hasFocus());

  // After a refusal Esc still gives the old value back.
  r.accept = false;
  type(QStringLiteral("9"));
  key(Qt::Key_Return);
  QVERIFY(r.grid->isEditing());
  key(Qt::Key_Escape);
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(r.grid->value(1, kPrice).toDouble(), 1.0);
  QCOMPARE(cancelled.count(), 2);

  // F2 and Enter without a change: no commit.
  key(Qt::Key_F2);
  QVERIFY(r.grid->isEditing());
  QCOMPARE(r.grid->editText(), QStringLiteral("1"));
  key(Qt::Key_Return);
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(r.commits.size(), 1);
  QCOMPARE(cancelled.count(), 3);
}

// The cell's own value typed again is an edit: it is committed (a form
// recomputes what follows from it), not dropped as unchanged.
void TestGridEdit::ownValueTypedAgain() {
  Rig r;
  QVERIFY(r.show());
  QSignalSpy cancelled(r.grid, &DataGrid::cellEditCancelled);
  r.goTo(0, kQty);
  QCOMPARE(r.grid->text(0, kQty), QStringLiteral("1"));
  type(QStringLiteral("1"));
  key(Qt::Key_Return);
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(r.commits.size(), 1);
  QCOMPARE(r.commits.first().text, QStringLiteral("1"));
  QCOMPARE(cancelled.count(), 0);
}

void TestGridEdit::typedTextSignal() {
  Rig r;
  QVERIFY(r.show());
  QSignalSpy typed(r.grid, &DataGrid::cellTextEdited);
  r.goTo(2, kQty);
  type(QStringLiteral("12.5"));
  key(Qt::Key_Backspace);
  QStringList texts;
  for (const QList<QVariant> &args : typed) {
    QCOMPARE(args.at(0).toInt(), 2);
    QCOMPARE(args.at(1).toString(), kQty);
    texts << args.at(2).toString();
  }
  QCOMPARE(texts, (QStringList{"1", "12", "12.", "12.5", "12."}));
  // A row changed by code while its cell is edited keeps the typed text.
  r.grid->setValue(2, kTotal, 25.0);
  QCOMPARE(r.grid->editText(), QStringLiteral("12."));
  key(Qt::Key_Return);
  QCOMPARE(r.commits.size(), 1);
  QCOMPARE(r.commits.first().value, QVariant(12.0));
  QCOMPARE(typed.count(), 5); // the commit itself types nothing
}

// Clicking another widget leaves the cell pending; that widget's handler
// sees it through commitEdit().
void TestGridEdit::commitEditFromHandler_data() {
  QTest::addColumn<bool>("accept");
  QTest::newRow("accepted") << true;
  QTest::newRow("refused") << false;
}

void TestGridEdit::commitEditFromHandler() {
  QFETCH(bool, accept);
  Rig r;
  r.accept = accept;
  QVERIFY(r.show());
  bool committed = false;
  double seen = -1;
  r.onButton = [&] {
    committed = r.grid->commitEdit();
    seen = r.grid->footerValue(kTotal);
  };
  r.goTo(0, kQty);
  type(QStringLiteral("4"));
  QTest::mouseClick(r.button, Qt::LeftButton);
  QCOMPARE(committed, accept);
  QCOMPARE(seen, accept ? 21.0 : 13.5);
  QCOMPARE(r.grid->isEditing(), !accept);
  if (!accept) {
    QCOMPARE(r.grid->editText(), QStringLiteral("4"));
    QVERIFY(r.grid->findChild<QLineEdit *>()->hasFocus());
  }
}

void TestGridEdit::numberEditor_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("opens");
  QTest::addColumn<QString>("text");
  QTest::newRow("digits and point") << "12.5" << true << "12.5";
  QTest::newRow("letters and blanks dropped") << "1a 2" << true << "12";
  QTest::newRow("minus opens nothing") << "-" << false << "";
  QTest::newRow("minus before digits") << "-3" << true << "3";
  QTest::newRow("minus inside") << "3-4" << true << "34";
  QTest::newRow("ideographic stop") << "3。5" << true << "3.5";
  QTest::newRow("a letter opens nothing") << "x" << false << "";
}

void TestGridEdit::numberEditor() {
  QFETCH(QString, typed);
  QFETCH(bool, opens);
  QFETCH(QString, text);
  Rig r;
  QVERIFY(r.show());
  QSignalSpy readOnly(r.grid, &DataGrid::readOnlyKeyPressed);
  r.goTo(2, kPrice);
  type(typed);
  QCOMPARE(r.grid->isEditing(), opens);
  QCOMPARE(r.grid->editText(), text);
  QCOMPARE(r.grid->currentRow(), 2); // no search by the typed text
  QCOMPARE(readOnly.count(), 0);
  QCOMPARE(r.grid->value(2, kPrice).toDouble(), 4.0);
}

// The date editor takes "yyyy-MM-dd"; without a commit handler a date that
// reads is stored as text and any other text is refused.
void TestGridEdit::dateColumn_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("shown"); // editor text at F2
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("stored");
  QTest::addColumn<QVariant>("value");
  QTest::newRow("date value") << 0 << "2026-01-02" << "2026-03-05" << true << QVariant("2026-03-05");
  QTest::newRow("date text") << 1 << "2026-01-03" << "2025-12-31" << true << QVariant("2025-12-31");
  QTest::newRow("no month 13") << 1 << "2026-01-03" << "2026-13-01" << false << QVariant("2026-01-03");
  QTest::newRow("letters not typed") << 2 << "" << "2026-0x1-0y2" << true << QVariant("2026-01-02");
  QTest::newRow("emptied") << 0 << "2026-01-02" << "" << true << QVariant();
}

void TestGridEdit::dateColumn() {
  QFETCH(int, row);
  QFETCH(QString, shown);
  QFETCH(QString, typed);
  QFETCH(bool, stored);
  QFETCH(QVariant, value);
  Rig r;
  r.grid->setCommitHandler({});
  QVERIFY(r.show());
  r.goTo(row, kDate);
  key(Qt::Key_F2);
  QVERIFY(r.grid->isEditing());
  QCOMPARE(r.grid->editText(), shown);
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_Delete);
  type(typed);
  QCOMPARE(r.grid->commitEdit(), stored);
  QCOMPARE(r.grid->isEditing(), !stored);
  QVariant v = r.grid->value(row, kDate);
  if (v.typeId() == QMetaType::QDate)
    v = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  QCOMPARE(v.isValid() ? v.toString() : QString(), value.isValid() ? value.toString() : QString());
}

// A printable key on a cell without an editor (a product column, any cell of
// the placeholder) types nothing, opens nothing and is signalled.
void TestGridEdit::keyOnReadOnlyCell_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("field");
  QTest::newRow("product column") << 1 << kClass;
  QTest::newRow("key column") << 0 << kID;
  QTest::newRow("placeholder, quantity") << 3 << kQty;
  QTest::newRow("placeholder, product") << 3 << kClass;
}

void TestGridEdit::keyOnReadOnlyCell() {
  QFETCH(int, row);
  QFETCH(QString, field);
  Rig r;
  QVERIFY(r.show());
  QSignalSpy readOnly(r.grid, &DataGrid::readOnlyKeyPressed);
  r.goTo(row, field);
  typeChar(QLatin1Char('w')); // "文具" would be found by a search on w...
  key(Qt::Key_F2);
  key(Qt::Key_Left);
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(readOnly.count(), 1);
  QCOMPARE(readOnly.at(0).at(0).toInt(), row);
  QCOMPARE(readOnly.at(0).at(1).toString(), field);
  QCOMPARE(readOnly.at(0).at(2).toString(), QStringLiteral("w"));
  QCOMPARE(r.grid->currentRow(), row);
  QVERIFY(r.commits.isEmpty());
}

// The button of a product cell: a click on it commits a pending cell, makes
// its row current and is signalled instead of a row click; a click beside it
// is a row click; Alt+Down presses it from the keyboard.
void TestGridEdit::cellButton() {
  Rig r;
  QVERIFY(r.show());
  QSignalSpy pressed(r.grid, &DataGrid::cellButtonClicked);
  QSignalSpy rowClicks(r.grid, &DataGrid::rowClicked);
  r.goTo(0, kQty);
  type(QStringLiteral("2"));
  const QRect button = grid::GridDelegate::buttonRect(r.cellRect(1, kClass));
  QTest::mouseClick(r.grid->viewport(), Qt::LeftButton, {}, button.center());
  QCOMPARE(r.commits.size(), 1);
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(pressed.at(0).at(0).toInt(), 1);
  QCOMPARE(pressed.at(0).at(1).toString(), kClass);
  QCOMPARE(r.grid->currentRow(), 1);
  QCOMPARE(rowClicks.count(), 0);

  QTest::mouseClick(r.grid->viewport(), Qt::LeftButton, {}, r.cellRect(2, kClass).topLeft() + QPoint(4, 4));
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(rowClicks.count(), 1);

  // On the placeholder too; a double click counts once.
  const QRect last = grid::GridDelegate::buttonRect(r.cellRect(3, kClass));
  QTest::mouseClick(r.grid->viewport(), Qt::LeftButton, {}, last.center());
  QTest::mouseDClick(r.grid->viewport(), Qt::LeftButton, {}, last.center());
  QTest::mouseRelease(r.grid->viewport(), Qt::LeftButton, {}, last.center());
  QCOMPARE(pressed.count(), 2);
  QCOMPARE(pressed.at(1).at(0).toInt(), 3);

  key(Qt::Key_Down, Qt::AltModifier);
  QCOMPARE(pressed.count(), 3);
  QCOMPARE(pressed.at(2).at(0).toInt(), 3);

  // A refused cell keeps the button from pressing.
  r.accept = false;
  r.goTo(0, kQty);
  type(QStringLiteral("6"));
  QTest::mouseClick(r.grid->viewport(), Qt::LeftButton, {}, button.center());
  QCOMPARE(pressed.count(), 3);
  QCOMPARE(r.grid->currentRow(), 0);
  QVERIFY(r.grid->isEditing());
}

// The placeholder follows the rows from code: last through loads and sorts,
// outside footers and keys, never edited.
void TestGridEdit::placeholderRow() {
  Rig r;
  QVERIFY(r.show());
  DataGrid &g = *r.grid;
  QCOMPARE(g.rowCount(), 4);
  QCOMPARE(g.placeholderRow(), 3);
  QVERIFY(g.isPlaceholder(3));
  QVERIFY(!g.isPlaceholder(2));
  QCOMPARE(g.value(3, kClass).toString(), kPlaceholder);
  QCOMPARE(g.text(3, kClass), kPlaceholder);
  QVERIFY(g.value(3, kID).isNull());
  QVERIFY(g.value(3, kTotal).isNull());
  QCOMPARE(g.footerValue(kID), 3.0);
  QCOMPARE(g.footerText(kTotal), QStringLiteral("13.5"));
  QCOMPARE(g.rowKeys(), (QVariantList{1, 2, 3}));
  QCOMPARE(g.allRowTexts().size(), 3);
  g.selectAll();
  QCOMPARE(g.selectedRows().size(), 4);
  QCOMPARE(g.selectedKeys(), (QVariantList{1, 2, 3}));
  QVERIFY(!g.editCell(3, kQty));
  g.setValue(3, kTotal, 100.0); // no effect on the placeholder
  QCOMPARE(g.footerValue(kTotal), 13.5);

  for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    g.sortBy(kClass, order);
    QCOMPARE(g.placeholderRow(), 3);
    QCOMPARE(g.value(3, kClass).toString(), kPlaceholder);
  }
  g.removeRowsByKey({2});
  QCOMPARE(g.rowCount(), 3);
  QCOMPARE(g.placeholderRow(), 2);
  QCOMPARE(g.footerValue(kID), 2.0);

  // A new load keeps it; with no lines it is the only row.
  g.setRows({kID, kClass, kQty}, {});
  QVERIFY(g.isEmpty());
  QCOMPARE(g.rowCount(), 1);
  QCOMPARE(g.value(0, kClass).toString(), kPlaceholder);
  g.setPlaceholder(kClass, QString());
  QCOMPARE(g.rowCount(), 0);
  QCOMPARE(g.placeholderRow(), -1);
  g.setPlaceholder(kClass, kPlaceholder);
  QCOMPARE(g.rowCount(), 1);
}

// After a title click the current cell stays on its line; typed keys edit
// that line where it is shown now. A pending cell is committed before the
// sort, and a refused one stops it.
void TestGridEdit::editAfterSort() {
  Rig r;
  QVERIFY(r.show());
  r.goTo(0, kQty); // line 1: price 2.5
  r.clickTitle(kPrice);
  QCOMPARE(r.grid->sortMarker(kPrice), DataGrid::Marker::Up);
  r.clickTitle(kPrice);
  QCOMPARE(r.grid->sortMarker(kPrice), DataGrid::Marker::Down); // prices 4, 2.5, 1
  QCOMPARE(r.grid->currentRow(), 1);
  QCOMPARE(r.grid->keyAt(1).toInt(), 1);
  type(QStringLiteral("4"));
  key(Qt::Key_Return);
  QCOMPARE(r.commits.size(), 1);
  QCOMPARE(r.commits.first().row, 1);
  QCOMPARE(r.grid->value(1, kQty).toDouble(), 4.0);
  QCOMPARE(r.grid->value(1, kTotal).toDouble(), 10.0);
  QCOMPARE(r.grid->placeholderRow(), 3);

  // A title click with a typed cell: commits it, then sorts.
  type(QStringLiteral("2"));
  r.clickTitle(kQty);
  QCOMPARE(r.commits.size(), 2);
  QCOMPARE(r.grid->sortMarker(kQty), DataGrid::Marker::Up); // quantities 2, 2, 3
  QCOMPARE(r.grid->keyAt(r.grid->currentRow()).toInt(), 1);
  QCOMPARE(r.grid->value(r.grid->currentRow(), kQty).toDouble(), 2.0);

  // Refused: no sort, the cell stays open.
  r.accept = false;
  type(QStringLiteral("5"));
  r.clickTitle(kQty);
  QCOMPARE(r.grid->sortMarker(kQty), DataGrid::Marker::Up);
  QVERIFY(r.grid->isEditing());
}

// Rows loaded or removed under an open cell take the editor with them: a
// cancel when code did it, nothing when the commit handler did.
void TestGridEdit::rowsChangedUnderTheEditor() {
  Rig r;
  QVERIFY(r.show());
  QSignalSpy cancelled(r.grid, &DataGrid::cellEditCancelled);
  r.goTo(1, kQty);
  type(QStringLiteral("3"));
  r.grid->removeRowsByKey({2});
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(cancelled.count(), 1);
  QVERIFY(r.grid->commitEdit());

  // The handler reloads the rows from its own store.
  r.grid->setCommitHandler([&](const DataGrid::CellEdit &e) {
    r.commits << e;
    r.grid->setRows({kID, kClass, kQty}, {{7, QStringLiteral("新"), e.value}});
    return true;
  });
  r.goTo(0, kQty);
  type(QStringLiteral("8"));
  QVERIFY(r.grid->commitEdit());
  QVERIFY(!r.grid->isEditing());
  QCOMPARE(cancelled.count(), 1);
  QCOMPARE(r.grid->value(0, kQty).toDouble(), 8.0);
  QCOMPARE(r.grid->rowCount(), 2);

  // A handler that throws refuses, and the error is shown.
  MessageRecorder messages;
  r.grid->setCommitHandler([](const DataGrid::CellEdit &) -> bool { throw std::runtime_error("磁盘已满"); });
  r.goTo(0, kQty);
  type(QStringLiteral("9"));
  QVERIFY(!r.grid->commitEdit());
  QVERIFY(r.grid->isEditing());
  QVERIFY(messages.last().contains(QStringLiteral("磁盘已满")));
}

QTEST_MAIN(TestGridEdit)
#include "tst_gridedit.moc"
