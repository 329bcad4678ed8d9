#include "platform/report/report.h"

#include "platform/errors.h"
#include "platform/report/expression.h"

#include <QDate>
#include <QFileInfo>
#include <QPrinter>
#include <QTime>
#include <algorithm>

namespace {

struct BandTypeName {
  BandType type;
  const char *name;
};
constexpr BandTypeName bandTypeNames[] = {
    {BandType::ReportTitle, "ReportTitle"},   {BandType::PageHeader, "PageHeader"},
    {BandType::ColumnHeader, "ColumnHeader"}, {BandType::MasterData, "MasterData"},
    {BandType::DetailHeader, "DetailHeader"}, {BandType::DetailData, "DetailData"},
    {BandType::DetailFooter, "DetailFooter"}, {BandType::MasterFooter, "MasterFooter"},
    {BandType::Summary, "Summary"},           {BandType::PageFooter, "PageFooter"},
};

Report::DesignerHook &designerHook() {
  static Report::DesignerHook hook;
  return hook;
}

bool inMasterScope(BandType t) {
  return t == BandType::MasterData || t == BandType::DetailHeader || t == BandType::DetailData ||
         t == BandType::DetailFooter;
}

} // namespace

QString bandTypeName(BandType type) {
  for (const auto &n : bandTypeNames)
    if (n.type == type)
      return QLatin1String(n.name);
  return QString();
}

std::optional<BandType> bandTypeFromName(const QString &name) {
  for (const auto &n : bandTypeNames)
    if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
      return n.type;
  return std::nullopt;
}

QFont ReportMemo::font() const {
  QFont f(fontFamily);
  f.setPointSizeF(fontSize > 0 ? fontSize : 10);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  return f;
}

ReportMemo *ReportBand::addMemo(const QString &name, const QRectF &rect, const QString &text) {
  auto m = std::make_unique<ReportMemo>();
  m->name = name;
  m->rect = rect;
  m->text = text;
  return insertMemo(std::move(m));
}

ReportMemo *ReportBand::insertMemo(std::unique_ptr<ReportMemo> memo) {
  m_memos.push_back(std::move(memo));
  return m_memos.back().get();
}

std::unique_ptr<ReportMemo> ReportBand::takeMemo(ReportMemo *memo) {
  for (auto it = m_memos.begin(); it != m_memos.end(); ++it)
    if (it->get() == memo) {
      std::unique_ptr<ReportMemo> out = std::move(*it);
      m_memos.erase(it);
      return out;
    }
  return nullptr;
}

// ------------------------------------------------------------------ Report

Report::Report(QObject *parent) : QObject(parent) {}

const QStringList &Report::templateFileNames() {
  static const QStringList names = {
      QStringLiteral("xsbb.chm"),   QStringLiteral("xsthbb.chm"), QStringLiteral("cgbb.chm"),
      QStringLiteral("cgthbb.chm"), QStringLiteral("kcck.chm"),   QStringLiteral("splr.chm"),
      QStringLiteral("splrcb.chm"), QStringLiteral("XSDJ.chm"),   QStringLiteral("XSTHDJ.chm"),
      QStringLiteral("CGDJ.chm"),   QStringLiteral("CGTHDJ.chm"), QStringLiteral("KHQK.chm"),
      QStringLiteral("GHSQK.chm"),  QStringLiteral("KHLR.chm"),   QStringLiteral("YGLR.chm")};
  return names;
}

Report::~Report() = default;

void Report::clear() {
  m_bands.clear();
  m_page = PageSetup();
  m_pages.clear();
  m_prepared = false;
}

ReportBand *Report::addBand(BandType type, const QString &name) {
  QString n = name;
  if (n.isEmpty())
    for (int i = 1; n.isEmpty() || findBand(n); ++i)
      n = bandTypeName(type) + QString::number(i);
  m_bands.push_back(std::make_unique<ReportBand>(type, n));
  return m_bands.back().get();
}

void Report::removeBand(ReportBand *band) {
  std::erase_if(m_bands, [band](const std::unique_ptr<ReportBand> &b) { return b.get() == band; });
}

