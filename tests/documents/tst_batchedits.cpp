// 批量修改 of stored documents on a real main window: grid cells typed
// again, a document saved untouched, return lines with their shown
// quantities, and what a changed document keeps of what it was paid -- on
// every way a line changes, the grid's rows and the amount fields show
// before 保存 exactly what is stored, and the partner's debt follows.
#include "core/TFrm_shopmanage.h"
#include "documents/TFplch.h"
#include "documents/TFpljh.h"
#include "documents/TFrm_findcode.h"
#include "documents/TFrm_findcodepl.h"
#include "documents/batchform.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/numtext.h"
#include "platform/widgets/checkbox.h"
#include "support/batchforms.h"
#include "support/fixtures.h"
#include "ui_TFplch.h"
#include "ui_TFpljh.h"
#include "ui_TFrm_findcode.h"
#include "ui_TFrm_findcodepl.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using batchforms::addPurchaseLine;
using batchforms::key;
using batchforms::setCell;

namespace {

QString tableOf(bool purchase) { return purchase ? "yprk" : "ypck"; }

// A document D7 of two lines of the partner: 5 x 12 paid in full and 5 x 10
// paid secondPaid (a return: paid back, the rest set off). Before a return
// the partner owes 100 on another document. Returns the first line's id.
qint64 storeDocument(bool purchase, int mode, double secondPaid) {
  const double s = mode == 2 ? -1 : 1;
  const QString partnerCol = purchase ? "供货商" : "客户", partner = purchase ? "老供货商" : "老客户";
  const QString priceCol = purchase ? "入库单价" : "出库单价", qtyCol = purchase ? "入库数量" : "出库数量";
  const QString dateCol = purchase ? "入库日期" : "出库日期", clerkCol = purchase ? "入库人" : "出库人";
  auto stored = [&](const char *name, const char *code, double qty, double unit, double paid, const QString &number,
                    double owed) {
    return seed::insertRow(tableOf(purchase),
                           {{"商品大类", "电器"}, {"商品名称", name}, {"商品规格", code == QString("DSJ") ? "39寸" : "8kg"},
                            {"商品编码", code}, {priceCol, unit}, {qtyCol, qty}, {"合计", qty * unit},
                            {"已付金额", paid}, {"欠款金额", owed}, {partnerCol, partner}, {clerkCol, "艾米"},
                            {dateCol, "2024-03-02"}, {"单据号", number}});
  };
  if (mode == 2)
    stored("电视机", "DSJ", 10, 10, 0, "D0", 100);
  const qint64 first = stored("电视机", "DSJ", 5 * s, 12, 60 * s, "D7", 0);
  stored("洗衣机", "XYJ", 5 * s, 10, secondPaid * s, "D7", (50 - secondPaid) * s);
  return first;
}

// The partner's debt as the file holds it.
double partnerDebt(bool purchase) {
  return db::scalar(QString("SELECT sum(欠款金额) FROM %1 WHERE %2 = ?").arg(tableOf(purchase), purchase ? "供货商" : "客户"),
                    {purchase ? "老供货商" : "老客户"})
      .toDouble();
}

QString amounts(const QString &code, double total, double paid, double owed) {
  return QString("%1 %2/%3/%4").arg(code, numtext::floatToStr(total), numtext::floatToStr(paid), numtext::floatToStr(owed));
}

// The grid's rows in the order shown: code and total/paid/owed, signed as
// stored.
QStringList rowAmounts(DataGrid *g) {
  QStringList out;
  for (int row = 0; row < g->rowCount(); ++row)
    if (!g->isPlaceholder(row))
      out << amounts(g->value(row, "商品编码").toString(), g->value(row, "合计").toDouble(),
                     g->value(row, "已付金额").toDouble(), g->value(row, "欠款金额").toDouble());
  return out;
}

// The document's stored lines in their order, as rowAmounts writes them.
QStringList storedAmounts(const QString &table, const QString &number) {
  QSqlQuery q = db::exec(QString("SELECT 商品编码, 合计, 已付金额, 欠款金额 FROM %1 WHERE 单据号 = ? ORDER BY ID").arg(table),
                         {number});
  QStringList out;
  while (q.next())
    out << amounts(q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble());
  return out;
}

// Before 保存: each row's paid and owed amounts make its total, and the
// rows add up to the fields; then 保存(F5), which closes the form. The rows
// as shown, or what disagrees.
QStringList shownAndSaved(BatchForm *f) {
  DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
  auto text = [f](const char *name) { return f->findChild<QLineEdit *>(name)->text(); };
  QStringList wrong;
  qint64 total = 0, paid = 0, owed = 0;
  for (int row = 0; row < g->rowCount(); ++row) {
    if (g->isPlaceholder(row))
      continue;
    const qint64 t = batchdoc::units(g->value(row, "合计").toDouble());
    const qint64 p = batchdoc::units(g->value(row, "已付金额").toDouble());
    const qint64 o = batchdoc::units(g->value(row, "欠款金额").toDouble());
    if (p + o != t)
      wrong << QString("row %1 pays %2 and owes %3 of %4").arg(row).arg(p).arg(o).arg(t);
    total += t;
    paid += p;
    owed += o;
  }
  const QStringList shown = rowAmounts(g);
  if (std::abs(total) != batchdoc::units(text("EDZJE").toDouble()) ||
      std::abs(paid) != batchdoc::units(text("Edhjje").toDouble()) ||
      std::abs(owed) != batchdoc::units(text("edqkje").toDouble()))
    wrong << "rows " + shown.join(", ") + " against " + text("EDZJE") + "/" + text("Edhjje") + "/" + text("edqkje");
  if (!wrong.isEmpty())
    return wrong;
  QTest::keyClick(f->findChild<QLineEdit *>("EDZJE"), Qt::Key_F5);
  if (f->result() != QDialog::Accepted)
    return {"not saved"};
  return shown;
}

} // namespace

