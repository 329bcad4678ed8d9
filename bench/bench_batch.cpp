// Batch documents on a large generated shop: checkout (F5) of a new
// 500-line sales document (stock re-check, spreads, save, list refresh),
// opening a stored document for an edit, adding a line, committing a grid
// cell, and the multi-select picker over every product: opening, a filter
// keystroke, 全部选择, and adding 1,000 products at once.
//
//   bench_batch [--sales N] [--purchases N] [--products N] [--seed S]
//               [--runs N] [--folder DIR [--reuse]]
#include "shopgen.h"

#include "core/keptotals.h"
#include "documents/TFrm_findcodepl.h"
#include "documents/batchdoc.h"
#include "documents/documentnumbers.h"
#include "documents/recordlists.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "ui_TFrm_findcodepl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);
using shopgen::msSince;
using shopgen::Stats;

addline::Entry entryOf(const shopgen::Product &p, const QDate &day) {
  addline::Entry e;
  e.productClass = p.cls;
  e.product = p.name;
  e.spec = p.spec;
  e.code = p.code;
  e.date = day.toString(Qt::ISODate);
  e.quantity = QStringLiteral("1");
  e.price = QString::number(p.cost * 1.3, 'f', 2);
  e.clerk = QStringLiteral("店员");
  return e;
}

int run(const QApplication &app) {
  shopgen::Options o;
  int runs = 5;
  QString folder;
  bool reuse = false;
  if (!shopgen::parseArgs(app.arguments(), o, folder, reuse, {{"--runs", [&](const QString &v) { runs = v.toInt(); }}},
                          QStringLiteral("bench_batch [--sales N] [--purchases N] [--products "
                                         "N] [--seed S] [--runs N] "
                                         "[--folder DIR [--reuse]]"),
                          out))
    return 2;
  QTemporaryDir tmp;
  if (folder.isEmpty())
    folder = tmp.path();
  const shopgen::Shop shop = shopgen::openOrGenerate(folder, o, reuse, out);
  // A reused file from before the kept totals gets them, so the saves pay
  // for their triggers as in the program.
  keptotals::install();
  const QDate today = o.last;

  ListOptions all;
  all.side = Side::Sales;
  const ListStatement list = listStatement(all);
  DataGrid grid;
  grid.setQuery(list.sql, list.binds);
  for (const char *f : {"出货数量", "合计", "已付金额", "欠款金额"})
    grid.setFooterSum(QString::fromUtf8(f));

  batchdoc::Context ctx;
  ctx.mode = 1;
  ctx.fkcflag = true;
  ctx.today = today;
  Stats add, cell, checkout, save, edit, pickerOpen, filter, tickAll, multiAdd;
  QStringList saved;
  for (int r = 0; r < runs; ++r) {
    batchdoc::Document doc(Side::Sales, 1, newdjh(QStringLiteral("ypck"), QStringLiteral("ypcktemp"), today));
    // Up to 500 lines of different products, one each; a product out of
    // stock is refused by the stock rule and the next one taken. Each run
    // starts further down the catalogue (from its start again past its end).
    int staged = 0;
    const size_t products = shop.products.size();
    for (size_t k = 0; staged < 500 && k < products; ++k) {
      QElapsedTimer t;
      t.start();
      const batchdoc::Result res = doc.add(entryOf(shop.products[(size_t(r) * 600 + k) % products], today), ctx);
      add.add(msSince(t));
      staged += res.stored() ? 1 : 0;
    }
    const QList<batchdoc::Line> lines = doc.lines();
    if (lines.isEmpty())
      throw Error(QStringLiteral("no product of the shop is in stock for a document"));
    for (qsizetype i = 0; i < 20; ++i) {
      QElapsedTimer t;
      t.start();
      doc.setCell(lines[i * lines.size() / 20].id, batchdoc::Cell::Price, QStringLiteral("3.5"), ctx);
      doc.total();
      cell.add(msSince(t));
    }
    batchdoc::CheckoutInput in;
    in.total = doc.totalText();
    in.paid = QStringLiteral("100");
    in.partner = shop.customers.value(r);
    QElapsedTimer t;
    t.start();
    const batchdoc::Checkout c = doc.checkout(in, ctx);
    if (c.kind != batchdoc::Checkout::Kind::Saved)
      throw Error(QStringLiteral("checkout refused: ") + c.message);
    save.add(msSince(t));
    grid.reloadAfterInsert(c.added);
    for (const char *f : {"出货数量", "合计", "已付金额", "欠款金额"})
      grid.footerText(QString::fromUtf8(f));
    checkout.add(msSince(t));
    saved << c.number;
  }
  for (const QString &number : saved) {
    QElapsedTimer t;
    t.start();
    batchdoc::Document doc = batchdoc::Document::edit(Side::Sales, 1, number);
    DataGrid g;
    QList<QVariantList> rows;
    for (const batchdoc::Line &l : doc.lines())
      rows << QVariantList{l.id, l.cls, l.name, l.spec, l.code, l.quantity, l.price, l.total};
    g.setRows({"id", "商品大类", "商品名称", "商品规格", "商品编码", "出货数量", "出货单价", "合计"}, rows);
    doc.total();
    doc.partnerDebt(QStringLiteral("x"));
    edit.add(msSince(t));
  }

  TFrm_findcodepl picker;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    picker.FormShow();
    pickerOpen.add(msSince(t));
    t.restart();
    picker.form()->Edbh->setText(QStringLiteral("1"));
    filter.add(msSince(t));
    picker.form()->Edbh->setText(QString());
    t.restart();
    picker.btnqbhqClick();
    tickAll.add(msSince(t));
    picker.btnqbhqClick();
  }
  // A thousand products, or every one of a smaller shop.
  QList<batchdoc::Product> thousand;
  for (size_t i = 0; i < std::min<size_t>(1000, shop.products.size()); ++i) {
    const shopgen::Product &p = shop.products[i];
    thousand << batchdoc::Product{p.cls, p.name, p.spec, p.code};
  }
  for (int r = 0; r < runs; ++r) {
    batchdoc::Document doc(Side::Sales, 1, newdjh(QStringLiteral("ypck"), QStringLiteral("ypcktemp"), today));
    QElapsedTimer t;
    t.start();
    doc.addProducts(thousand, shop.customers.value(r), QStringLiteral("店员"), today.toString(Qt::ISODate));
    doc.lines();
    doc.total();
    multiAdd.add(msSince(t));
  }

  out << add.line("adding a line (checks, stock, staging)") << Qt::endl;
  out << cell.line("cell commit on a document of up to 500 lines") << Qt::endl;
  out << save.line("checkout of up to 500 lines: checks and save") << Qt::endl;
  out << checkout.line("checkout of up to 500 lines with the list refresh") << Qt::endl;
  out << edit.line("opening a document of up to 500 lines for an edit") << Qt::endl;
  out << pickerOpen.line("picker opening") << Qt::endl;
  out << filter.line("picker filter keystroke") << Qt::endl;
  out << tickAll.line("picker 全部选择") << Qt::endl;
  out << multiAdd.line(QStringLiteral("adding %1 products at once").arg(thousand.size())) << Qt::endl;
  TFrmdataconn::destroy();
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    return run(app);
  } catch (const Error &e) {
    out << "failed: " << e.message() << Qt::endl;
    return 1;
  }
}