void Report::moveBand(ReportBand *band, int index) {
  auto it = std::find_if(m_bands.begin(), m_bands.end(),
                         [band](const std::unique_ptr<ReportBand> &b) { return b.get() == band; });
  if (it == m_bands.end())
    return;
  std::unique_ptr<ReportBand> owned = std::move(*it);
  m_bands.erase(it);
  index = std::clamp(index, 0, int(m_bands.size()));
  m_bands.insert(m_bands.begin() + index, std::move(owned));
}

ReportBand *Report::findBand(const QString &name) const {
  for (const auto &b : m_bands)
    if (b->name().compare(name, Qt::CaseInsensitive) == 0)
      return b.get();
  return nullptr;
}

ReportMemo *Report::findMemo(const QString &name) const {
  for (const auto &b : m_bands)
    for (const auto &m : b->memos())
      if (m->name.compare(name, Qt::CaseInsensitive) == 0)
        return m.get();
  return nullptr;
}

ReportBand *Report::bandOf(const ReportMemo *memo) const {
  for (const auto &b : m_bands)
    for (const auto &m : b->memos())
      if (m.get() == memo)
        return b.get();
  return nullptr;
}

bool Report::setMemoText(const QString &name, const QString &text) {
  ReportMemo *m = findMemo(name);
  if (!m)
    return false;
  m->text = text;
  return true;
}

bool Report::setMemoData(const QString &name, const QString &text) {
  return setMemoText(name, report::literalText(text));
}

QString Report::memoText(const QString &name) const {
  const ReportMemo *m = findMemo(name);
  return m ? m->text : QString();
}

ReportDataLink *Report::addDataLink(const QString &name) {
  if (ReportDataLink *l = dataLink(name))
    return l;
  m_links.push_back(std::make_unique<ReportDataLink>(name));
  return m_links.back().get();
}

ReportDataLink *Report::dataLink(const QString &name) const {
  for (const auto &l : m_links)
    if (l->name().compare(name, Qt::CaseInsensitive) == 0)
      return l.get();
  return nullptr;
}

QList<ReportDataLink *> Report::dataLinks() const {
  QList<ReportDataLink *> out;
  for (const auto &l : m_links)
    out << l.get();
  return out;
}

QString Report::documentTitle() const {
  return m_fileName.isEmpty() ? QStringLiteral("报表") : QFileInfo(m_fileName).completeBaseName();
}

void Report::setDesignerHook(DesignerHook hook) { designerHook() = std::move(hook); }

bool Report::canDesign() const { return bool(designerHook()); }

void Report::design(QWidget *parent) {
  if (designerHook())
    designerHook()(*this, parent);
}

bool Report::print(QPrinter *printer) {
  if (!m_prepared)
    prepare();
  return printPages(printer, m_pages, [this] { emit beforePrint(); });
}

// ---------------------------------------------------------------- preparing

class Report::Preparer : public report::EvalContext {
public:
  explicit Preparer(Report &r) : m_r(r) {}

  void run();

  QVariant field(const QString &link, const QString &field) override;
  QVariant variable(const QString &name) override;
  QVariant aggregate(const QString &function, const report::Expression *argument, const QString &band) override;

private:
  struct Placement {
    const ReportBand *band;
    double top;
    int masterRow;
    int detailRow;
  };
  struct PagePlan {
    QList<Placement> items;
    int startMasterRow = -1;
  };

  const ReportBand *first(BandType t) const {
    for (const auto &b : m_r.m_bands)
      if (b->type() == t)
        return b.get();
    return nullptr;
  }
  ReportDataLink *linkOf(const ReportBand *band) const;
  int masterCount() const { return m_master ? (m_masterLink ? m_masterLink->rowCount() : 1) : 0; }
  int detailCountForCurrent() const { return m_detail ? (m_detailLink ? m_detailLink->rowCount() : 1) : 0; }
  void setRows(int masterRow, int detailRow);
  void plan();
  void placeBand(PreparedPage &page, const ReportBand *band, double top);

  Report &m_r;
  const ReportBand *m_master = nullptr;
  const ReportBand *m_detail = nullptr;
  ReportDataLink *m_masterLink = nullptr;
  ReportDataLink *m_detailLink = nullptr;
  QList<PagePlan> m_plans;

