#include "documents/printing.h"
#include "platform/dberror.h"

#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/TFrmGSSZ.h"
#include "documents/Tfpreview.h"
#include "documents/cgsheet.h"
#include "documents/documentnumbers.h"
#include "documents/kcsheet.h"
#include "documents/recordlists.h"
#include "documents/side.h"
#include "documents/tradingstate.h"
#include "documents/xssheet.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/widgets/checkbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

namespace {

// An old template's wording mended for this print is kept for the next one
// when the file can take it; when not, the print goes on from the mended
// copy in memory and the file stays as it was.
void keepMended(Report &r) {
  if (!r.save())
    qWarning().noquote() << "template not mended on disk:" << r.fileName() << r.errorString();
}

const QString kSys = QStringLiteral("Sys");
const QString kObjectName = QStringLiteral("Printing");

// --- header ---------------------------------------------------------------------------

struct HeaderTexts {
  QString top1, top2, top3;
};

HeaderTexts headerTexts(IniFile &ini) {
  return {ini.readString(kSys, QStringLiteral("top1")), ini.readString(kSys, QStringLiteral("top2")),
          ini.readString(kSys, QStringLiteral("top3"))};
}

// The phone and address line; empty when neither is set.
QString phoneAndAddress(const HeaderTexts &h, const QString &phone, const QString &between, const QString &alone) {
  const bool tel = !h.top2.trimmed().isEmpty();
  const bool addr = !h.top3.trimmed().isEmpty();
  if (tel && addr)
    return phone + h.top2 + between + h.top3;
  if (tel)
    return phone + h.top2;
  if (addr)
    return alone + h.top3;
  return QString();
}

// --- the tab being printed --------------------------------------------------------------

struct Tab {
  bool sales = false;
  bool purchase = false;
  int mode = 0;
  DataGrid *grid = nullptr;
  const SideColumns &columns() const { return sideColumns(sales ? Side::Sales : Side::Purchase); }
  QString table() const { return columns().table; }
  QString partnerField() const { return columns().partnerCol; }
  QString documentFile() const {
    if (sales)
      return mode == 2 ? QStringLiteral("XSTHDJ.chm") : QStringLiteral("XSDJ.chm");
    return mode == 2 ? QStringLiteral("CGTHDJ.chm") : QStringLiteral("CGDJ.chm");
  }
  QString documentTitle() const {
    if (sales)
      return mode == 2 ? QStringLiteral("商品销售退货单") : QStringLiteral("商品销售单");
    return mode == 2 ? QStringLiteral("商品采购退货单") : QStringLiteral("商品采购单");
  }
};

// Sales modes come first: the working tab is the one whose mode is set.
Tab workingTab(TFrm_shopmanage *w) {
  const TradingState *st = TradingState::of(w);
  Tab t;
  if (st->xsmode != 0) {
    t.sales = true;
    t.mode = st->xsmode;
    if (XsSheet *s = XsSheet::of(w))
      t.grid = s->DBGridEh2();
  } else if (st->cgmode != 0) {
    t.purchase = true;
    t.mode = st->cgmode;
    if (CgSheet *s = CgSheet::of(w))
      t.grid = s->DBGridEh1();
  }
  return t;
}

// The partner list of the tab; a filter an earlier document print set stays.
void linkPartners(Tfpreview *p, bool sales) {
  p->RMDBDataSet2()->setQuery(QStringLiteral("SELECT * FROM KhGHS WHERE peotype = ?"),
                              {sales ? QStringLiteral("1") : QStringLiteral("2")});
}

// A print of every row of a long list (none selected) is long work from the
// start.
bool longPrint(DataGrid *g) {
  return g->selectedRows().isEmpty() && g->gridModel()->countRows() >= LongWork::longList();
}

// The list rows as the grid shows them, narrowed to the selected rows.
// Returns the ids of the printed rows and leaves the link on the row whose
// partner the debts are for: the first printed row of a selection, else the
// last listed row.
QVariantList linkListRows(ReportDataLink *rows, DataGrid *g) {
  rows->clearFilter();
  rows->setModel(g->gridModel());
  QVariantList ids = g->selectedKeys();
  if (!ids.isEmpty()) {
    QList<qint64> keys;
    for (const QVariant &id : ids)
      keys << id.toLongLong();
    rows->setIdFilter(keys);
    rows->refresh();
    rows->first();
    return ids;
  }
  rows->refresh();
  const int n = rows->rowCount();
  for (int r = 0; r < n; ++r)
    ids << rows->value(r, QStringLiteral("id"));
  if (n > 0)
    rows->setCurrentRow(n - 1);
  return ids;
}

QString idListJson(const QVariantList &ids) {
  QJsonArray a;
  for (const QVariant &id : ids)
    a.append(id.toLongLong());
  return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

QString amountText(const QVariant &v) { return v.isNull() ? QString() : numtext::floatToStr(v.toDouble()); }

// The partner's debt without the printed rows, and all of it.
void writeDebts(Report &r, const Tab &t, const QString &partner, const QVariantList &ids, bool rounded) {
  const QString sum = rounded ? QStringLiteral("round_half_even(sum(欠款金额), 2)") : QStringLiteral("sum(欠款金额)");
  const QString base = QStringLiteral("SELECT iif(sum(欠款金额) IS NULL, 0, %1) AS 欠款金额 FROM %2 WHERE %3 = ?")
                           .arg(sum, t.table(), t.partnerField());
  QString prev = base;
  QVariantList binds{partner};
  if (!ids.isEmpty()) {
    prev += QStringLiteral(" AND id NOT IN (SELECT value FROM json_each(?))");
    binds << idListJson(ids);
  }
  const QString previous = amountText(db::scalar(prev, binds));
  const QString all = amountText(db::scalar(base, {partner}));
  r.setMemoText(QStringLiteral("mwqqk"), previous);
  r.setMemoText(QStringLiteral("Mljqk"), all);
}

// Older templates summed price times quantity and called the paid amount a
// total; each correction is stored in the file at once.
void correctOldSalesDocument(Report &r) {
  struct Fix {
    const char *memo;
    bool equals; // else: contains
    const char *when;
    const char *becomes;
  };
  static const Fix fixes[] = {
      {"Memo19", true, "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]", "[RMDBDataSet1.\"合计\"]"},
      {"hj", true, "[Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\")]", "[Sum(RMDBDataSet1.\"合计\")]"},
      {"Memo32", true, "[CurrToBigNum(Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"))]",
       "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"},
      {"Memo26", false, "[Sum(RMDBDataSet1.\"合计\",MasterData1)", "[Sum(RMDBDataSet1.\"已付金额\",MasterData1)]"},
      {"Memo48", false, "已付", "合计"},
      {"Memo30", false, "已付", "合计"},
      {"Memo33", false, "已付", "合计金额大写"},
      {"Memo22", false, "应付", "已付金额"},
  };
  for (const Fix &f : fixes) {
    const QString name = QString::fromLatin1(f.memo);
    if (!r.findMemo(name))
      continue;
    const QString text = r.memoText(name).trimmed();
    const QString when = QString::fromUtf8(f.when);
    if (f.equals ? text == when : text.contains(when)) {
      r.setMemoText(name, QString::fromUtf8(f.becomes));
      keepMended(r);
    }
  }
}

