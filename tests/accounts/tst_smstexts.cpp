// Stored SMS texts: adding, changing, deleting and picking in the dialog,
// and the bulk SMS form's two buttons that reach them.
#include "accounts/TFrmCYDX.h"
#include "accounts/TFrmQFDXPT.h"
#include "core/navigation.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "support/fixtures.h"
#include "support/hooks.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Returns every stored text in ID order, so each comparison with a QStringList depends on that
// order as well as on the contents.
QStringList texts() {
  QSqlQuery q = db::exec("SELECT 短信内容 FROM cydx ORDER BY ID");
  QStringList out;
  while (q.next())
    out << q.value(0).toString();
  return out;
}

} // namespace

class TestSmsTexts : public QObject {
  Q_OBJECT
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<TFrmCYDX> m_dialog;

  // Assigning to m_dialog destroys any dialog opened earlier in the same test. The fixture owns
  // the new one, so it lives until cleanup.
  TFrmCYDX *open() {
    m_dialog = std::make_unique<TFrmCYDX>();
    m_dialog->show();
    return m_dialog.get();
  }

private slots:
  // Each test starts with a new program folder and a fresh database. cydx is then emptied, so row
  // counts and texts() start from nothing.
  void init() {
    m_folder = std::make_unique<TempProgramFolder>();
    seed::freshDatabase();
    db::exec("DELETE FROM cydx"); // without the seeded greetings
    m_messages = std::make_unique<MessageRecorder>();
  }
  // Hooks are reset first. The objects are then destroyed in the reverse order of their creation,
  // so the dialog goes before the recorder and the folder.
  void cleanup() {
    resetHooks();
    m_dialog.reset();
    m_messages.reset();
    m_folder.reset();
  }