  // While texts are evaluated.
  const ReportBand *m_band = nullptr;
  int m_pageIndex = 0;
  int m_masterRow = -1;
  int m_detailRow = -1;
};

ReportDataLink *Report::Preparer::linkOf(const ReportBand *band) const {
  if (!band || band->dataLink().isEmpty())
    return nullptr;
  ReportDataLink *l = m_r.dataLink(band->dataLink());
  if (!l)
    throw Error(QStringLiteral("报表数据带 %1 的数据连接 %2 不存在").arg(band->name(), band->dataLink()));
  return l;
}

void Report::Preparer::setRows(int masterRow, int detailRow) {
  if (m_masterLink && masterRow >= 0)
    m_masterLink->setCurrentRow(masterRow);
  if (m_detailLink && detailRow >= 0)
    m_detailLink->setCurrentRow(detailRow);
}

void Report::Preparer::plan() {
  const QRectF area = m_r.m_page.printableRect();
  const ReportBand *pageFooter = first(BandType::PageFooter);
  const double bottom = area.bottom() - (pageFooter ? pageFooter->height() : 0);
  const ReportBand *title = first(BandType::ReportTitle);
  const ReportBand *pageHeader = first(BandType::PageHeader);
  const ReportBand *columnHeader = first(BandType::ColumnHeader);

  double y = 0;
  bool bodyOnPage = false;
  auto place = [&](const ReportBand *b, int m, int d) {
    m_plans.last().items.append({b, y, m, d});
    y += b->height();
  };
  auto startPage = [&](int masterRow) {
    m_plans.append(PagePlan());
    m_plans.last().startMasterRow = masterRow;
    y = area.top();
    bodyOnPage = false;
    if (m_plans.size() == 1 && title)
      place(title, masterRow, -1);
    if (pageHeader)
      place(pageHeader, masterRow, -1);
    if (columnHeader)
      place(columnHeader, masterRow, -1);
  };
  auto put = [&](const ReportBand *b, int m, int d) {
    // A band taller than a whole page goes on a page of its own rather than
    // starting pages for ever.
    if (y + b->height() > bottom + 1e-6 && bodyOnPage)
      startPage(m);
    place(b, m, d);
    bodyOnPage = true;
  };

  const int masters = masterCount();
  startPage(masters > 0 ? 0 : -1);
  for (int m = 0; m < masters; ++m) {
    setRows(m, -1);
    put(m_master, m, -1);
    const int details = detailCountForCurrent();
    if (details == 0)
      continue;
    if (const ReportBand *h = first(BandType::DetailHeader))
      put(h, m, -1);
    for (int d = 0; d < details; ++d)
      put(m_detail, m, d);
    if (const ReportBand *f = first(BandType::DetailFooter))
      put(f, m, -1);
  }
  const int last = masters - 1;
  if (const ReportBand *f = first(BandType::MasterFooter))
    put(f, last, -1);
  if (const ReportBand *s = first(BandType::Summary))
    put(s, last, -1);
}

void Report::Preparer::placeBand(PreparedPage &page, const ReportBand *band, double top) {
  const double left = m_r.m_page.margins.left();
  m_band = band;
  for (const auto &m : band->memos()) {
    if (!m->visible)
      continue;
    PlacedText t;
    t.objectName = m->name;
    t.bandName = band->name();
    t.rect = m->rect.translated(left, top);
    t.text = report::expandMemoText(m->text, *this, m->displayFormat);
    t.text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.font = m->font();
    t.alignment = m->alignment;
    t.wordWrap = m->wordWrap;
    t.frame = m->frame;
    t.frameWidth = m->frameWidth;
    page.texts.append(t);
  }
}