// Captions, values and totals of the stock and profit columns.
void writeStockFamily(Report &r, const QString &periodtext, const QString &partytext) {
  struct Key {
    const char *key;
    const char *word;
    const char *field;
    bool party;
  };
  static const Key keys[] = {{"jhs", "进货数", "进货数量", false},   {"jhje", "进货金额", "进货金额", false},
                             {"chs", "出货数", "出货数量", true},    {"chje", "出货金额", "出货金额", true},
                             {"kcs", "库存数", "库存数", false},     {"kcje", "库存金额", "库存金额", false},
                             {"lr", "利润", "利润", true},           {"xscb", "销售成本", "销售成本", true}};
  for (const Key &k : keys) {
    const QString key = QString::fromLatin1(k.key);
    const QString field = QString::fromUtf8(k.field);
    const QString prefix = k.party ? partytext + periodtext : periodtext;
    // The prefix carries typed customer and clerk names: data, not expressions.
    r.setMemoText(key, report::literalText(prefix) + QLatin1Char('\r') + QString::fromUtf8(k.word));
    r.setMemoText(QStringLiteral("v") + key, QStringLiteral("[RMDBDataSet1.\"%1\"]").arg(field));
    r.setMemoText(QStringLiteral("hj") + key, QStringLiteral("[Sum([RMDBDataSet1.\"%1\"])]").arg(field));
  }
}