class TestBatchEdits : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void retypedCellRecomputes_data();
  void retypedCellRecomputes();
  void untouchedEditStoresTheSame();
  void editKeepsWhatWasPaid_data();
  void editKeepsWhatWasPaid();
  void everyWayShowsWhatIsStored_data();
  void everyWayShowsWhatIsStored();
  void returnLineTakesItsShownQuantity_data();
  void returnLineTakesItsShownQuantity();

private:
  template <typename Form> void runForm(const QString &handler, const std::function<void(Form *)> &drive) {
    m_d->runForm<Form>(handler, drive);
  }
  // One step of everyWayShowsWhatIsStored on the open form.
  void step(BatchForm *f, const QString &step);

  std::unique_ptr<batchforms::Driver> m_d;
  TFrm_shopmanage *m_w = nullptr;
  MessageRecorder *m_messages = nullptr;
};

void TestBatchEdits::init() {
  m_d = std::make_unique<batchforms::Driver>();
  m_w = m_d->window();
  m_messages = m_d->messages();
}

void TestBatchEdits::cleanup() {
  m_w = nullptr;
  m_messages = nullptr;
  m_d.reset();
}

// A cell's own value typed again recomputes as any other value: after 0 in
// 合计, the quantity or price typed again gives quantity x price; the row
// shows the 2 the stored line was paid kept, the rest owed.
void TestBatchEdits::retypedCellRecomputes_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("cell");
  QTest::addColumn<Qt::Key>("digit");
  for (const auto &[name, purchase, mode] : {std::tuple{"purchase", true, 1}, std::tuple{"purchase return", true, 2},
                                              std::tuple{"sale", false, 1}, std::tuple{"customer return", false, 2}}) {
    const QString word = mode == 2 ? "退货" : purchase ? "进货" : "出货";
    QTest::newRow(qPrintable(QString(name) + ": quantity")) << purchase << mode << word + "数量" << Qt::Key_2;
    QTest::newRow(qPrintable(QString(name) + ": price")) << purchase << mode << word + "单价" << Qt::Key_3;
    QTest::newRow(qPrintable(QString(name) + ": total")) << purchase << mode << QString("合计") << Qt::Key_6;
  }
}

