// The heavy views of a large generated shop, each side by side with B: one
// covering-index scan of ypck grouped by product, in the same process. Each
// view runs through the sheet's own code (statement, footers and detail
// included), five rounds; the table gives view, median ms, B median ms,
// ratio and the peak resident memory after the view.
//
//   bench_views [--sales N] [--purchases N] [--products N] [--rounds N]
//               [--only TEXT] [--trace MS] [--folder DIR [--reuse]]
//
// --trace MS prints every SQL statement that took MS ms or more (from its
// start to its reset, so a statement read lazily counts its reading too).
// --only print times the report of every sales line, twice, with the peak
// resident memory of each print (paginated, previewed on its first and last
// page) and the memory left once its preview closed (left out otherwise:
// minutes on a million lines).
#include "shopgen.h"

#include "accounts/OLEExpExcel.h"
#include "accounts/TFrmYGTC.h"
#include "accounts/accountsheets.h"
#include "accounts/commission.h"
#include "accounts/debtstats.h"
#include "accounts/finalincomepanel.h"
#include "accounts/salesstats.h"
#include "accounts/staffcuststats.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "documents/documentsheets.h"
#include "documents/kcsheet.h"
#include "documents/productlookup.h"
#include "documents/stockprofit.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "platform/report/prepared.h"
#include "platform/report/previewwindow.h"
#include "platform/widgets/combobox.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QComboBox>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QSqlDriver>
#include <algorithm>
#include <sqlite3.h>

namespace {

QTextStream out(stdout);

// Keeps the text of the latest message and answers No to every one, so prompts are declined. The
// run then checks sink.last after login and prints it after each report print.
class Sink : public msg::Sink {
public:
  QString last;
  msg::Answer show(msg::Kind, QWidget *, const QString &, const QString &text) override {
    last = text;
    return msg::Answer::No;
  }
};

// Resident memory now and at its peak, in MB.
std::pair<double, double> residentMb() {
  // Values come from lines such as "VmRSS:   123456 kB": the first word after the colon, 123456
  // kB, becomes 120.6 MB. If the file cannot be opened, both figures stay 0.
  QFile f(QStringLiteral("/proc/self/status"));
  double now = 0, peak = 0;
  if (f.open(QIODevice::ReadOnly)) {
    for (const QByteArray &line : f.readAll().split('\n')) {
      // The number is parsed for every line, but only the VmRSS and VmHWM lines are kept.
      const double kb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
      if (line.startsWith("VmRSS:"))
        now = kb / 1024;
      else if (line.startsWith("VmHWM:"))
        peak = kb / 1024;
    }
  }
  return {now, peak};
}

// Starts the peak (VmHWM) again from the resident memory now, so that the
// next reading is the peak of what follows (Linux: clear_refs 5).
void resetPeak() {
  // If the file cannot be opened nothing is written, and the next peak reading still includes the
  // process's earlier high-water mark.
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}

// Unlike an averaging median, an even count returns the upper middle value: {1,2,3,4} gives 3. No
// values gives 0.
double median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Reading value(0) of every row makes the statement step through all its rows, so a lazily read
// result is paid for inside the timing.
void readAll(QSqlQuery q) {
  while (q.next())
    q.value(0);
}

// Every footer of a grid, as painting reads them.
void readFooters(DataGrid *g) { g->footerTexts(); }

// A statement loaded into a grid with sums in the footer of these columns.
void gridWithSums(DataGrid *g, const QString &sql, const QVariantList &binds, const QStringList &sums) {
  // Cleared first because the same scratch grid serves several views in turn.
  g->clear();
  g->setQuery(sql, binds);
  for (const QString &f : sums)
    g->setFooterSum(f);
  // Every row is read before the footers, so the footer sums cover the whole result.
  g->fetchAll();
  readFooters(g);
}

// Prints the statements slower than *ctx milliseconds.
int traceSlow(unsigned, void *ctx, void *stmt, void *nanoseconds) {
  // For SQLITE_TRACE_PROFILE, the third argument is the statement and the fourth points to its run
  // time as a sqlite3_int64 in nanoseconds. For example, 2500000 ns becomes 2.5 ms.
  const double ms = double(*static_cast<sqlite3_int64 *>(nanoseconds)) / 1e6;
  // Only statements at or above the threshold are printed, and their SQL is cut to 600 characters.
  // Returning 0 is what SQLite expects from a trace callback.
  if (ms >= *static_cast<double *>(ctx))
    out << QStringLiteral("  [%1 ms] %2").arg(ms, 0, 'f', 1).arg(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt))).left(600))
        << Qt::endl;
  return 0;
}