// The list filter is only on while a print or the designer is open.
struct FilterOff {
  ReportDataLink *rows;
  ~FilterOff() { rows->clearFilter(); }
};

// A print on the document template of the working tab (document printing,
// the designer): nothing without a list; body gets the print holder with the
// tab's modes handed over and the list link. A failure ends it with failText
// and the error's text, the list staying as it is. Returns whether the sales
// tab printed, or nothing when nothing was printed.
template <class Body>
std::optional<bool> onDocumentTemplate(TFrm_shopmanage *w, const QString &failText, Body body) {
  Tfpreview *p = Tfpreview::of(w);
  const Tab t = workingTab(w);
  if (!t.grid)
    return std::nullopt;
  ReportDataLink *rows = p->RMDBDataSet1();
  FilterOff off{rows};
  try {
    Report &r = *p->RMReport1();
    const TradingState *st = TradingState::of(w);
    p->cgkind = st->cgmode;
    p->xskind = st->xsmode;
    body(p, r, rows, t);
  } catch (const std::exception &e) {
    msg::error(w, dberror::failure(failText, e));
    return std::nullopt;
  }
  rows->clearFilter();
  return t.sales;
}

bool hasAnyMemo(const Report &r, std::initializer_list<const char *> names) {
  for (const char *n : names)
    if (r.findMemo(QString::fromLatin1(n)))
      return true;
  return false;
}

} // namespace

// --- header --------------------------------------------------------------------------------

void printheader::write(Report &r, IniFile &ini, const QString &title, const QString &user, Style style) {
  const HeaderTexts h = headerTexts(ini);
  const bool company = !h.top1.trimmed().isEmpty();
  if (style == Style::AfterBatch) {
    // Only over a header the template left empty or at its document title.
    static const QStringList titles{QStringLiteral("商品销售单"), QStringLiteral("商品销售退货单"),
                                    QStringLiteral("商品采购单"), QStringLiteral("商品采购退货单")};
    const QString caption = r.memoText(QStringLiteral("mcaption")).trimmed();
    if (company && (caption.isEmpty() || titles.contains(caption)))
      r.setMemoData(QStringLiteral("mcaption"), h.top1);
    const QString line = r.memoText(QStringLiteral("mcaption1")).trimmed();
    const QString text = phoneAndAddress(h, QStringLiteral("电话："), QStringLiteral(" 地址："), QStringLiteral("地址："));
    if (!text.isEmpty() && (line.isEmpty() || line.contains(QStringLiteral("电话"))))
      r.setMemoData(QStringLiteral("mcaption1"), text);
  } else {
    if (company)
      r.setMemoData(QStringLiteral("mcaption"), h.top1 + title);
    const QString text =
        style == Style::Document
            ? phoneAndAddress(h, QStringLiteral("电话:"), QStringLiteral("   地址:"), QStringLiteral(" 地址:"))
            : phoneAndAddress(h, QStringLiteral("电话："), QStringLiteral("   地址："), QStringLiteral(" 地址："));
    if (!text.isEmpty())
      r.setMemoData(QStringLiteral("mcaption1"), text);
  }
  r.setMemoData(QStringLiteral("mkdr"), QStringLiteral("开单人：") + user);
}

// --- Printing ----------------------------------------------------------------------------

Printing *Printing::of(TFrm_shopmanage *w) {
  if (!w)
    return nullptr;
  if (auto *p = w->findChild<Printing *>(kObjectName, Qt::FindDirectChildrenOnly))
    return p;
  return new Printing(w);
}

Printing::Printing(TFrm_shopmanage *w) : QObject(w), m_w(w) {
  setObjectName(kObjectName);
  for (const char *name : {"cButton_spintClick", "N5Click", "spSkinButton9Click"})
    w->registerHandler(QString::fromLatin1(name), [this] { cButton_spintClick(); });
  w->registerHandler(QStringLiteral("MenuItem7Click"), [this] { MenuItem7Click(); });
  w->registerHandler(QStringLiteral("N27Click"), [this] { N27Click(); });
  w->registerHandler(QStringLiteral("N3Click"), [this] { N3Click(); });
  w->registerHandler(QStringLiteral("printdj"), [this] { printdj(); });
}

