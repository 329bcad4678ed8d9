// Every search field of the program takes no more than the column it
// searches (a longer text can match nothing), so a paste of any length never
// reaches the database's pattern limit: checked in the program as main()
// builds it, the reported case (50000 bytes pasted into 商品编码查询) with
// its search.
#include "accounts/TFrmHK.h"
#include "accounts/TFrmHdlx.h"
#include "accounts/TFrmqkhk.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "documents/TFrm_findcode.h"
#include "platform/grid/datagrid.h"
#include "platform/widgets/combobox.h"
#include "support/fixtures.h"
#include "support/hooks.h"
#include "support/program.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

class TestSearchFields : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void pasteKeepsTheColumn_data();
  void pasteKeepsTheColumn();
  void longPasteIntoProductLookup();

private:
  QWidget *form(const QString &name);

  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  TFrm_shopmanage *m_w = nullptr;
  std::unique_ptr<TFrmHK> m_repayment;
  std::unique_ptr<TFrmqkhk> m_debts;
};

void TestSearchFields::initTestCase() {
  m_folder = std::make_unique<TempProgramFolder>();
  seed::freshDatabase();
  seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", ""}, {"商品编码", "DSJ"},
                           {"入库数量", 1.0}, {"入库日期", "2026-05-03"}});
  m_messages = std::make_unique<MessageRecorder>();
  m_login = startProgram();
  m_w = logIn(m_login.get());
  QVERIFY(m_w);
  m_repayment = std::make_unique<TFrmHK>(m_w);
  m_debts = std::make_unique<TFrmqkhk>(debtstats::Kind::Customer, m_w);
}

void TestSearchFields::cleanupTestCase() {
  m_debts.reset();
  m_repayment.reset();
  m_login.reset();
  resetHooks();
  m_messages.reset();
  m_folder.reset();
}

QWidget *TestSearchFields::form(const QString &name) {
  if (name == "TFrm_findcode")
    return findCodeDialog(m_w);
  if (name == "TFrmHK")
    return m_repayment.get();
  if (name == "TFrmqkhk")
    return m_debts.get();
  if (name == "TFrmHdlx")
    return TFrmHdlx::ensure(m_w);
  return m_w->findChild<QWidget *>(name); // a sheet of the main window
}

void TestSearchFields::pasteKeepsTheColumn_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("size");
  const struct {
    const char *form, *field;
    int size;
  } fields[] = {
      // 商品编码查询: the search box and the four boxes its confirm searches by.
      {"TFrm_findcode", "Edbh", 30}, {"TFrm_findcode", "Com_productClass", 30}, {"TFrm_findcode", "Com_product", 30},
      {"TFrm_findcode", "Com_model", 30}, {"TFrm_findcode", "Com_number", 30},
      // The purchase and sales query panels.
      {"spSkinTabSheet1", "Com_productClass1", 30}, {"spSkinTabSheet1", "Com_product1", 30},
      {"spSkinTabSheet1", "Com_model1", 30}, {"spSkinTabSheet1", "Com_number1", 30},
      {"spSkinTabSheet1", "edcgdjh", 20}, {"spSkinTabSheet1", "Com_Ghs1", 20}, {"spSkinTabSheet1", "Com_jhr1", 20},
      {"spSkinTabSheet1", "BZCG", 50}, {"spSkinTabSheet2", "Com_productClass2", 30},
      {"spSkinTabSheet2", "Com_product2", 30}, {"spSkinTabSheet2", "Com_model2", 30},
      {"spSkinTabSheet2", "Com_number2", 30}, {"spSkinTabSheet2", "eddjh", 20}, {"spSkinTabSheet2", "Com_Kh1", 20},
      {"spSkinTabSheet2", "Com_chr1", 20}, {"spSkinTabSheet2", "BZXS", 50},
      // The stock view, customer profit and staff performance panels.
      {"spSkinTabSheet3", "Com_productClassXSTJ", 30}, {"spSkinTabSheet3", "Com_productXSTJ", 30},
      {"spSkinTabSheet3", "Com_modelXSTJ", 30}, {"spSkinTabSheet3", "Com_numberXSTJ", 30},
      {"spSkinTabSheet3", "Com_kh2", 20}, {"spSkinTabSheet3", "Com_chr2", 20}, {"TabSheetKHLR", "Com_KhKHLR", 20},
      {"TabSheetKHLR", "Com_productClassKHLR", 30}, {"TabSheetKHLR", "Com_productKHLR", 30},
      {"TabSheetYGLR", "Com_chrYGLR", 20}, {"TabSheetYGLR", "Com_modelYGLR", 30}, {"TabSheetYGLR", "Com_numberYGLR", 30},
      // Partners, income and expenses, items.
      {"spSkinTabSheet7", "EdfindKh", 60}, {"spSkinTabSheet8", "Comwldw1", 30}, {"spSkinTabSheet8", "Comjsr1", 30},
      {"spSkinTabSheet8", "Comcxhdmc", 30}, {"spSkinTabSheet8", "Comhdlb", 30}, {"TFrmHdlx", "Edbh", 10},
      // Repayments and their history.
      {"TFrmHK", "edbz", 50}, {"TFrmqkhk", "Com_Kh1", 20}, {"TFrmqkhk", "Com_Kh", 20}, {"TFrmqkhk", "EDDJH", 10},
      {"TFrmqkhk", "edbz", 50},
  };
  for (const auto &f : fields)
    QTest::addRow("%s %s", f.form, f.field) << QString::fromLatin1(f.form) << QString::fromLatin1(f.field) << f.size;
}

void TestSearchFields::pasteKeepsTheColumn() {
  QFETCH(QString, form);
  QFETCH(QString, field);
  QFETCH(int, size);
  QWidget *in = this->form(form);
  QVERIFY(in);
  QWidget *box = in->findChild<QWidget *>(field);
  QVERIFY(box);
  m_messages->clear();
  const QString pasted = QString(20000, QChar(u'电'));
  QString kept;
  if (auto *c = qobject_cast<ComboBox *>(box)) {
    c->lineEdit()->clear();
    c->lineEdit()->insert(pasted);
    kept = c->text();
  } else if (auto *e = qobject_cast<QLineEdit *>(box)) {
    e->clear();
    e->insert(pasted);
    kept = e->text();
  } else if (auto *m = qobject_cast<QPlainTextEdit *>(box)) {
    m->clear();
    m->insertPlainText(pasted);
    kept = m->toPlainText();
  } else {
    QFAIL("not a text box");
  }
  QCOMPARE(kept, QString(size, QChar(u'电')));
  QCOMPARE(m_messages->texts(), QStringList());
}

// The reported case: a paste of 17000 characters (more than 50000 bytes)
// into 商品编码查询 searches with what the box keeps, without a database
// error; the box still finds by part.
void TestSearchFields::longPasteIntoProductLookup() {
  TFrm_findcode *d = findCodeDialog(m_w);
  d->show();
  QVERIFY(QTest::qWaitForWindowExposed(d));
  QLineEdit *search = d->findChild<QLineEdit *>("Edbh");
  DataGrid *found = d->findChild<DataGrid *>("DBGridEhCX");
  m_messages->clear();
  search->setFocus();
  search->clear();
  search->insert(QString(17000, QChar(u'电')));
  QCOMPARE(search->text().size(), 30);
  QCOMPARE(found->rowCount(), 0);
  QCOMPARE(m_messages->texts(), QStringList());
  search->clear();
  search->insert(QStringLiteral("电"));
  QCOMPARE(found->rowCount(), 1);
  d->hide();
}

QTEST_MAIN(TestSearchFields)
#include "tst_searchfields.moc"