void TestBatchEdits::retypedCellRecomputes() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(QString, cell);
  QFETCH(Qt::Key, digit);
  const double s = mode == 2 ? -1 : 1;
  // 2 at 3, paid 2 of 6.
  const qint64 id =
      purchase ? seed::insertRow("yprk", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"},
                                          {"商品编码", "DSJ"}, {"入库单价", 3.0}, {"入库数量", 2 * s}, {"合计", 6 * s},
                                          {"已付金额", 2 * s}, {"欠款金额", 4 * s}, {"供货商", "老供货商"},
                                          {"入库人", "艾米"}, {"入库日期", "2024-03-02"}, {"单据号", "D9"}})
               : seed::insertRow("ypck", {{"商品大类", "电器"}, {"商品名称", "电视机"}, {"商品规格", "39寸"},
                                          {"商品编码", "DSJ"}, {"出库单价", 3.0}, {"出库数量", 2 * s}, {"合计", 6 * s},
                                          {"已付金额", 2 * s}, {"欠款金额", 4 * s}, {"客户", "老客户"},
                                          {"出库人", "艾米"}, {"出库日期", "2024-03-02"}, {"单据号", "D9"}});
  m_d->editStoredLine(purchase, mode, id, [&](BatchForm *f) {
    DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
    auto *total = f->findChild<QLineEdit *>("EDZJE");
    QCOMPARE(g->rowCount(), 2);
    if (cell != "合计") {
      setCell(g, 0, "合计");
      key(Qt::Key_0);
      key(Qt::Key_Return);
      QCOMPARE(f->document()->lines().first().total, 0.0);
      QCOMPARE(total->text(), QString("0"));
    }
    setCell(g, 0, cell);
    key(digit);
    key(Qt::Key_Return);
    QVERIFY(!g->isEditing());
    const batchdoc::Line l = f->document()->lines().first();
    QCOMPARE(l.total, 6 * s);
    QCOMPARE(rowAmounts(g), QStringList{QString("DSJ %1/%2/%3").arg(6 * s).arg(2 * s).arg(4 * s)});
    QCOMPARE(total->text(), QString("6"));
    QVERIFY(m_messages->texts().isEmpty());
    f->reject();
  });
}