void Report::Preparer::run() {
  for (const auto &l : m_r.m_links)
    l->refresh();
  m_master = first(BandType::MasterData);
  m_detail = first(BandType::DetailData);
  m_masterLink = linkOf(m_master);
  m_detailLink = linkOf(m_detail);
  plan();

  const QRectF area = m_r.m_page.printableRect();
  const ReportBand *pageFooter = first(BandType::PageFooter);
  QList<PreparedPage> pages;
  for (int i = 0; i < m_plans.size(); ++i) {
    const PagePlan &plan = m_plans[i];
    m_pageIndex = i;
    PreparedPage page;
    page.number = i + 1;
    page.size = m_r.m_page.size();
    setRows(plan.startMasterRow, -1);
    emit m_r.beginPage(page.number);
    for (const Placement &p : plan.items) {
      setRows(p.masterRow, p.detailRow);
      m_masterRow = p.masterRow;
      m_detailRow = p.detailRow;
      placeBand(page, p.band, p.top);
    }
    if (pageFooter) {
      m_detailRow = -1;
      placeBand(page, pageFooter, area.bottom() - pageFooter->height());
    }
    pages.append(page);
  }
  m_r.m_pages = pages;
  m_r.m_prepared = true;
}

QVariant Report::Preparer::field(const QString &link, const QString &field) {
  const ReportDataLink *l = m_r.dataLink(link);
  if (!l)
    throw Error(QStringLiteral("数据连接 %1 不存在").arg(link));
  if (!l->hasField(field))
    throw Error(QStringLiteral("数据连接 %1 没有字段 %2").arg(link, field));
  return l->value(field);
}

QVariant Report::Preparer::variable(const QString &name) {
  const QString n = name.toUpper();
  if (n == QLatin1String("PAGE#") || n == QLatin1String("PAGE"))
    return m_pageIndex + 1;
  if (n == QLatin1String("TOTALPAGES#") || n == QLatin1String("TOTALPAGES"))
    return int(m_plans.size());
  if (n == QLatin1String("DATE"))
    return QDate::currentDate();
  if (n == QLatin1String("TIME"))
    return QTime::currentTime();
  if (n == QLatin1String("LINE#")) {
    const bool detail = m_band && m_band->type() == BandType::DetailData;
    return (detail ? m_detailRow : m_masterRow) + 1;
  }
  throw Error(QStringLiteral("未知的变量 %1").arg(name));
}

QVariant Report::Preparer::aggregate(const QString &function, const report::Expression *argument,
                                     const QString &bandName) {
  const BandType here = m_band ? m_band->type() : BandType::Summary;
  const ReportBand *target = nullptr;
  if (!bandName.isEmpty()) {
    target = m_r.findBand(bandName);
    if (!target || (target->type() != BandType::MasterData && target->type() != BandType::DetailData))
      throw Error(QStringLiteral("数据带 %1 不存在").arg(bandName));
  } else {
    const bool detailSide =
        here == BandType::DetailHeader || here == BandType::DetailData || here == BandType::DetailFooter;
    target = detailSide && m_detail ? m_detail : m_master;
  }
  if (!target)
    return function == QLatin1String("COUNT") ? QVariant(0) : QVariant(0.0);
  // Only the first band of each kind is laid out.
  if (target != m_master && target != m_detail)
    return function == QLatin1String("COUNT") ? QVariant(0) : QVariant(0.0);

  QList<QPair<int, int>> rows;
  if (here == BandType::PageHeader || here == BandType::PageFooter) {
    for (const Placement &p : m_plans[m_pageIndex].items)
      if (p.band == target)
        rows.append({p.masterRow, p.detailRow});
  } else if (target == m_detail && inMasterScope(here) && m_masterRow >= 0) {
    setRows(m_masterRow, -1);
    for (int d = 0, n = detailCountForCurrent(); d < n; ++d)
      rows.append({m_masterRow, d});
  } else {
    for (int m = 0, n = masterCount(); m < n; ++m) {
      if (target == m_master) {
        rows.append({m, -1});
        continue;
      }
      setRows(m, -1);
      for (int d = 0, k = detailCountForCurrent(); d < k; ++d)
        rows.append({m, d});
    }
  }

  const int savedMaster = m_masterLink ? m_masterLink->currentRow() : -1;
  const int savedDetail = m_detailLink ? m_detailLink->currentRow() : -1;
  double sum = 0;
  if (argument)
    for (const auto &[m, d] : rows) {
      setRows(m, d);
      sum += report::toNumber(argument->evaluate(*this));
    }
  setRows(savedMaster, -1);
  setRows(-1, savedDetail);
  if (function == QLatin1String("COUNT"))
    return int(rows.size());
  return sum;
}

void Report::prepare() {
  Preparer p(*this);
  p.run();
}
