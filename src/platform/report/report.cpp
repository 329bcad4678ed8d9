#include "platform/report/report.h"

#include "platform/errors.h"
#include "platform/report/expression.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QHash>
#include <QPointer>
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

// Texts are measured only where fonts exist: without a GUI application
// nothing can print either, and the pages keep their designed layout.
bool canMeasure() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

// The page header and footer keep their designed heights: the page is laid
// out around them before their texts are known.
bool stretches(const ReportBand *band) {
  return band->type() != BandType::PageHeader && band->type() != BandType::PageFooter;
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
  forgetPages();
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

// ---------------------------------------------------------------- preparing

// Paginates a report, then lays each page out when it is asked for. It
// works on its own copy of the template and page set-up, so that the pages
// stay as they were prepared whatever changes the template later (the
// designer opened from a preview); the links are the report's.
class Report::Preparer : public report::EvalContext, public PageSource {
public:
  explicit Preparer(Report &r);

  // Paginates; progress(done, total) is called as the rows go by.
  void run(const std::function<void(qint64, qint64)> &progress);
  int pageCount() const override { return int(m_plans.size()); }
  PreparedPage page(int index) override;

  QVariant field(const QString &link, const QString &field) override;
  QVariant variable(const QString &name) override;
  QVariant aggregate(const report::Expression &call) override;

private:
  struct Placement {
    const ReportBand *band;
    double top;
    double height; // the designed height, or more where texts wrap to more lines
    int masterRow;
    int detailRow;
  };
  // A memo as it prints in one band: the texts and the room they take.
  struct MemoPlace {
    const ReportMemo *memo;
    QString text;
    QRectF rect; // millimetres from the band's top-left corner
    QFont font;
  };
  struct PagePlan {
    QList<Placement> items;
    int startMasterRow = -1;
    // The template's memo texts and the views of the links no data band
    // walks as the page's start event left them (shared with the page
    // before while they stay the same).
    QStringList memoTexts;
    QList<ReportDataLink::View> views;
  };

  const ReportBand *first(BandType t) const {
    for (const auto &b : m_bands)
      if (b->type() == t)
        return b.get();
    return nullptr;
  }
  const ReportBand *findBand(const QString &name) const {
    for (const auto &b : m_bands)
      if (b->name().compare(name, Qt::CaseInsensitive) == 0)
        return b.get();
    return nullptr;
  }
  // Emits the page's start event and keeps what it left.
  void startEvent(int masterRow);
  // Puts back what the page's start event left.
  void restoreStart(const PagePlan &plan);
  ReportDataLink *linkOf(const ReportBand *band) const;
  int masterCount() const { return m_master ? (m_masterLink ? m_masterLink->rowCount() : 1) : 0; }
  int detailCountForCurrent() const { return m_detail ? (m_detailLink ? m_detailLink->rowCount() : 1) : 0; }
  void setRows(int masterRow, int detailRow);
  void plan();
  // The band's visible memos with their texts on the current rows, laid
  // out; returns the band's height. Bands other than the page header and
  // footer stretch, up to room, so that every text shows whole; a text that
  // still does not fit gets a smaller font.
  double layOut(const ReportBand *band, double room, QList<MemoPlace> &memos);
  // The height of band on these rows (the rows are left as they were).
  double heightOn(const ReportBand *band, int masterRow, int detailRow, double room);
  // The size of a memo's text as it prints in a box of width (wrapped
  // when the memo wraps), remembered: lists repeat their texts.
  QSizeF textSize(const MemoPlace &p, double width);
  // fontToFit() of a memo's text in its box, remembered as textSize() is.
  QFont fittingFont(const MemoPlace &p);
  // Counts a key about to be remembered by textSize() or fittingFont();
  // when the memory for keys is spent, both forget what they hold.
  void remember(const QString &key);
  void placeBand(PreparedPage &page, const Placement &p);

  Report &m_r;
  QPointer<Report> m_alive;
  PageSetup m_page;
  std::vector<std::unique_ptr<ReportBand>> m_bands; // the template as prepared
  QList<ReportMemo *> m_memos;                      // its memos in order
  QList<ReportMemo *> m_liveMemos;                  // the report's, while run() lasts
  QStringList m_textsNow;                           // the memo texts m_memos hold
  QList<ReportDataLink *> m_otherLinks;             // links no data band walks
  const ReportBand *m_master = nullptr;
  const ReportBand *m_detail = nullptr;
  ReportDataLink *m_masterLink = nullptr;
  ReportDataLink *m_detailLink = nullptr;
  QList<PagePlan> m_plans;
  QHash<QString, std::shared_ptr<TextMetrics>> m_metrics; // by QFont::key()
  QHash<QString, QSizeF> m_sizes;
  QHash<QString, double> m_fittingSizes; // points
  qsizetype m_remembered = 0; // characters of the keys of both
  // Sums and counts already worked out, by the call's text and scope, while
  // the links stay as they were (linksState()).
  QHash<QString, QVariant> m_aggregates;
  QList<qint64> m_aggregatesState;
  QList<qint64> linksState() const;

  std::function<void(qint64, qint64)> m_progress; // while run() lasts

  // While texts are evaluated.
  const ReportBand *m_band = nullptr;
  int m_pageIndex = 0;
  int m_masterRow = -1;
  int m_detailRow = -1;
};

Report::Preparer::Preparer(Report &r) : m_r(r), m_alive(&r), m_page(r.m_page) {
  for (const auto &b : r.m_bands) {
    auto copy = std::make_unique<ReportBand>(b->type(), b->name());
    copy->setHeight(b->height());
    copy->setDataLink(b->dataLink());
    for (const auto &m : b->memos()) {
      m_liveMemos << m.get();
      m_memos << copy->insertMemo(std::make_unique<ReportMemo>(*m));
    }
    m_bands.push_back(std::move(copy));
  }
}

void Report::Preparer::startEvent(int masterRow) {
  setRows(masterRow, -1);
  emit m_r.beginPage(m_pageIndex + 1);
  PagePlan &plan = m_plans[m_pageIndex];
  const PagePlan *before = m_pageIndex > 0 ? &m_plans[m_pageIndex - 1] : nullptr;
  bool changed = !before;
  for (int i = 0; i < m_memos.size(); ++i)
    if (m_memos[i]->text != m_liveMemos[i]->text) {
      m_memos[i]->text = m_liveMemos[i]->text;
      changed = true;
    }
  if (changed) {
    m_textsNow.clear();
    for (const ReportMemo *m : m_memos)
      m_textsNow << m->text;
  }
  plan.memoTexts = m_textsNow;
  bool moved = !before;
  for (int i = 0; i < m_otherLinks.size() && !moved; ++i)
    moved = m_otherLinks[i]->version() != before->views[i].version ||
            m_otherLinks[i]->currentRow() != before->views[i].current;
  if (!moved) {
    plan.views = before->views;
    return;
  }
  for (const ReportDataLink *l : m_otherLinks)
    plan.views << l->view();
}

void Report::Preparer::restoreStart(const PagePlan &plan) {
  if (!m_textsNow.isSharedWith(plan.memoTexts)) {
    for (int i = 0; i < m_memos.size(); ++i)
      m_memos[i]->text = plan.memoTexts.value(i);
    m_textsNow = plan.memoTexts;
  }
  for (int i = 0; i < m_otherLinks.size() && i < plan.views.size(); ++i) {
    const ReportDataLink::View &v = plan.views[i];
    if (m_otherLinks[i]->version() != v.version || m_otherLinks[i]->currentRow() != v.current)
      m_otherLinks[i]->setView(v);
  }
}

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
  const QRectF area = m_page.printableRect();
  const ReportBand *pageFooter = first(BandType::PageFooter);
  const double bottom = area.bottom() - (pageFooter ? pageFooter->height() : 0);
  const ReportBand *title = first(BandType::ReportTitle);
  const ReportBand *pageHeader = first(BandType::PageHeader);
  const ReportBand *columnHeader = first(BandType::ColumnHeader);

  double y = 0;
  bool bodyOnPage = false;
  double bodyRoom = bottom - area.top(); // below the headers of a page without the title
  auto place = [&](const ReportBand *b, int m, int d, double h) {
    m_plans.last().items.append({b, y, h, m, d});
    y += h;
  };
  auto startPage = [&](int masterRow) {
    m_plans.append(PagePlan());
    m_plans.last().startMasterRow = masterRow;
    m_pageIndex = int(m_plans.size()) - 1;
    startEvent(masterRow);
    y = area.top();
    bodyOnPage = false;
    double titleHeight = 0;
    for (const ReportBand *b : {m_plans.size() == 1 ? title : nullptr, pageHeader, columnHeader}) {
      if (!b)
        continue;
      const double h = heightOn(b, masterRow, -1, bottom - y);
      if (b == title)
        titleHeight = h;
      place(b, masterRow, -1, h);
    }
    bodyRoom = std::max(1.0, bottom - y + titleHeight);
  };
  auto put = [&](const ReportBand *b, int m, int d) {
    LongWork::tick(); // the details of one master row may be many
    const double h = heightOn(b, m, d, bodyRoom);
    // A band taller than a whole page goes on a page of its own rather than
    // starting pages for ever.
    if (y + h > bottom + 1e-6 && bodyOnPage)
      startPage(m);
    place(b, m, d, h);
    bodyOnPage = true;
  };

  const int masters = masterCount();
  startPage(masters > 0 ? 0 : -1);
  for (int m = 0; m < masters; ++m) {
    if (m_progress)
      m_progress(m, masters);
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
  if (m_progress)
    m_progress(masters, masters);
  const int last = masters - 1;
  if (const ReportBand *f = first(BandType::MasterFooter))
    put(f, last, -1);
  if (const ReportBand *s = first(BandType::Summary))
    put(s, last, -1);
}

void Report::Preparer::remember(const QString &key) {
  // Keys hold whole texts: the memory they take is bounded, not their count.
  constexpr qsizetype most = 4'000'000; // characters
  m_remembered += key.size();
  if (m_remembered <= most)
    return;
  m_sizes.clear();
  m_fittingSizes.clear();
  m_remembered = key.size();
}

QSizeF Report::Preparer::textSize(const MemoPlace &p, double width) {
  const QString fontKey = p.font.key();
  const double wrapWidth = p.memo->wordWrap ? width : 0;
  const QString key = fontKey + QChar(0x1f) + QString::number(wrapWidth) + QChar(0x1f) + p.text;
  if (auto it = m_sizes.constFind(key); it != m_sizes.constEnd())
    return *it;
  std::shared_ptr<TextMetrics> &m = m_metrics[fontKey];
  if (!m)
    m = std::make_shared<TextMetrics>(p.font);
  remember(key);
  return *m_sizes.insert(key, m->size(p.text, wrapWidth));
}

QFont Report::Preparer::fittingFont(const MemoPlace &p) {
  const QString key = p.font.key() + QChar(0x1f) + QString::number(p.rect.width()) + QChar(0x1f) +
                      QString::number(p.rect.height()) + QChar(0x1f) + QString::number(int(p.memo->wordWrap)) +
                      QChar(0x1f) + p.text;
  QFont f = p.font;
  if (auto it = m_fittingSizes.constFind(key); it != m_fittingSizes.constEnd()) {
    f.setPointSizeF(*it);
    return f;
  }
  f = fontToFit(p.text, p.font, p.rect.size(), p.memo->wordWrap);
  remember(key);
  m_fittingSizes.insert(key, f.pointSizeF());
  return f;
}

double Report::Preparer::layOut(const ReportBand *band, double room, QList<MemoPlace> &memos) {
  m_band = band;
  memos.clear();
  for (const auto &m : band->memos()) {
    if (!m->visible)
      continue;
    QString text = report::expandMemoText(m->text, *this, m->displayFormat);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    memos.append({m.get(), text, m->rect, m->font()});
  }
  double height = band->height();
  if (!canMeasure())
    return height;
  if (stretches(band)) {
    // The height each wrapping text needs, no more than the band may grow.
    const double allowance = std::max(0.0, room - band->height());
    QList<double> need;
    double designedBottom = 0;
    for (const MemoPlace &p : memos) {
      const double h = p.memo->wordWrap && !p.text.isEmpty() ? textSize(p, p.rect.width()).height() : 0.0;
      need << std::min(h, p.rect.height() + allowance);
      designedBottom = std::max(designedBottom, p.rect.bottom());
    }
    // The box that lacks most grows; boxes beside it grow with it, so that
    // a row of framed cells stays one row, and boxes below it move down.
    // One box is settled each round.
    for (int round = 0; round < memos.size(); ++round) {
      int worst = -1;
      double lack = 0.01;
      for (int i = 0; i < memos.size(); ++i)
        if (need[i] - memos[i].rect.height() > lack) {
          lack = need[i] - memos[i].rect.height();
          worst = i;
        }
      if (worst < 0)
        break;
      const QRectF grown = memos[worst].rect;
      for (MemoPlace &p : memos) {
        if (p.rect.bottom() <= grown.top() + 1e-6)
          continue;
        if (p.rect.top() >= grown.bottom() - 1e-6)
          p.rect.translate(0, lack);
        else
          p.rect.setHeight(p.rect.height() + lack);
      }
    }
    double bottom = 0;
    for (const MemoPlace &p : memos)
      bottom = std::max(bottom, p.rect.bottom());
    height += std::max(0.0, bottom - designedBottom);
    if (height > room) { // lines of boxes that all grew
      height = std::max(room, band->height());
      for (MemoPlace &p : memos)
        p.rect.setBottom(std::max(p.rect.top(), std::min(p.rect.bottom(), height)));
    }
  }
  // What still does not fit (a page header or footer, a text taller than a
  // page, a word wider than its box) prints smaller rather than cut.
  for (MemoPlace &p : memos)
    if (!p.text.isEmpty() && !sizeFits(textSize(p, p.rect.width()), p.rect.size()))
      p.font = fittingFont(p);
  return height;
}

double Report::Preparer::heightOn(const ReportBand *band, int masterRow, int detailRow, double room) {
  if (!stretches(band) || !canMeasure())
    return band->height();
  const int savedMaster = m_masterLink ? m_masterLink->currentRow() : -1;
  const int savedDetail = m_detailLink ? m_detailLink->currentRow() : -1;
  setRows(masterRow, detailRow);
  m_masterRow = masterRow;
  m_detailRow = detailRow;
  QList<MemoPlace> memos;
  const double h = layOut(band, room, memos);
  setRows(savedMaster, -1);
  setRows(-1, savedDetail);
  return h;
}

void Report::Preparer::placeBand(PreparedPage &page, const Placement &where) {
  const double left = m_page.margins.left();
  QList<MemoPlace> memos;
  layOut(where.band, where.height, memos);
  for (const MemoPlace &p : memos) {
    const ReportMemo *m = p.memo;
    PlacedText t;
    t.objectName = m->name;
    t.bandName = where.band->name();
    t.rect = p.rect.translated(left, where.top);
    t.text = p.text;
    t.font = p.font;
    t.alignment = m->alignment;
    t.wordWrap = m->wordWrap;
    t.frame = m->frame;
    t.frameWidth = m->frameWidth;
    t.field = report::shownField(m->text);
    page.texts.append(t);
  }
}

void Report::Preparer::run(const std::function<void(qint64, qint64)> &progress) {
  m_progress = progress;
  for (const auto &l : m_r.m_links)
    l->refresh();
  m_master = first(BandType::MasterData);
  m_detail = first(BandType::DetailData);
  m_masterLink = linkOf(m_master);
  m_detailLink = linkOf(m_detail);
  for (const auto &l : m_r.m_links)
    if (l.get() != m_masterLink && l.get() != m_detailLink)
      m_otherLinks << l.get();
  plan();
  m_liveMemos.clear();
  m_progress = nullptr;
  // The pages are laid out one at a time from here: what the measures
  // remembered is let go, pages build it again as far as they need it.
  m_sizes.clear();
  m_fittingSizes.clear();
  m_remembered = 0;
}

PreparedPage Report::Preparer::page(int index) {
  if (!m_alive)
    throw Error(QStringLiteral("报表已关闭，无法排出它的页"));
  PreparedPage page;
  if (index < 0 || index >= m_plans.size())
    return page;
  const PagePlan &plan = m_plans[index];
  restoreStart(plan);
  m_pageIndex = index;
  page.number = index + 1;
  page.size = m_page.size();
  setRows(plan.startMasterRow, -1);
  for (const Placement &p : plan.items) {
    setRows(p.masterRow, p.detailRow);
    m_masterRow = p.masterRow;
    m_detailRow = p.detailRow;
    placeBand(page, p);
  }
  if (const ReportBand *pageFooter = first(BandType::PageFooter)) {
    m_detailRow = -1;
    const double top = m_page.printableRect().bottom() - pageFooter->height();
    placeBand(page, {pageFooter, top, pageFooter->height(), -1, -1});
  }
  return page;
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

// What the links show: their versions, and the current rows of the links
// no data band walks (an expression may read them).
QList<qint64> Report::Preparer::linksState() const {
  QList<qint64> state;
  for (const auto &l : m_r.m_links) {
    state << qint64(l->version());
    if (l.get() != m_masterLink && l.get() != m_detailLink)
      state << l->currentRow();
  }
  return state;
}

QVariant Report::Preparer::aggregate(const report::Expression &call) {
  const QString &function = call.name();
  const report::Expression *argument = call.aggregateArgument();
  const QString &bandName = call.aggregateBand();
  const BandType here = m_band ? m_band->type() : BandType::Summary;
  const ReportBand *target = nullptr;
  if (!bandName.isEmpty()) {
    target = findBand(bandName);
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

  const bool pageScope = here == BandType::PageHeader || here == BandType::PageFooter;
  const bool masterScope = !pageScope && target == m_detail && inMasterScope(here) && m_masterRow >= 0;
  // The same call in the same scope gives the same value while the links
  // stay as they were: worked out once, not again for every row that
  // prints it (a sum over every row in a master band would make preparing
  // take the square of the rows). A sum of a variable (the page, the line)
  // is worked out every time.
  QString key;
  if (!argument || !argument->readsVariables()) {
    const QList<qint64> state = linksState();
    if (state != m_aggregatesState) {
      m_aggregates.clear();
      m_aggregatesState = state;
    }
    key = function + QChar(0x1f) + call.aggregateSource() + QChar(0x1f) + target->name() + QChar(0x1f) +
          (pageScope ? QStringLiteral("p%1").arg(m_pageIndex)
                     : masterScope ? QStringLiteral("m%1").arg(m_masterRow) : QStringLiteral("all"));
    if (auto it = m_aggregates.constFind(key); it != m_aggregates.constEnd())
      return *it;
  }

  QList<QPair<int, int>> rows;
  if (pageScope) {
    for (const Placement &p : m_plans[m_pageIndex].items)
      if (p.band == target)
        rows.append({p.masterRow, p.detailRow});
  } else if (masterScope) {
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
      LongWork::tick();
    }
  setRows(savedMaster, -1);
  setRows(-1, savedDetail);
  const QVariant result = function == QLatin1String("COUNT") ? QVariant(int(rows.size())) : QVariant(sum);
  if (!key.isNull())
    m_aggregates.insert(key, result);
  return result;
}

void Report::prepare() {
  auto pages = std::make_shared<Preparer>(*this);
  pages->run([this](qint64 done, qint64 total) { layoutProgress(done, total); });
  // The page footer is first worked out on a page: the first page is laid
  // out now, so that its errors show before any window.
  if (pages->pageCount() > 0)
    pages->page(0);
  setPages(std::move(pages));
}