void Printing::reinitTab(bool sales) {
  if (sales) {
    if (XsSheet *s = XsSheet::of(m_w))
      s->xssheetinit();
  } else if (CgSheet *s = CgSheet::of(m_w)) {
    s->cgsheetinit();
  }
}

void Printing::cButton_spintClick() {
  Tfpreview *p = Tfpreview::of(m_w);
  Report &r = *p->RMReport1();
  // A report is no document: no number, no partner narrowing.
  p->cgkind = 0;
  p->xskind = 0;
  p->djhtext.clear();

  const Tab t = workingTab(m_w);
  KcSheet *kc = KcSheet::of(m_w);
  QString file, title;
  if (t.sales) {
    file = t.mode == 2 ? QStringLiteral("xsthbb.chm") : QStringLiteral("xsbb.chm");
    title = t.mode == 2 ? QStringLiteral("销售退货报表") : QStringLiteral("销售出货报表");
  } else if (t.purchase) {
    file = t.mode == 2 ? QStringLiteral("cgthbb.chm") : QStringLiteral("cgbb.chm");
    title = t.mode == 2 ? QStringLiteral("采购退货报表") : QStringLiteral("采购进货报表");
  } else if (kc && kc->kcckflag == 1) {
    file = QStringLiteral("kcck.chm");
    title = QStringLiteral("库存查看报表");
  } else if (kc) {
    file = kc->RBXSCB()->isChecked() ? QStringLiteral("splrcb.chm") : QStringLiteral("splr.chm");
    title = QStringLiteral("商品利润报表");
  }
  DataGrid *g = (t.sales || t.purchase) ? t.grid : (kc ? kc->DBGridEh3() : nullptr);
  if (!g)
    return;

  ReportDataLink *rows = p->RMDBDataSet1();
  FilterOff off{rows};
  p->preview(m_w, [&] {
    QVariantList ids;
    if (t.sales || t.purchase) {
      linkPartners(p, t.sales);
      ids = linkListRows(rows, g);
    } else {
      rows->clearFilter();
      rows->setModel(g->gridModel());
      QList<QPair<QString, QString>> pairs;
      for (int row : g->selectedRows())
        pairs.append({g->value(row, QStringLiteral("商品编码")).toString(),
                      g->value(row, QStringLiteral("商品规格")).toString()});
      if (!pairs.isEmpty())
        rows->setPairFilter(QStringLiteral("商品编码"), QStringLiteral("商品规格"), pairs);
      rows->refresh();
    }

    p->loadTemplate(file);
    if (t.sales || t.purchase)
      writeDebts(r, t, rows->value(t.partnerField()).toString(), ids, false);
    if (file == QLatin1String("xsbb.chm") && r.memoText(QStringLiteral("Memo9")).trimmed() == QStringLiteral("合计已付")) {
      r.setMemoText(QStringLiteral("Memo9"), QStringLiteral("合计"));
      keepMended(r);
    }
    if (kc)
      writeStockFamily(r, kc->periodtext, kc->partytext);
    printheader::write(r, m_w->sysini(), title, m_w->dqyhm());
  }, longPrint(g));

  rows->clearFilter();
  if (t.sales || t.purchase)
    reinitTab(t.sales);
  else if (kc)
    kc->sbqbspbytjClick(); // all goods of the current month again
}