// A sale sorted by price, part paid and saved; reopened with 批量修改 and
// saved without a change: every line keeps every stored value.
void TestBatchEdits::untouchedEditStoresTheSame() {
  m_w->activateSheet("spSkinTabSheet2");
  QString number;
  runForm<TFplch>("XSADDPLMenuClick", [&](TFplch *f) {
    Ui::TFplch *u = f->form();
    number = u->posdjh->text();
    for (const QString price : {"10", "40", "20", "30"}) {
      u->Edit_productNumber->setText("DSJ");
      u->CEdit_productcount->setText("1");
      u->CEdit_productmoney->setText(price);
      QTest::mouseClick(u->ADDJL, Qt::LeftButton);
    }
    DataGrid *g = u->DBGridEh2;
    QHeaderView *h = g->horizontalHeader();
    const int section = g->gridModel()->fieldIndex("出货单价");
    for (int i = 0; i < 2; ++i)
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                        QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    QCOMPARE(g->text(0, "出货单价"), QString("40"));
    u->Com_Kh->setText("老客户");
    u->Edhjje->setText("50");
    QTest::keyClick(u->Edhjje, Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  const QString lines = "SELECT 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额, 客户, 出库人, 出库日期, 单据号, 备注 "
                        "FROM ypck WHERE 单据号 = ? ORDER BY ID";
  auto stored = [&] {
    QStringList out;
    QSqlQuery q = db::exec(lines, {number});
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      out << row.join('|');
    }
    return out;
  };
  const QStringList before = stored();
  // Paid in the order shown: 40 in full, 10 of 30, nothing of 20 and 10.
  QCOMPARE(db::scalar("SELECT group_concat(出库单价 || '/' || 已付金额, ' ') FROM "
                      "(SELECT * FROM ypck WHERE 单据号 = ? ORDER BY ID)",
                      {number})
               .toString(),
           QString("40.0/40.0 30.0/10.0 20.0/0.0 10.0/0.0"));

  const qint64 id = db::scalar("SELECT max(ID) FROM ypck WHERE 单据号 = ?", {number}).toLongLong();
  m_d->editStoredLine(false, 1, id, [&](BatchForm *f) {
    QCOMPARE(f->findChild<QLineEdit *>("Edhjje")->text(), QString("50"));
    QTest::keyClick(f->findChild<QLineEdit *>("EDZJE"), Qt::Key_F5);
    QCOMPARE(f->result(), int(QDialog::Accepted));
  });
  QCOMPARE(stored(), before);
}

// A document of two lines, 5 x 12 paid in full and 5 x 10 paid 26 (86 of
// 110, repayments included), reopened with 批量修改. A change keeps the 86
// received (a return: paid back), lowered only to the new total; a paid
// amount typed stands; the rest is owed and the partner's debt follows.
void TestBatchEdits::editKeepsWhatWasPaid_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("paid"); // typed into Edhjje first; "" for none
  QTest::addColumn<QString>("path"); // the grid's cell, 修改 of the fields, or 增加 of a new line
  QTest::addColumn<int>("line");     // 0 the first line, 1 the second
  QTest::addColumn<bool>("price");   // the price is changed, else the quantity
  QTest::addColumn<QString>("value");
  QTest::addColumn<QList<double>>("after"); // EDZJE, Edhjje, edqkje, and stored (magnitudes)
  for (const auto &[kind, purchase, mode] : {std::tuple{"purchase", true, 1}, std::tuple{"purchase return", true, 2},
                                              std::tuple{"sale", false, 1}, std::tuple{"customer return", false, 2}}) {
    auto row = [&](const char *change) -> QTestData & { return QTest::newRow(qPrintable(QString("%1: %2").arg(kind, change))); };
    const QString grid = "grid", fields = "修改", add = "增加";
    row("quantity down, grid") << purchase << mode << "" << grid << 0 << false << "4" << QList<double>{98, 86, 12};
    row("quantity down below paid, grid") << purchase << mode << "" << grid << 0 << false << "1"
                                          << QList<double>{62, 62, 0};
    row("quantity up, 修改") << purchase << mode << "" << fields << 1 << false << "7" << QList<double>{130, 86, 44};
    row("price, grid") << purchase << mode << "" << grid << 1 << true << "8" << QList<double>{100, 86, 14};
    row("price, 修改") << purchase << mode << "" << fields << 0 << true << "11" << QList<double>{105, 86, 19};
    row("paid typed, then quantity up") << purchase << mode << "100" << fields << 1 << false << "7"
                                        << QList<double>{130, 100, 30};
    // A line added adds nothing to what was received, unless a paid amount
    // is typed.
    row("line added") << purchase << mode << "" << add << -1 << false << "2" << QList<double>{130, 86, 44};
    row("paid typed, then a line added") << purchase << mode << "100" << add << -1 << false << "2"
                                         << QList<double>{130, 100, 30};
  }
}

void TestBatchEdits::editKeepsWhatWasPaid() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(QString, paid);
  QFETCH(QString, path);
  QFETCH(int, line);
  QFETCH(bool, price);
  QFETCH(QString, value);
  QFETCH(QList<double>, after);
  const double s = mode == 2 ? -1 : 1;
  const QString table = purchase ? "yprk" : "ypck";
  const QString w = mode == 2 ? "退货" : purchase ? "进货" : "出货";
  QStringList shown;
  const qint64 first = storeDocument(purchase, mode, 26);
  const double elsewhere = mode == 2 ? 100 : 0;
  const double before = partnerDebt(purchase);

  m_d->editStoredLine(purchase, mode, first, [&](BatchForm *f) {
    auto u = [f](const char *name) { return f->findChild<QLineEdit *>(name); };
    DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
    QCOMPARE(QStringList({u("EDZJE")->text(), u("Edhjje")->text(), u("edqkje")->text()}),
             QStringList({"110", "86", "24"}));
    if (!paid.isEmpty()) {
      u("Edhjje")->setFocus(Qt::TabFocusReason);
      u("Edhjje")->selectAll();
      QTest::keyClicks(u("Edhjje"), paid);
    }
    if (path == "grid") {
      setCell(g, line, w + (price ? "单价" : "数量"));
      for (QChar c : value)
        key(Qt::Key(Qt::Key_0 + c.digitValue()));
      key(Qt::Key_Return);
    } else if (path == "增加") {
      if (auto *pj = qobject_cast<TFpljh *>(f)) {
        addPurchaseLine(pj, value, "10");
      } else {
        u("Edit_productNumber")->setText("DSJ");
        u("CEdit_productcount")->setText(value);
        u("CEdit_productmoney")->setText("10");
        QTest::mouseClick(f->findChild<QPushButton *>("ADDJL"), Qt::LeftButton);
      }
    } else {
      g->setCurrentRow(line);
      f->DBGridEh2CellClick(line);
      u(price ? "CEdit_productmoney" : "CEdit_productcount")->setText(value);
      QTest::mouseClick(f->findChild<QPushButton *>("BtnEditCK"), Qt::LeftButton);
    }
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(QList<double>({u("EDZJE")->text().toDouble(), u("Edhjje")->text().toDouble(),
                            u("edqkje")->text().toDouble()}),
             after);
    shown = shownAndSaved(f);
  });
  QSqlQuery q = db::exec(QString("SELECT sum(合计), sum(已付金额), sum(欠款金额) FROM %1 WHERE 单据号 = 'D7'").arg(table));
  QVERIFY(q.next());
  QCOMPARE(QList<double>({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()}),
           QList<double>({s * after[0], s * after[1], s * after[2]}));
  QCOMPARE(storedAmounts(table, "D7"), shown);
  QCOMPARE(before, elsewhere + 24 * s);
  QCOMPARE(partnerDebt(purchase), elsewhere + s * after[2]);
}