  // The list shows each stored text whole: across the list's width, on as
  // many lines as it takes.
  void textsShowWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << "新品到店";
    QTest::newRow("greeting") << "欢度春节，全场商品享受8折优惠，部分商品买一送一，来店消费均有赠品相送！";
    // The sentence is repeated three times, so the text must wrap over several lines at any usual
    // width.
    QTest::newRow("long") << QString("本店周年庆，全场家电八折，满千送百，欢迎新老顾客光临选购！").repeated(3);
  }
  void textsShowWhole() {
    QFETCH(QString, text);
    seed::insertRow("cydx", {{"短信内容", text}});
    auto *d = open();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DataGrid *g = d->DBGridEh1;
    // QTRY_COMPARE polls because the column may reach the viewport's width only after the window
    // has been laid out.
    QTRY_COMPARE(g->columnWidth("短信内容"), g->viewport()->width());
    const int col = g->gridModel()->fieldIndex("短信内容");
    const QRect cell = g->visualRect(g->model()->index(0, col));
    // The text's lines within the cell, a few pixels of margin a side.
    const QRect lines = g->fontMetrics().boundingRect(QRect(0, 0, cell.width() - 8, 10000), Qt::TextWordWrap, text);
    // The row must be at least as tall as the wrapped text. On failure the message gives both
    // heights.
    QVERIFY2(lines.height() <= cell.height(),
             qPrintable(QString("needs %1, has %2").arg(lines.height()).arg(cell.height())));
  }

  void add_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("message");
    // Blanks around the typed text are trimmed before it is stored, so only 新品到店 reaches cydx.
    QTest::newRow("text") << "  新品到店 " << QStringList{"新品到店"} << "增加成功！";
    QTest::newRow("blanks only") << "   " << QStringList{} << "短信内容不能为空！";
    // 256 characters is one over the limit, so nothing is stored and the refusal names 255.
    QTest::newRow("over the column") << QString(256, 'x') << QStringList{} << "短信内容最多只能输入255个字，请重新输入";
  }
  void add() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    auto *d = open();
    d->edDX->setPlainText(typed);
    d->cButton_in->click();
    // QTEST compares texts() with the current data row's "stored" column.
    QTEST(texts(), "stored");
    QCOMPARE(m_messages->last(), message);
  }

  void changeAndDelete() {
    for (const char *t : {"一", "二", "三"})
      seed::insertRow("cydx", {{"短信内容", QString::fromUtf8(t)}});
    auto *d = open();
    // Editing stays disabled until a row has been clicked.
    QVERIFY(!d->BtnEditCK->isEnabled());
    // The pick handler is called directly, with no row clicked, to reach its refusal.
    d->sbxzClick(); // no row clicked yet
    QCOMPARE(m_messages->last(), QStringLiteral("您尚未选中记录。"));
    QCOMPARE(d->DBGridEh1->rowCount(), 3);
    QVERIFY(!d->DBGridEh1->isColumnVisible("ID"));

    // Making row 1 current is not enough: the cell-click handler must run as well to copy the
    // row's text into edDX.
    d->DBGridEh1->setCurrentRow(1);
    d->DBGridEh1CellClick(1);
    QCOMPARE(d->edDX->toPlainText(), QStringLiteral("二"));
    QVERIFY(d->BtnEditCK->isEnabled() && d->cButton_del->isEnabled());
    // The blanks are trimmed on change too, and the row keeps its place between 一 and 三, as
    // texts() shows.
    d->edDX->setPlainText(" 贰 ");
    d->BtnEditCK->click();
    QCOMPARE(m_messages->last(), QStringLiteral("修改成功！"));
    QCOMPARE(texts(), QStringList({"一", "贰", "三"}));

    // Two selected rows: asked with the count; No keeps them.
    auto *sel = d->DBGridEh1->selectionModel();
    sel->clearSelection();
    // Column 1 is used with the Rows flag, so rows 0 and 2 are each selected whole.
    for (int r : {0, 2})
      sel->select(d->DBGridEh1->model()->index(r, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    d->DBGridEh1CellClick(2); // the Ctrl+click that selected it
    // No answer is set yet, so the question is refused and all three rows stay.
    d->cButton_del->click();
    QCOMPARE(m_messages->last(), QStringLiteral("您确定要删除选中的这2条记录吗？！"));
    QCOMPARE(texts().size(), 3);
    // From here on the recorder answers Yes, and the second click deletes both selected rows.
    m_messages->answer(msg::Answer::Yes);
    d->cButton_del->click();
    QCOMPARE(m_messages->last(), QStringLiteral("删除记录成功！"));
    QCOMPARE(texts(), QStringList{"贰"});

    // One row: the singular question.
    d->DBGridEh1->setCurrentRow(0);
    d->DBGridEh1CellClick(0);
    m_messages->answer(msg::Answer::Yes);
    d->cButton_del->click();
    // contains is used rather than last because the success message follows the question.
    QVERIFY(m_messages->texts().contains("您确定要删除这条记录吗？！"));
    QVERIFY(texts().isEmpty());
  }

  // The form copies the picked text; closing without a pick keeps the
  // earlier one; 加入常用短信 stores the form's text.
  void pickFromForm() {
    seed::insertRow("cydx", {{"短信内容", "节日快乐"}});
    seed::insertRow("cydx", {{"短信内容", "新品到店"}});
    IniFile ini(m_folder->file("filename.ini"));
    TFrmQFDXPT form(ini);
    form.show();
    std::function<void(TFrmCYDX *)> drive;
    // The runner replaces the modal loop. It shows the dialog, runs drive and hides it, all within
    // the button's click. drive is captured by reference, so giving it a new lambda changes what
    // the next click does.
    Navigation::setModalRunner([&drive](QDialog *d) {
      d->show();
      drive(qobject_cast<TFrmCYDX *>(d));
      d->hide();
    });
    // Row 1 is 新品到店, the second text seeded. sbxz confirms the pick.
    drive = [](TFrmCYDX *d) {
      d->DBGridEh1->setCurrentRow(1);
      d->DBGridEh1CellClick(1);
      d->sbxz->click();
    };
    form.BtnEditCK->click();
    QCOMPARE(form.Edt_Sms_Cont->toPlainText(), QStringLiteral("新品到店"));

    form.Edt_Sms_Cont->setPlainText("别的");
    // The form's text was changed to 别的, yet after the cancel it holds 新品到店: the earlier pick,
    // kept in xzdx, is put back.
    drive = [](TFrmCYDX *d) { d->sbcancel->click(); };
    form.BtnEditCK->click();
    QCOMPARE(form.Edt_Sms_Cont->toPlainText(), QStringLiteral("新品到店"));
    QCOMPARE(form.storedTexts()->xzdx, QStringLiteral("新品到店"));

    // Blanks only are refused from the form as from the dialog.
    form.Edt_Sms_Cont->setPlainText("  ");
    form.cButton_in->click();
    QCOMPARE(m_messages->last(), QStringLiteral("短信内容不能为空！"));
    form.Edt_Sms_Cont->setPlainText(" 周末八折 ");
    form.cButton_in->click();
    QCOMPARE(m_messages->last(), QStringLiteral("增加成功！"));
    // The new text is trimmed and comes last, after the two seeded ones.
    QCOMPARE(texts(), QStringList({"节日快乐", "新品到店", "周末八折"}));
  }
};

QTEST_MAIN(TestSmsTexts)
#include "tst_smstexts.moc"