void Printing::MenuItem7Click() {
  const std::optional<bool> sales = onDocumentTemplate(
      m_w, QStringLiteral("单据打印失败："), [this](Tfpreview *p, Report &r, ReportDataLink *rows, const Tab &t) {
        p->preview(m_w, [&] {
          const QVariantList ids = linkListRows(rows, t.grid);
          const QString partner = rows->value(t.partnerField()).toString();
          linkPartners(p, t.sales);
          p->loadTemplate(t.documentFile());
          writeDebts(r, t, partner, ids, true);
          printheader::write(r, m_w->sysini(), t.documentTitle(), m_w->dqyhm(), printheader::Style::Document);
          // The number is only shown now; the print event stores it.
          p->djhtext = hasAnyMemo(r, {"MMDJH", "MDJH", "mcaption1"}) ? newdjh(t.table()) : QString();
          if (r.findMemo(QStringLiteral("mcaption1")))
            p->captiontext = r.memoText(QStringLiteral("mcaption1")).trimmed();
          if (t.documentFile() == QLatin1String("XSDJ.chm"))
            correctOldSalesDocument(r);
          r.setMemoData(QStringLiteral("kdr"), m_w->dqyhm());
        }, longPrint(t.grid));
      });
  // The list shows the numbers a print stored.
  if (sales)
    reinitTab(*sales);
}

void Printing::N27Click() {
  const std::optional<bool> sales = onDocumentTemplate(
      m_w, QStringLiteral("打开打印设计器失败："), [this](Tfpreview *p, Report &r, ReportDataLink *rows, const Tab &t) {
        rows->clearFilter();
        rows->setModel(t.grid->gridModel());
        QList<qint64> keys;
        for (const QVariant &id : t.grid->selectedKeys())
          keys << id.toLongLong();
        if (!keys.isEmpty())
          rows->setIdFilter(keys);
        linkPartners(p, t.sales);
        p->loadTemplate(t.documentFile());
        printheader::write(r, m_w->sysini(), t.documentTitle(), m_w->dqyhm());
        // The designer makes no number: a print from its preview must not
        // store the number an earlier document print left.
        p->djhtext.clear();
        if (r.findMemo(QStringLiteral("mcaption1")))
          p->captiontext = r.memoText(QStringLiteral("mcaption1")).trimmed();
        p->design(m_w);
      });
  if (sales)
    reinitTab(*sales);
}

void Printing::N3Click() { Navigation::runModal(printHeaderDialog(m_w)); }

void Printing::printdj() {
  IniFile &ini = m_w->sysini();
  ini.reload();
  Tfpreview *p = Tfpreview::of(m_w);
  Report &r = *p->RMReport1();
  TradingState *st = TradingState::of(m_w);
  const Tab t = workingTab(m_w);
  if (!t.sales && !t.purchase)
    return;
  p->cgkind = st->cgmode;
  p->xskind = st->xsmode;

  p->preview(m_w, [&] {
    // The document's lines with the columns of the tab's list, whatever
    // period the list shows.
    ListOptions o;
    o.side = t.sales ? Side::Sales : Side::Purchase;
    o.mode = t.mode == 2 ? 2 : 1;
    o.tradesOnly = false;
    const ListStatement list = listStatement(o);
    QVariantList binds = list.binds;
    binds << st->curdjh;
    ReportDataLink *rows = p->RMDBDataSet1();
    rows->clearFilter();
    rows->setQuery(QStringLiteral("SELECT * FROM (%1) WHERE 单据号 = ? ORDER BY id DESC").arg(list.sql), binds);
    rows->first();
    linkPartners(p, t.sales);
    p->loadTemplate(t.documentFile());

    const QString partner = rows->value(t.partnerField()).toString();
    if (r.findMemo(QStringLiteral("mwqqk")))
      r.setMemoText(QStringLiteral("mwqqk"),
                    amountText(db::scalar(QStringLiteral("SELECT iif(sum(欠款金额) IS NULL, 0, sum(欠款金额)) FROM %1 "
                                                         "WHERE %2 = ? AND 单据号 <> ?")
                                              .arg(t.table(), t.partnerField()),
                                          {partner, st->curdjh})));
    if (r.findMemo(QStringLiteral("Mljqk")))
      r.setMemoText(QStringLiteral("Mljqk"),
                    amountText(db::scalar(
                        QStringLiteral("SELECT sum(欠款金额) FROM %1 WHERE %2 = ?").arg(t.table(), t.partnerField()),
                        {partner})));
    printheader::write(r, ini, t.documentTitle(), m_w->dqyhm(), printheader::Style::AfterBatch);
    if (r.findMemo(QStringLiteral("mcaption1")))
      p->captiontext = r.memoText(QStringLiteral("mcaption1")).trimmed();
    p->djhtext = st->curdjh;
  });
}