// The document of storeDocument, 110 with 86 paid (a return: paid back) or
// paid in full, reopened with 批量修改. However its lines change -- deleted,
// entered again, picked, found with F11, a discount, lowered and raised --
// it keeps what it was paid, lowered only to its new total and spread over
// the lines in the order shown; the rest is owed. Paid rises only when
// typed or when the offset box is unticked.
void TestBatchEdits::everyWayShowsWhatIsStored_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<int>("mode");
  QTest::addColumn<double>("secondPaid");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QList<double>>("after"); // EDZJE, Edhjje, edqkje
  for (const auto &[kind, purchase, mode] : {std::tuple{"purchase", true, 1}, std::tuple{"purchase return", true, 2},
                                              std::tuple{"sale", false, 1}, std::tuple{"customer return", false, 2}}) {
    auto row = [&](const char *change, double secondPaid, const QStringList &steps) -> QTestData & {
      return QTest::newRow(qPrintable(QString("%1: %2").arg(kind, change))) << purchase << mode << secondPaid << steps;
    };
    row("deleted and entered again", 26, {"删除 1", "增加 XYJ 5 10"}) << QList<double>{110, 86, 24};
    row("deleted", 26, {"删除 1"}) << QList<double>{60, 60, 0};
    row("picked, its price typed", 26, {"picker 桌子", "grid 2 单价 20"}) << QList<double>{130, 86, 44};
    row("found with F11 and added", 26, {"F11 桌子 2 10"}) << QList<double>{130, 86, 44};
    row("discount", 26, {"合计 100"}) << QList<double>{100, 86, 14};
    row("lowered to what was paid, raised again", 26, {"grid 0 数量 1", "grid 0 数量 7"})
        << QList<double>{134, 86, 48};
    row("paid in full, raised", 50, {"grid 1 数量 6"}) << QList<double>{120, 110, 10};
    row("paid in full, a line added", 50, {"增加 XYJ 2 10"}) << QList<double>{130, 110, 20};
    row("deleted, entered again, paid typed", 26, {"删除 1", "增加 XYJ 5 10", "已付 110"})
        << QList<double>{110, 110, 0};
    if (mode == 2)
      row("a line added, the offset box unticked", 26, {"增加 XYJ 2 10", "offset"}) << QList<double>{130, 130, 0};
  }
}