void traceStatements(double *minMs) {
  QSqlDatabase c = db::connection();
  // The driver handle is a QVariant holding the sqlite3 pointer of the connection.
  auto *handle = *static_cast<sqlite3 *const *>(c.driver()->handle().data());
  // SQLite keeps minMs and reads it on every statement, so it must stay valid while the connection
  // runs. It points at run's traceMs, which lives until run returns.
  sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, traceSlow, minMs);
}

// The baseline for every ratio: a fixed grouped scan, timed the same way as the views.
double scanB() {
  QElapsedTimer t;
  t.start();
  // INDEXED BY makes SQLite use ix_ypck_stock or fail with an error, so the baseline always runs
  // the same query plan.
  readAll(db::exec(QStringLiteral("SELECT 商品编码, 商品规格, 商品大类, 商品名称, sum(出库数量) FROM ypck "
                                  "INDEXED BY ix_ypck_stock GROUP BY 商品编码, 商品规格, 商品大类, 商品名称")));
  return shopgen::msSince(t);
}

int run(const QApplication &app) {
  shopgen::Options o;
  int rounds = 5;
  QString only;
  QString folder;
  bool reuse = false;
  // A negative value leaves tracing off. 0 would print every statement.
  double traceMs = -1;
  // --rounds is clamped to at least 1, so every view has a median to report.
  if (!shopgen::parseArgs(app.arguments(), o, folder, reuse,
                          {{"--rounds", [&](const QString &v) { rounds = std::max(1, v.toInt()); }},
                           {"--only", [&](const QString &v) { only = v; }},
                           {"--trace", [&](const QString &v) { traceMs = v.toDouble(); }}},
                          QStringLiteral("bench_views [--sales N] [--purchases N] [--products N] [--seed S] "
                                         "[--rounds N] [--only TEXT] [--trace MS] [--folder DIR [--reuse]]"),
                          out))
    return 2;
  // tmp lives until run returns, so a generated shop stays on disk for every view.
  QTemporaryDir tmp;
  if (folder.isEmpty())
    folder = tmp.path();
  QElapsedTimer openTimer;
  // The opening time covers generating or opening the shop, the login and showing the main window.
  openTimer.start();
  const shopgen::Shop shop = shopgen::openOrGenerate(folder, o, reuse, out);
  Sink sink;
  // The sink is installed before the login, so a message raised while opening the shop is caught
  // in sink.last.
  msg::setSink(&sink);
  installDocumentSheets();
  installAccountSheets();
  // The login points the connection at the program folder's file: make the
  // shop's folder the program folder.
  qputenv("CORVANE_HOME", QFileInfo(folder).absoluteFilePath().toLocal8Bit());
  Tfrmjxclogin login;
  login.Com_user()->setEditText(QStringLiteral("超级用户"));
  // Any message raised by the login or the user choice aborts the run with that message's text.
  if (!sink.last.isEmpty())
    throw Error(QStringLiteral("opening the shop: ") + sink.last);
  TFrm_shopmanage w(&login);
  w.show();
  out << QStringLiteral("main window open (schema upgrade included): %1 ms").arg(shopgen::msSince(openTimer), 0, 'f', 0)
      << Qt::endl;

  // Tracing starts only after the window is open, so statements run while opening the shop are not
  // printed.
  if (traceMs >= 0)
    traceStatements(&traceMs);
  const QString lastMonth = QString::number(o.last.month()), lastYear = QString::number(o.last.year());
  // Statement-level views load into this grid instead of a grid in the main window.
  DataGrid scratch;

  struct View {
    QString name;
    std::function<void()> run;
    // An empty prepare is skipped. When present it runs once per view, before its timed rounds.
    std::function<void()> prepare = {}; // once before the rounds, not timed
  };
  // The month views show the shop's last month: run once to open the month
  // kind, then name the month (later runs keep the month shown).
  auto lastMonthIn = [&](const char *monthBox, const char *yearBox, std::function<void()> open) {
    // Copies the box names and the open step into the closure, while w, lastMonth and lastYear are
    // taken by reference from run, which outlives every view.
    return [&, monthBox, yearBox, open] {
      open();
      if (auto *m = w.findChild<ComboBox *>(QString::fromLatin1(monthBox)))
        m->setText(lastMonth);
      if (auto *y = w.findChild<ComboBox *>(QString::fromLatin1(yearBox)))
        y->setText(lastYear);
    };
  };
  std::vector<View> views;
  // A period kind chosen by its radio item (the year or the range preset
  // where the kind has one), then the run's handler.
  const QDate yearFrom(o.last.year(), 1, 1), yearTo(o.last.year(), 12, 31);
  // Widgets are found by object name, and any that are missing are skipped. An empty from or to
  // name leaves its date edit alone. The dates span the whole year of o.last, from 1 January to 31
  // December.
  auto choose = [&](const QString &radio, const QString &yearBox, const QString &from = {}, const QString &to = {}) {
    if (auto *r = w.findChild<QRadioButton *>(radio))
      r->click();
    if (auto *y = w.findChild<ComboBox *>(yearBox))
      y->setText(lastYear);
    for (const auto &[name, date] : {std::pair{from, yearFrom}, std::pair{to, yearTo}})
      if (auto *d = name.isEmpty() ? nullptr : w.findChild<QDateEdit *>(name))
        d->setDate(date);
  };
  // The first two views build the stock statement and read it directly, with no sheet or grid
  // involved.
  views.push_back({QStringLiteral("库存查看/商品利润, month, statement alone"), [&] {
                     StockQuery q;
                     q.kind = StockPeriodKind::Month;
                     q.month = lastMonth;
                     q.year = lastYear;
                     q.shortcut = true;
                     const StockStatement st = stockStatement(q);
                     readAll(db::exec(st.sql, st.binds));
                   }});
  // The best customer's sales shown against the unit costs of everybody's.
  views.push_back({QStringLiteral("库存查看/商品利润, month, one customer, statement alone"), [&] {
                     StockQuery q;
                     q.kind = StockPeriodKind::Month;
                     q.month = lastMonth;
                     q.year = lastYear;
                     q.customer = shop.customers.value(0);
                     const StockStatement st = stockStatement(q);
                     readAll(db::exec(st.sql, st.binds));
                   }});
  // Timed part: the sheet's handler followed by reading its grid's footers. Untimed prepare: open
  // the month kind once and name the last month.
  views.push_back({QStringLiteral("库存查看/商品利润, month, through the sheet"),
                   [&] {
                     w.runHandler(QStringLiteral("sbqbspbytjClick"));
                     readFooters(KcSheet::of(&w)->DBGridEh3());
                   },
                   lastMonthIn("com_seltimeXSTJ", "cbbcomyear", [&] { w.runHandler(QStringLiteral("SBKCLRClick")); })});
  // Prepare opens the all-records view and sets the year box, so the timed handler shows the last
  // year.
  views.push_back({QStringLiteral("库存查看/商品利润, year, through the sheet"),
                   [&] {
                     w.runHandler(QStringLiteral("SBKCALLClick"));
                     readFooters(KcSheet::of(&w)->DBGridEh3());
                   },
                   [&] {
                     w.runHandler(QStringLiteral("SBKCALLClick"));
                     if (auto *y = w.findChild<ComboBox *>(QStringLiteral("com_seltimeXSTJ")))
                       y->setText(lastYear);
                   }});
  // Each period kind is picked by its radio item's name, and choose is given both date edits,
  // which the range kind uses.
  for (const auto &[kind, radio] : {std::pair{"year", "RB_SeltimeTypeXstj_2"}, std::pair{"range of a year", "RB_SeltimeTypeXstj_3"},
                                    std::pair{"all time", "RB_SeltimeTypeXstj_4"}})
    views.push_back({QStringLiteral("库存查看/商品利润, %1, query panel").arg(QString::fromUtf8(kind)),
                     [&] {
                       w.runHandler(QStringLiteral("ButXstjFindClick"));
                       readFooters(KcSheet::of(&w)->DBGridEh3());
                     },
                     [&, radio] {
                       w.runHandler(QStringLiteral("SBKCLRClick"));
                       choose(QString::fromLatin1(radio), QStringLiteral("com_seltimeXSTJ"), QStringLiteral("DateEditFrom"),
                              QStringLiteral("DateEditTo"));
                     }});
  // The seller is the first clerk. value(0) gives an empty text when the shop has no clerk list.
  views.push_back({QStringLiteral("库存查看/商品利润, year, query panel, one seller"),
                   [&] {
                     w.runHandler(QStringLiteral("ButXstjFindClick"));
                     readFooters(KcSheet::of(&w)->DBGridEh3());
                   },
                   [&] {
                     w.runHandler(QStringLiteral("SBKCLRClick"));
                     choose(QStringLiteral("RB_SeltimeTypeXstj_2"), QStringLiteral("com_seltimeXSTJ"));
                     if (auto *c = w.findChild<ComboBox *>(QStringLiteral("Com_chr2")))
                       c->setText(shop.clerks.value(0));
                   }});
  // The profit tabs' two grids with their footers, as painting reads them.
  auto profitGrids = [&](const char *master, const char *detail) {
    // Each grid is looked up by name, and one that is not found is skipped.
    for (const char *n : {master, detail})
      if (auto *g = w.findChild<DataGrid *>(QString::fromLatin1(n)))
        readFooters(g);
  };
  views.push_back({QStringLiteral("客户利润, month, master + detail"),
                   [&] {
                     w.runHandler(QStringLiteral("BTBykhlrClick"));
                     profitGrids("DGkhlr", "DGkhlrmx");
                   },
                   lastMonthIn("com_seltimeKHLR", "cbbcomyearKHLR", [&] { w.runHandler(QStringLiteral("MenuKHLRClick")); })});
  // No prepare: the all-time button needs no period set.
  views.push_back({QStringLiteral("客户利润, all time, master + detail"), [&] {
                     w.runHandler(QStringLiteral("BTQBKHLRClick"));
                     profitGrids("DGkhlr", "DGkhlrmx");
                   }});
  views.push_back({QStringLiteral("员工销售业绩, month, master + detail"),
                   [&] {
                     w.runHandler(QStringLiteral("BTByYGlrClick"));
                     profitGrids("DGYGLR", "DGYGlrmx");
                   },
                   lastMonthIn("com_seltimeYGLR", "cbbcomyearYGLR", [&] { w.runHandler(QStringLiteral("MenuYGLRClick")); })});
  views.push_back({QStringLiteral("员工销售业绩, all time, master + detail"), [&] {
                     w.runHandler(QStringLiteral("BTQBYGLRClick"));
                     profitGrids("DGYGLR", "DGYGlrmx");
                   }});
  // A lambda cannot capture structured bindings directly in C++17, which is why the lambdas below
  // use init-captures such as run = run.
  for (const auto &[tab, menu, run, radio, yearBox, from, to, master, detail] :
       {std::tuple{"客户利润", "MenuKHLRClick", "btnCXKHLRClick", "RB_SeltimeTypeKHLR", "cbbcomyearKHLR",
                   "DateEditFromKHLR", "DateEditToKHLR", "DGkhlr", "DGkhlrmx"},
        std::tuple{"员工销售业绩", "MenuYGLRClick", "btnCXYGLRClick", "RB_SeltimeTypeYGLR", "cbbcomyearYGLR",
                   "DateEditFromYGLR", "DateEditToYGLR", "DGYGLR", "DGYGlrmx"}})
    for (const auto &[kind, item] : {std::pair{"year", 2}, std::pair{"range of a year", 3}, std::pair{"all time", 4}})
      views.push_back({QStringLiteral("%1, %2, query panel").arg(QString::fromUtf8(tab), QString::fromUtf8(kind)),
                       [&, run = run, master = master, detail = detail] {
                         w.runHandler(QString::fromLatin1(run));
                         profitGrids(master, detail);
                       },
                       [&, menu = menu, radio = radio, yearBox = yearBox, from = from, to = to, item = item] {
                         w.runHandler(QString::fromLatin1(menu));
                         // The radio items are the children of the named group widget, picked by
                         // position: 2 for year, 3 for a range, 4 for all time.
                         const auto kinds = w.findChild<QWidget *>(QString::fromLatin1(radio))->findChildren<QRadioButton *>();
                         kinds.value(item)->click();
                         // An empty radio name skips the click in choose, so only the year box and
                         // the two dates are set.
                         choose({}, QString::fromLatin1(yearBox), QString::fromLatin1(from), QString::fromLatin1(to));
                       }});
  // The final income views call the panel's own methods directly; if no panel is found, the run
  // does nothing.
  views.push_back({QStringLiteral("最终收益, month"),
                   [&] {
                     if (auto *p = w.findChild<FinalIncomePanel *>())
                       p->btncxszClick();
                   },
                   lastMonthIn("com_seltimeLR", "lrcomyear", [&] {
                     if (auto *p = w.findChild<FinalIncomePanel *>())
                       p->RB_SeltimeTypeLRClick();
                   })});
  for (const auto &[kind, radio] : {std::pair{"year", "RB_SeltimeTypeLR_2"}, std::pair{"all time", "RB_SeltimeTypeLR_4"}})
    views.push_back({QStringLiteral("最终收益, %1").arg(QString::fromUtf8(kind)),
                     [&] {
                       if (auto *p = w.findChild<FinalIncomePanel *>())
                         p->btncxszClick();
                     },
                     [&, radio] { choose(QString::fromLatin1(radio), QStringLiteral("com_seltimeLR")); }});
  // Created on the first commission view with w as parent, then reused by every later commission
  // view.
  TFrmYGTC *ygtc = nullptr;
  auto commissionByProfit = [&](commission::Period period) {
    if (!ygtc)
      ygtc = new TFrmYGTC(&w);
    ygtc->RBYGTC->button(int(commission::Base::Profit))->setChecked(true);
    // The period is switched, and the month and year texts set, only when it differs from the
    // current one. So later rounds keep the texts shown and skip RBYGTCSJDClick.
    if (ygtc->RBYGTCSJD->checkedId() != int(period)) {
      ygtc->RBYGTCSJD->button(int(period))->setChecked(true);
      ygtc->RBYGTCSJDClick();
      ygtc->com_seltimeYGLR->setEditText(lastMonth);
      ygtc->cbbcomyearYGLR->setEditText(lastYear);
    }
    ygtc->BtsureClick();
    readFooters(ygtc->DBYGTC);
  };
  // The month and all-time views pick the profit base through commissionByProfit.
  views.push_back({QStringLiteral("员工提成 by profit, month"), [&] { commissionByProfit(commission::Period::Month); }});
  views.push_back(
      {QStringLiteral("员工提成 by profit, all time"), [&] { commissionByProfit(commission::Period::All); }});
  // The label shows each base as its number.
  for (const auto &[base, period] :
       {std::pair{commission::Base::Profit, commission::Period::Year}, std::pair{commission::Base::Amount, commission::Period::Year},
        std::pair{commission::Base::Repaid, commission::Period::Year},
        std::pair{commission::Base::Amount, commission::Period::All},
        std::pair{commission::Base::Repaid, commission::Period::All}})
    views.push_back({QStringLiteral("员工提成 base %1, %2").arg(int(base)).arg(period == commission::Period::Year ? "year" : "all time"),
                     [&, base, period] {
                       if (!ygtc)
                         ygtc = new TFrmYGTC(&w);
                       ygtc->RBYGTC->button(int(base))->setChecked(true);
                       // click() emits the button's signals, so the period change is handled
                       // without a separate RBYGTCSJDClick call.
                       ygtc->RBYGTCSJD->button(int(period))->click();
                       ygtc->com_seltimeYGLR->setCurrentText(lastYear);
                       ygtc->BtsureClick();
                       readFooters(ygtc->DBYGTC);
                     }});
  // Both statements are built and loaded within one timed run.
  views.push_back({QStringLiteral("月销售统计 of a year, 日销售统计 of a month"), [&] {
                     const salesstats::Statement m = salesstats::monthlyStatement(lastYear);
                     gridWithSums(&scratch, m.sql, m.binds, {QStringLiteral("销售金额")});
                     const salesstats::Statement d = salesstats::dailyStatement(lastYear, lastMonth);
                     gridWithSums(&scratch, d.sql, d.binds, {QStringLiteral("销售金额")});
                   }});
  // Each party kind is read over every year and every month.
  for (const auto party : {staffcuststats::Staff, staffcuststats::Customer})
    views.push_back({party == staffcuststats::Staff ? QStringLiteral("员工销售统计, all time")
                                                    : QStringLiteral("客户销售统计, all time"),
                     [&, party] {
                       const salesstats::Statement s = staffcuststats::partyStatement(
                           party, staffcuststats::allYears(), staffcuststats::allMonths());
                       gridWithSums(&scratch, s.sql, s.binds, {QStringLiteral("销售金额")});
                     }});
  // The list of owing parties is computed only for its cost; its result is not used.
  views.push_back({QStringLiteral("客户欠款 totals + owing-party list"), [&] {
                     const debtstats::Statement s = debtstats::totals(debtstats::Kind::Customer);
                     gridWithSums(&scratch, s.sql, s.binds,
                                  {QStringLiteral("合计"), QStringLiteral("已付金额"), QStringLiteral("欠款金额")});
                     debtstats::owingParties(debtstats::Kind::Customer);
                   }});
  // Times a single typed character of the class filter.
  views.push_back({QStringLiteral("class typing filter, one keystroke (typed class list)"), [&] {
                     productlookup::typedClass(QStringLiteral("电"));
                   }});
  // Opening the sales sheet and showing all records are timed together with reading the footers.
  views.push_back({QStringLiteral("销售出货 opened with all records (footers)"), [&] {
                     w.runHandler(QStringLiteral("SBXschClick"));
                     w.runHandler(QStringLiteral("qbxsjlClick"));
                     readFooters(XsSheet::of(&w)->DBGridEh2());
                   }});
  for (const auto &[range, name] : {std::pair{"本年记录", "bnxsjlClick"}, std::pair{"去年记录", "qnxsjlClick"}})
    views.push_back({QStringLiteral("销售出货 %1 (footers)").arg(QString::fromUtf8(range)), [&, name] {
                       w.runHandler(QStringLiteral("SBXschClick"));
                       w.runHandler(QString::fromLatin1(name));
                       readFooters(XsSheet::of(&w)->DBGridEh2());
                     }});
  for (const auto &[kind, radio] : {std::pair{"year", "RB_SeltimeType_2"}, std::pair{"all time", "RB_SeltimeType_4"}})
    views.push_back({QStringLiteral("销售出货 query panel, %1 (footers)").arg(QString::fromUtf8(kind)),
                     [&] {
                       w.runHandler(QStringLiteral("But_findClick"));
                       readFooters(XsSheet::of(&w)->DBGridEh2());
                     },
                     [&, radio] {
                       w.runHandler(QStringLiteral("SBXschClick"));
                       w.runHandler(QStringLiteral("cButton_findClick"));
                       choose(QString::fromLatin1(radio), QStringLiteral("com_seltime"));
                     }});

  // Ratio is the view median divided by the B median, shown as 0 when the B median is 0.
  out << Qt::endl << QStringLiteral("| view | median ms | B median ms | ratio | resident MB (peak) |") << Qt::endl
      << QStringLiteral("|---|---|---|---|---|") << Qt::endl;
  for (const View &v : views) {
    // --only keeps the views whose name contains the given text.
    if (!only.isEmpty() && !v.name.contains(only))
      continue;
    std::vector<double> bs, vs;
    if (v.prepare)
      v.prepare();
    for (int r = 0; r < rounds; ++r) {
      // A B scan runs before each round of the view, so both medians come from the same stretch of
      // the run.
      bs.push_back(scanB());
      QElapsedTimer t;
      t.start();
      v.run();
      vs.push_back(shopgen::msSince(t));
      // Events queued by the view are handled outside the timing, so they do not fall into the
      // next view's time.
      QCoreApplication::processEvents();
    }
    const double vm = median(vs), bm = median(bs);
    // Read once after all rounds. The peak is not reset here, so it is the process's high-water
    // mark so far and never falls from one row to the next.
    const auto [now, peak] = residentMb();
    out << QStringLiteral("| %1 | %2 | %3 | %4× | %5 (%6) |")
               .arg(v.name)
               .arg(vm, 0, 'f', 0)
               .arg(bm, 0, 'f', 0)
               .arg(bm > 0 ? vm / bm : 0, 0, 'f', 1)
               .arg(now, 0, 'f', 0)
               .arg(peak, 0, 'f', 0)
        << Qt::endl;
  }

  // The whole sales list in memory, then sorted by a title click.
  if (only.isEmpty() || QStringLiteral("1M list").contains(only)) {
    // This block runs when --only is empty or is part of "1M list", so --only list also runs it.
    w.runHandler(QStringLiteral("SBXschClick"));
    w.runHandler(QStringLiteral("qbxsjlClick"));
    DataGrid *g = XsSheet::of(&w)->DBGridEh2();
    QElapsedTimer t;
    std::vector<double> bs;
    // The baseline here is the median of three B scans.
    for (int r = 0; r < 3; ++r)
      bs.push_back(scanB());
    const double bMs = median(bs);
    // A title click while rows are unread: the column and the keys are
    // sorted, and the rows read by key as they are shown.
    auto sortBeforeReading = [&](const QString &what, const QString &field = QStringLiteral("合计")) {
      QElapsedTimer s;
      s.start();
      g->sortBy(field, Qt::DescendingOrder);
      const double ms = shopgen::msSince(s);
      const auto [now, peak] = residentMb();
      // QString::arg fills the lowest-numbered marker first, so the eight arg calls fill %1 to %8
      // in order, and the last one (the field) lands where %8 stands.
      out << QStringLiteral("| sales list sorted by %8 before reading%1 (%2 rows listed) | %3 | %4 | %5× | %6 (%7) |")
                 .arg(what)
                 .arg(g->rowCount())
                 .arg(ms, 0, 'f', 0)
                 .arg(bMs, 0, 'f', 0)
                 .arg(bMs > 0 ? ms / bMs : 0, 0, 'f', 1)
                 .arg(now, 0, 'f', 0)
                 .arg(peak, 0, 'f', 0)
                 .arg(field)
          << Qt::endl;
    };
    sortBeforeReading(QString());
    // The same with a line selected: the list reads as far as its new place.
    w.runHandler(QStringLiteral("qbxsjlClick"));
    // Row 5 is selected before the sort. currentRow afterwards reports where that line moved.
    g->selectRow(5);
    sortBeforeReading(QStringLiteral(", a line selected"));
    out << QStringLiteral("(the selected line is now row %1)").arg(g->currentRow()) << Qt::endl;
    w.runHandler(QStringLiteral("qbxsjlClick"));
    g->selectRow(5);
    sortBeforeReading(QStringLiteral(", a line selected"), QStringLiteral("商品名称"));
    out << QStringLiteral("(the selected line is now row %1)").arg(g->currentRow()) << Qt::endl;
    // Scrolling after such a sort: a screen of rows not read yet, read by key.
    {
      std::vector<double> screens;
      for (int r = 1; r <= 10; ++r) {
        // Screens start at fractions r/11 of the selected line's new row: if it is row 110000,
        // they start at 10000, 20000, up to 100000. The product is taken in 64 bits. If the row is
        // 0, every screen starts at row 0.
        const int row = int(qint64(g->currentRow()) * r / 11);
        QElapsedTimer s;
        s.start();
        // A screen is 30 rows, each fetched through record().
        for (int i = row; i < row + 30; ++i)
          g->record(i);
        screens.push_back(shopgen::msSince(s));
      }
      out << QStringLiteral("| one screen (30 rows) of the sorted list, read by key | %1 | %2 | %3× | |")
                 .arg(median(screens), 0, 'f', 1)
                 .arg(bMs, 0, 'f', 0)
                 .arg(bMs > 0 ? median(screens) / bMs : 0, 0, 'f', 2)
          << Qt::endl;
    }
    // Shown afresh, then read in full, then sorted, so this sort works on rows already read.
    w.runHandler(QStringLiteral("qbxsjlClick"));
    t.start();
    g->fetchAll();
    const double readMs = shopgen::msSince(t);
    const auto [readNow, readPeak] = residentMb();
    t.restart();
    g->sortBy(QStringLiteral("合计"), Qt::DescendingOrder);
    const double sortMs = shopgen::msSince(t);
    const auto [sortNow, sortPeak] = residentMb();
    out << QStringLiteral("| sales list read whole (%1 rows) | %2 | | | %3 (%4) |")
               .arg(g->rowCount())
               .arg(readMs, 0, 'f', 0)
               .arg(readNow, 0, 'f', 0)
               .arg(readPeak, 0, 'f', 0)
        << Qt::endl
        << QStringLiteral("| sales list sorted by 合计 | %1 | | | %2 (%3) |")
               .arg(sortMs, 0, 'f', 0)
               .arg(sortNow, 0, 'f', 0)
               .arg(sortPeak, 0, 'f', 0)
        << Qt::endl;
  }
  // The report of every sales record, printed twice (only with --only
  // print: it paginates a million lines). Each print's peak is its own:
  // the high-water mark is reset before it. The preview is the program's
  // window, shown on its first page and moved to the last before it closes.
  if (only == QLatin1String("print")) {
    // Runs only when --only is exactly "print", not when it is part of another text.
    w.runHandler(QStringLiteral("SBXschClick"));
    w.runHandler(QStringLiteral("qbxsjlClick"));
    const double bMs = scanB();
    for (int round = 1; round <= 2; ++round) {
      QCoreApplication::processEvents();
      // The peak is reset before the "before" reading, so this round's peak excludes earlier
      // rounds.
      resetPeak();
      const auto [before, beforePeak] = residentMb();
      // Only the current resident memory is wanted before the print.
      Q_UNUSED(beforePeak);
      int pages = 0;
      double shownMb = 0;
      PrintableDocument::setPreviewHook([&](PrintableDocument &d, QWidget *parent) {
        // The preview is built on the stack and moved to its last page; the page count and the
        // memory are taken while it exists. It is destroyed when the hook returns, so "after" is
        // the memory once it closed.
        ReportPreviewWindow preview(d, parent);
        preview.lastPage();
        pages = preview.pageCount();
        shownMb = residentMb().first;
      });
      QElapsedTimer t;
      t.start();
      w.runHandler(QStringLiteral("cButton_spintClick"));
      const double ms = shopgen::msSince(t);
      // The hook is cleared because it captures locals of this round by reference.
      PrintableDocument::setPreviewHook(nullptr);
      // Lets any events left from the closed preview run before the "after" reading.
      QCoreApplication::processEvents();
      const auto [after, peak] = residentMb();
      out << QStringLiteral("| sales list, report of every record, print %7 (%6 pages) | %1 | %2 | %3× | %4 (%5) |")
                 .arg(ms, 0, 'f', 0)
                 .arg(bMs, 0, 'f', 0)
                 .arg(bMs > 0 ? ms / bMs : 0, 0, 'f', 1)
                 .arg(after, 0, 'f', 0)
                 .arg(peak, 0, 'f', 0)
                 .arg(pages)
                 .arg(round)
          << Qt::endl
          << QStringLiteral("(print %1: resident %2 MB before, %3 MB while previewed, peak %4 MB, %5 MB after the "
                            "preview closed)")
                 .arg(round)
                 .arg(before, 0, 'f', 0)
                 .arg(shownMb, 0, 'f', 0)
                 .arg(peak, 0, 'f', 0)
                 .arg(after, 0, 'f', 0)
          << Qt::endl << "(messages: " << sink.last << ")" << Qt::endl;
    }
  }
  // Every sales record exported to Excel through the sheet's button (once:
  // it writes a million rows).
  if (only.isEmpty() || QStringLiteral("export").contains(only)) {
    // The exported workbooks go into this directory, which is removed when the block ends.
    QTemporaryDir books;
    TOLEExcel::setOutputFolder(books.path());
    // The opener is replaced by one that only reports success, so no exported file is opened.
    TOLEExcel::setOpener([](const QUrl &) { return true; });
    w.runHandler(QStringLiteral("SBXschClick"));
    w.runHandler(QStringLiteral("qbxsjlClick"));
    const double bMs = scanB();
    QElapsedTimer t;
    t.start();
    // Times the whole export of every sales record through the sheet's button.
    w.runHandler(QStringLiteral("Btn_ExcelcKClick"));
    const double ms = shopgen::msSince(t);
    const auto [now, peak] = residentMb();
    out << QStringLiteral("| sales list, every record exported to Excel | %1 | %2 | %3× | %4 (%5) |")
               .arg(ms, 0, 'f', 0)
               .arg(bMs, 0, 'f', 0)
               .arg(bMs > 0 ? ms / bMs : 0, 0, 'f', 1)
               .arg(now, 0, 'f', 0)
               .arg(peak, 0, 'f', 0)
        << Qt::endl;
  }
  // Cleared before the local sink is destroyed when run returns.
  msg::setSink(nullptr);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  // Set before QApplication is built, so the windows need no display.
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QApplication app(argc, argv);
  try {
    return run(app);
  } catch (const Error &e) {
    // Any Error thrown by run, including while opening the shop, ends the program with exit code
    // 1.
    out << "failed: " << e.message() << Qt::endl;
    return 1;
  }
}
