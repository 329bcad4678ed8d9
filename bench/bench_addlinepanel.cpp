// Pressing 增加 on the real sales tab of a large generated shop: the button's
// whole handler -- the checks with the stock rule, the store of the line
// (and a new customer now and then), the refresh of the list of the default
// range with its sum footers, and the panel cleared for the next line. The
// panel is filled before each press and not timed.
//
//   bench_addlinepanel [--sales N] [--purchases N] [--products N] [--adds N]
//                      [--folder DIR [--reuse]]
#include "shopgen.h"

#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "documents/documentsheets.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/widgets/combobox.h"
#include "ui_XsSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <random>

namespace {

QTextStream out(stdout);

// Answers every box at once and keeps the last text.
class Sink : public msg::Sink {
public:
  QString last;
  int count = 0;
  msg::Answer show(msg::Kind, QWidget *, const QString &, const QString &text) override {
    last = text;
    ++count;
    return msg::Answer::No;
  }
};

void readFooters(DataGrid *g) {
  for (const char *f : {"出货数量", "合计", "已付金额", "欠款金额"})
    g->footerText(QString::fromUtf8(f));
}

int run(const QApplication &app) {
  shopgen::Options o;
  int adds = 200;
  QString folder;
  bool reuse = false;
  if (!shopgen::parseArgs(app.arguments(), o, folder, reuse, {{"--adds", [&](const QString &v) { adds = v.toInt(); }}},
                          QStringLiteral("bench_addlinepanel [--sales N] [--purchases N] [--products N] [--seed S] [--adds N] [--folder DIR [--reuse]]"), out))
    return 2;
  QTemporaryDir tmp;
  if (folder.isEmpty())
    folder = tmp.path();
  const shopgen::Shop shop = shopgen::openOrGenerate(folder, o, reuse, out);
  // The shop's sales must pass the stock rule.
  db::exec(QStringLiteral("DELETE FROM cjyhpwd"));
  db::exec(QStringLiteral("INSERT INTO cjyhpwd (pwd, fkc) VALUES ('', 1)"));

  Sink sink;
  msg::setSink(&sink);
  installDocumentSheets();
  // The login points the connection at the program folder's file: make the
  // shop's folder the program folder.
  qputenv("CORVANE_HOME", QFileInfo(folder).absoluteFilePath().toLocal8Bit());
  Tfrmjxclogin login;
  login.Com_user()->setEditText(QStringLiteral("超级用户"));
  TFrm_shopmanage w(&login);
  w.show();
  QElapsedTimer open;
  open.start();
  w.runHandler(QStringLiteral("SBXschClick"));
  XsSheet *sheet = XsSheet::of(&w);
  Ui::XsSheet *f = sheet->form();
  DataGrid *g = sheet->DBGridEh2();
  readFooters(g);
  out << QString("sales tab with the list of the default range (%1 rows read, footers summed): %2 ms")
             .arg(g->rowCount())
             .arg(shopgen::msSince(open), 0, 'f', 1)
      << Qt::endl;

  std::mt19937_64 rng(o.seed + 17);
  shopgen::Stats press;
  int stored = 0;
  for (int i = 0; i < adds; ++i) {
    const shopgen::Product &p =
        shop.products[std::uniform_int_distribution<size_t>(0, std::min<size_t>(shop.products.size(), 500) - 1)(rng)];
    f->Edit_productNumber->setText(p.code);
    f->Edit_productmodul->setText(p.spec);
    f->CEdit_productcount->setText(QStringLiteral("1"));
    f->CEdit_productmoney->setText(QString::number(p.cost * 1.3, 'f', 2));
    // Every tenth sale goes to a new customer, so the partner row is written too.
    f->Com_Kh->setText(i % 10 == 0 ? QStringLiteral("新客户%1").arg(i) : shop.customers.value(i % shop.customers.size()));
    const int before = sink.count;
    QElapsedTimer t;
    t.start();
    f->cButton_in->click();
    readFooters(g); // as painting would
    press.add(shopgen::msSince(t));
    if (sink.count > before && sink.last == QStringLiteral("出货登记成功！"))
      ++stored;
    else
      out << "not stored: " << sink.last << Qt::endl;
    QCoreApplication::processEvents();
  }
  out << QString("%1 of %2 presses stored a line").arg(stored).arg(adds) << Qt::endl;
  out << press.line(QStringLiteral("增加 on the sales tab")) << Qt::endl;
  msg::setSink(nullptr);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QApplication app(argc, argv);
  try {
    return run(app);
  } catch (const Error &e) {
    out << "failed: " << e.message() << Qt::endl;
    return 1;
  }
}