void TestBatchEdits::everyWayShowsWhatIsStored() {
  QFETCH(bool, purchase);
  QFETCH(int, mode);
  QFETCH(double, secondPaid);
  QFETCH(QStringList, steps);
  QFETCH(QList<double>, after);
  const double s = mode == 2 ? -1 : 1;
  const qint64 first = storeDocument(purchase, mode, secondPaid);
  const double elsewhere = mode == 2 ? 100 : 0;
  QStringList shown;
  m_d->editStoredLine(purchase, mode, first, [&](BatchForm *f) {
    auto u = [f](const char *name) { return f->findChild<QLineEdit *>(name); };
    for (const QString &st : steps) {
      step(f, st);
      QCOMPARE(m_messages->texts(), QStringList());
    }
    QCOMPARE(QList<double>({u("EDZJE")->text().toDouble(), u("Edhjje")->text().toDouble(),
                            u("edqkje")->text().toDouble()}),
             after);
    shown = shownAndSaved(f);
  });
  QCOMPARE(m_messages->texts(), QStringList());
  QCOMPARE(storedAmounts(tableOf(purchase), "D7"), shown);
  QCOMPARE(partnerDebt(purchase), elsewhere + s * after[2]);
}

void TestBatchEdits::step(BatchForm *f, const QString &st) {
  const QStringList a = st.split(' ');
  DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
  auto edit = [f](const char *name) { return f->findChild<QLineEdit *>(name); };
  auto button = [f](const char *name) { return f->findChild<QPushButton *>(name); };
  auto type = [](QLineEdit *e, const QString &text) {
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  const QString word = f->plmode == 2 ? "退货" : qobject_cast<TFpljh *>(f) ? "进货" : "出货";
  // The product entry: the purchase form's cascade, the sales form's code.
  auto enter = [&](const QString &code, const QString &qty, const QString &price) {
    if (auto *pj = qobject_cast<TFpljh *>(f)) {
      const QStringList names = code == "XYJ" ? QStringList{"电器", "洗衣机", "8kg"} : QStringList{"电器", "电视机", "39寸"};
      Ui::TFpljh *u = pj->form();
      u->Com_productClass->setText(names[0]);
      pj->Com_productClassClick();
      u->Com_product->setText(names[1]);
      pj->Com_productClick();
      u->Com_model->setText(names[2]);
      pj->Com_modelClick();
      QCOMPARE(u->Com_number->text(), code);
    } else {
      edit("Edit_productNumber")->setText(code);
    }
    edit("CEdit_productcount")->setText(qty);
    edit("CEdit_productmoney")->setText(price);
  };
  if (a[0] == "grid") {
    QVERIFY(batchforms::typeCell(g, a[1].toInt(), word + a[2], a[3]));
  } else if (a[0] == "删除") {
    const int row = a[1].toInt();
    g->setCurrentRow(row);
    g->selectRow(row);
    f->DBGridEh2CellClick(row);
    m_messages->answer(msg::Answer::Yes);
    QTest::mouseClick(button("cButton_del"), Qt::LeftButton);
    QCOMPARE(m_messages->texts().size(), 2); // the question, then done
    m_messages->clear();
  } else if (a[0] == "增加") {
    enter(a[1], a[2], a[3]);
    QTest::mouseClick(button("ADDJL"), Qt::LeftButton);
  } else if (a[0] == "picker") {
    const QString name = a[1];
    m_d->pick = [name](TFrm_findcodepl *p) {
      p->form()->Edbh->setText(name);
      p->btnqbhqClick();
      p->But_sureClick();
    };
    QTest::mouseClick(button("btnPLXZSP"), Qt::LeftButton);
  } else if (a[0] == "F11") {
    const QString name = a[1];
    m_d->find = [name](TFrm_findcode *d) {
      d->form()->Edbh->setText(name);
      d->DBGridEhCXCellClick(0);
      d->But_sureClick();
    };
    QTest::keyClick(edit("EDZJE"), Qt::Key_F11);
    edit("CEdit_productcount")->setText(a[2]);
    edit("CEdit_productmoney")->setText(a[3]);
    QTest::mouseClick(button("ADDJL"), Qt::LeftButton);
  } else if (a[0] == "合计") {
    type(edit("EDZJE"), a[1]);
  } else if (a[0] == "已付") {
    type(edit("Edhjje"), a[1]);
  } else if (a[0] == "offset") {
    QTest::mouseClick(f->findChild<CheckBox *>("ckdkqk"), Qt::LeftButton);
  } else {
    QFAIL(qPrintable("no step " + st));
  }
}

// A return line shows its stored quantity, negative (-1: a return of 1).
// 修改 of the fields and an edit of the grid's cell take it back as shown;
// a negative price stays refused either way.
void TestBatchEdits::returnLineTakesItsShownQuantity_data() {
  QTest::addColumn<bool>("purchase");
  QTest::addColumn<bool>("grid");
  QTest::newRow("purchase return, 修改") << true << false;
  QTest::newRow("purchase return, grid") << true << true;
  QTest::newRow("customer return, 修改") << false << false;
  QTest::newRow("customer return, grid") << false << true;
}

void TestBatchEdits::returnLineTakesItsShownQuantity() {
  QFETCH(bool, purchase);
  QFETCH(bool, grid);
  QVERIFY(m_w->runHandler(purchase ? "MenuItem2Click" : "MenuItem4Click"));
  runForm<BatchForm>(purchase ? "CGADDPLMenuClick" : "XSADDPLMenuClick", [&](BatchForm *f) {
    auto u = [f](const char *name) { return f->findChild<QLineEdit *>(name); };
    DataGrid *g = f->findChild<DataGrid *>("DBGridEh2");
    auto *edit = f->findChild<QPushButton *>("BtnEditCK");
    if (auto *pj = qobject_cast<TFpljh *>(f)) {
      addPurchaseLine(pj, "1", "50");
    } else {
      u("Edit_productNumber")->setText("DSJ");
      u("CEdit_productcount")->setText("1");
      u("CEdit_productmoney")->setText("50");
      QTest::mouseClick(f->findChild<QPushButton *>("ADDJL"), Qt::LeftButton);
    }
    QCOMPARE(m_messages->texts(), QStringList());
    auto lineIs = [f](double qty, double price, double total) {
      const batchdoc::Line l = f->document()->lines().first();
      return l.quantity == qty && l.price == price && l.total == total;
    };
    QVERIFY(lineIs(-1, 50, -50));

    if (grid) {
      // The minus as shown, a digit typed after it.
      QVERIFY(g->editCell(0, "退货数量"));
      QCOMPARE(g->editText(), QString("-1"));
      key(Qt::Key_End);
      key(Qt::Key_Backspace);
      key(Qt::Key_3);
      key(Qt::Key_Return);
      QCOMPARE(m_messages->texts(), QStringList());
      QVERIFY(lineIs(-3, 50, -150));
      QCOMPARE(u("EDZJE")->text(), QString("150"));
      // A price pasted negative.
      QVERIFY(g->editCell(0, "退货单价"));
      qobject_cast<QLineEdit *>(QApplication::focusWidget())->setText("-20");
      key(Qt::Key_Return);
      QCOMPARE(m_messages->texts(), QStringList{"退货单价输入有误,应为数字！"});
      QVERIFY(lineIs(-3, 50, -150));
    } else {
      g->setCurrentRow(0);
      f->DBGridEh2CellClick(0);
      QCOMPARE(u("CEdit_productcount")->text(), QString("-1"));
      u("CEdit_productmoney")->setText("20");
      QTest::mouseClick(edit, Qt::LeftButton);
      QCOMPARE(m_messages->texts(), QStringList());
      QVERIFY(lineIs(-1, 20, -20));
      QCOMPARE(u("EDZJE")->text(), QString("20"));
      u("CEdit_productmoney")->setText("-20");
      QTest::mouseClick(edit, Qt::LeftButton);
      QCOMPARE(m_messages->texts(), QStringList{"退货单价不能小于0，请重新输入"});
      QVERIFY(lineIs(-1, 20, -20));
    }
    f->reject();
  });
}


QTEST_MAIN(TestBatchEdits)
#include "tst_batchedits.moc"
