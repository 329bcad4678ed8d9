#include "platform/report/prepared.h"
#include "platform/longwork.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/safefile.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;
// Room between a frame and its text.
constexpr double padX = 0.5, padY = 0.3;

int textFlags(const PlacedText &t) {
  int flags = int(t.alignment);
  if (t.wordWrap)
    flags |= Qt::TextWordWrap;
  return flags;
}

// Paints a text in box (device pixels, the room around the text left out)
// never cut: in its own font where it fits, else in a smaller one. The
// layout measured it at a fixed resolution; a device's own metrics (glyphs
// rounded to its pixels) may make it a little wider or taller, and what the
// room around the box cannot take shrinks. Nothing is clipped at the box.
void paintWhole(QPainter &painter, const QRectF &box, const QSizeF &room, int flags, const PlacedText &t) {
  constexpr double smallest = 4;
  QFont font = t.font;
  auto fits = [&](double size) {
    font.setPointSizeF(size);
    painter.setFont(font);
    const QRectF need = painter.boundingRect(box, flags, t.text);
    return need.width() <= box.width() + room.width() && need.height() <= box.height() + room.height();
  };
  const double size = t.font.pointSizeF();
  if (!fits(size)) {
    // The largest size that fits, to a tenth of a point.
    double lo = std::min(smallest, size), hi = size;
    if (fits(lo)) {
      while (hi - lo > 0.1) {
        const double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
      }
      fits(lo);
    } else if (flags & Qt::TextWordWrap) {
      // A word wider than its box even so breaks where it must.
      flags = (flags & ~Qt::TextWordWrap) | Qt::TextWrapAnywhere;
    }
  }
  painter.drawText(box, flags | Qt::TextDontClip, t.text);
}

// The heap a long document's pages took, given back to the system once the
// preview closed: glibc keeps freed memory of many small blocks otherwise.
void releaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

PrintableDocument::PreviewHook &previewHook() {
  static PrintableDocument::PreviewHook hook;
  return hook;
}

// The plain preview used until the program installs its preview window:
// every page as an image, a print button and a close button.
void plainPreview(PrintableDocument &doc, QWidget *parent) {
  QDialog dlg(parent);
  dlg.setWindowTitle(doc.documentTitle());
  auto *layout = new QVBoxLayout(&dlg);
  auto *scroll = new QScrollArea(&dlg);
  auto *pages = new QWidget;
  auto *pagesLayout = new QVBoxLayout(pages);
  // The pages shown are the pages printed, whatever prepares the document next.
  const PageSourcePtr shown = doc.pages();
  for (int i = 0; i < shown->pageCount(); ++i) {
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(renderPreparedPage(shown->page(i), 96)));
    pagesLayout->addWidget(label);
  }
  scroll->setWidget(pages);
  layout->addWidget(scroll);
  auto *buttons = new QDialogButtonBox(&dlg);
  QPushButton *printButton = buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::ActionRole);
  buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(printButton, &QPushButton::clicked, &dlg, [&] {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog pd(&printer, &dlg);
    if (pd.exec() == QDialog::Accepted)
      sendGuarded(&dlg, [&] {
        if (!doc.printPrepared(&printer, shown, &dlg))
          msg::info(&dlg, QStringLiteral("打印失败：无法打开打印机或文件。"));
      });
  });
  layout->addWidget(buttons);
  dlg.resize(900, 700);
  dlg.exec();
}

} // namespace

QRectF PageSetup::printableRect() const {
  const QSizeF s = size();
  return QRectF(margins.left(), margins.top(), s.width() - margins.left() - margins.right(),
                s.height() - margins.top() - margins.bottom());
}

QPageLayout PageSetup::pageLayout() const {
  const QPageSize ps(QSizeF(paperWidth, paperHeight), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  return QPageLayout(ps, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

QStringList PreparedPage::textsOf(const QString &objectName) const {
  QStringList out;
  for (const PlacedText &t : texts)
    if (t.objectName.compare(objectName, Qt::CaseInsensitive) == 0)
      out << t.text;
  return out;
}

QString PreparedPage::text(const QString &objectName) const {
  for (const PlacedText &t : texts)
    if (t.objectName.compare(objectName, Qt::CaseInsensitive) == 0)
      return t.text;
  return QString();
}

QList<PlacedText> PreparedPage::inBand(const QString &bandName) const {
  QList<PlacedText> out;
  for (const PlacedText &t : texts)
    if (t.bandName.compare(bandName, Qt::CaseInsensitive) == 0)
      out << t;
  return out;
}

QStringList PreparedPage::allTexts() const {
  QStringList out;
  for (const PlacedText &t : texts)
    out << t.text;
  return out;
}

void paintPreparedPage(QPainter &painter, const PreparedPage &page) {
  const double dpmX = painter.device()->logicalDpiX() / mmPerInch;
  const double dpmY = painter.device()->logicalDpiY() / mmPerInch;
  auto px = [&](const QRectF &mm) {
    return QRectF(mm.left() * dpmX, mm.top() * dpmY, mm.width() * dpmX, mm.height() * dpmY);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const PlacedText &t : page.texts) {
    const QRectF r = px(t.rect);
    if (t.frame != FrameNone) {
      QPen pen(Qt::black);
      pen.setWidthF(std::max(1.0, t.frameWidth * painter.device()->logicalDpiX() / 72.0));
      painter.setPen(pen);
      if (t.frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
      if (t.frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
      if (t.frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
      if (t.frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (t.text.isEmpty())
      continue;
    painter.setPen(Qt::black);
    paintWhole(painter, px(t.rect.adjusted(padX, padY, -padX, -padY)), QSizeF(padX * dpmX, padY * dpmY),
               textFlags(t), t);
  }
  painter.restore();
}

QImage renderPreparedPage(const PreparedPage &page, double dotsPerInch) {
  const double dpm = dotsPerInch / mmPerInch;
  QImage img(qMax(1, int(std::lround(page.size.width() * dpm))), qMax(1, int(std::lround(page.size.height() * dpm))),
             QImage::Format_RGB32);
  img.setDotsPerMeterX(int(std::lround(dpm * 1000)));
  img.setDotsPerMeterY(int(std::lround(dpm * 1000)));
  img.fill(Qt::white);
  QPainter p(&img);
  paintPreparedPage(p, page);
  return img;
}

struct TextMetrics::Impl {
  explicit Impl(const QFont &f) : font(f), fm(f, &device()) {}
  static QImage &device() {
    static QImage img = [] {
      QImage i(1, 1, QImage::Format_RGB32);
      i.setDotsPerMeterX(int(std::lround(1200 / mmPerInch * 1000)));
      i.setDotsPerMeterY(int(std::lround(1200 / mmPerInch * 1000)));
      return i;
    }();
    return img;
  }
  static double dpm() { return device().logicalDpiX() / mmPerInch; }
  QFont font;
  QFontMetricsF fm;
};

TextMetrics::TextMetrics(const QFont &font) : d(std::make_unique<Impl>(font)) {}

TextMetrics::~TextMetrics() = default;

double TextMetrics::lineHeight() const { return d->fm.height() / Impl::dpm() + 2 * padY; }

QSizeF TextMetrics::size(const QString &text, double maxWidth) const {
  const double dpm = Impl::dpm();
  const QString t = text.isEmpty() ? QStringLiteral(" ") : text;
  // One line that fits needs no layout.
  if (!t.contains(QLatin1Char('\n'))) {
    const double w = d->fm.horizontalAdvance(t) / dpm + 2 * padX;
    if (maxWidth <= 0 || w <= maxWidth)
      return QSizeF(w, lineHeight());
  }
  const double wPx = maxWidth > 0 ? std::max(1.0, (maxWidth - 2 * padX) * dpm) : 1e9;
  const int flags = maxWidth > 0 ? Qt::TextWordWrap : 0;
  const QRectF r = d->fm.boundingRect(QRectF(0, 0, wPx, 1e9), flags, t);
  return QSizeF(r.width() / dpm + 2 * padX, r.height() / dpm + 2 * padY);
}

double TextMetrics::leastWidth(const QString &text) const {
  // Laid out in a box one pixel wide, every line is one part that cannot be
  // broken, and the widest of them overflows the box by what it needs.
  const QRectF r = d->fm.boundingRect(QRectF(0, 0, 1, 1e9), Qt::TextWordWrap, text);
  return r.width() / Impl::dpm() + 2 * padX;
}

QStringList TextMetrics::wrappedLines(const QString &text, double maxWidth, bool anywhere) const {
  QString t = text;
  t.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(t, d->font, &Impl::device());
  QTextOption option;
  option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
  layout.setTextOption(option);
  const double width = std::max(1.0, (maxWidth - 2 * padX) * Impl::dpm());
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    QString part = t.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
      part.chop(1);
    lines << part;
  }
  layout.endLayout();
  return lines;
}

bool sizeFits(const QSizeF &text, const QSizeF &box) {
  constexpr double slack = 0.01; // millimetres of rounding
  return text.height() <= box.height() + slack && text.width() <= box.width() + slack;
}

bool textFits(const TextMetrics &metrics, const QString &text, const QSizeF &box, bool wrap) {
  return sizeFits(metrics.size(text, wrap ? box.width() : 0), box);
}

QFont fontToFit(const QString &text, const QFont &font, const QSizeF &box, bool wrap) {
  constexpr double smallest = 4;
  QFont f = font;
  // The sizes tried are the font's less k half points, k = 1 .. steps; the
  // largest that fits is searched from an estimate (a line shrinks with the
  // font, a wrapped text's area with its square), so that a long text is
  // measured a few times, not once for every half point.
  const double size = font.pointSizeF();
  const int steps = int(std::floor((size - smallest) / 0.5 + 1e-9));
  auto fits = [&](int k) {
    f.setPointSizeF(size - 0.5 * k);
    return textFits(TextMetrics(f), text, box, wrap);
  };
  if (steps < 1) {
    f.setPointSizeF(std::min(size, smallest));
    return f;
  }
  const QSizeF now = TextMetrics(font).size(text, wrap ? box.width() : 0);
  double scale = std::min(box.width() / now.width(), box.height() / now.height());
  if (wrap)
    scale = std::min(1.0, std::sqrt(box.width() * box.height() / (std::max(now.width(), box.width()) * now.height())));
  const int guess = std::clamp(int(std::ceil((size - size * scale) / 0.5)), 1, steps);
  // The answer lies in [lo, hi], hi fits; found by galloping from the
  // guess, then halving.
  int lo = 1, hi = steps;
  if (fits(guess)) {
    hi = guess;
    for (int step = 1; hi - step >= lo; step *= 2) {
      if (!fits(hi - step)) {
        lo = hi - step + 1;
        break;
      }
      hi -= step;
    }
  } else {
    lo = guess + 1;
    for (int step = 1;; step *= 2) {
      const int k = std::min(steps, guess + step);
      if (fits(k)) {
        hi = k;
        break;
      }
      lo = k + 1;
      if (k == steps) {
        f.setPointSizeF(smallest);
        return f;
      }
    }
  }
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (fits(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  f.setPointSizeF(size - 0.5 * hi);
  return f;
}

bool PrintableDocument::printToPdf(const QString &path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  return print(&printer);
}

bool PrintableDocument::print(QPrinter *printer) {
  if (!m_prepared && !prepareLong(nullptr))
    throw Cancelled{};
  return printPrepared(printer, m_pages);
}

PageSourcePtr PrintableDocument::pages() const { return m_pages ? m_pages : std::make_shared<PageList>(); }

const QList<PreparedPage> &PrintableDocument::preparedPages() const {
  if (!m_allPages) {
    QList<PreparedPage> all;
    if (m_pages)
      for (int i = 0, n = m_pages->pageCount(); i < n; ++i)
        all << m_pages->page(i);
    m_allPages = std::move(all);
  }
  return *m_allPages;
}

void PrintableDocument::setPages(PageSourcePtr pages) {
  m_pages = std::move(pages);
  m_allPages.reset();
  m_prepared = true;
}

void PrintableDocument::forgetPages() {
  m_pages.reset();
  m_allPages.reset();
  m_prepared = false;
}

namespace {

// One step of work under its run: the wait box shows once the work has run
// a while and the windows repaint now and then (LongWork); a cancel the
// user asked for there stops the work here.
void pacedStep(const LongWork::Run &work, qint64 done, qint64 total) {
  work.progress(done, total);
  if (work.cancelled())
    throw PrintableDocument::Cancelled{};
}

// A print to a file is a PDF written through the safe writer, so that every
// write is checked (Qt's own PDF printer does not check its writes: on a full
// disk it ends "well" with a broken file). The writer takes what the print
// dialog chose: paper, resolution, title, creator, PDF version.
std::unique_ptr<QPdfWriter> pdfWriterFor(const QPrinter &printer, QIODevice *device) {
  auto pdf = std::make_unique<QPdfWriter>(device);
  pdf->setPdfVersion(printer.pdfVersion());
  pdf->setResolution(printer.resolution());
  pdf->setPageLayout(printer.pageLayout());
  pdf->setTitle(printer.docName());
  if (!printer.creator().isEmpty())
    pdf->setCreator(printer.creator());
  return pdf;
}

// Ends a print stopped midway (cancelled or failed): the job aborted where
// the printer can; a file being written removed, the earlier one left as it
// was. Returns what is left behind, for the user; empty when nothing is.
QString stopPrint(QPainter &painter, QPrinter &printer, SafeFile *file, int sent) {
  if (file) {
    painter.end();
    file->discard();
    return QString();
  }
  const bool aborted = printer.abort();
  painter.end();
  if (aborted || sent == 0)
    return QString();
  return QStringLiteral("打印机已收到的前 %1 页无法收回，仍会打印。").arg(sent);
}

} // namespace

bool sendGuarded(QWidget *parent, const std::function<void()> &fn) {
  try {
    return msg::guarded(parent, fn);
  } catch (const PrintableDocument::Cancelled &c) {
    if (!c.leftBehind.isEmpty())
      msg::info(parent, QStringLiteral("已取消。") + c.leftBehind);
  }
  return false;
}

PagesWork::PagesWork(QObject *owner, bool isLong) : m_run(owner, isLong, QString(), true) {}

void PagesWork::step(qint64 done, qint64 total) { pacedStep(m_run, done, total); }

void PrintableDocument::layoutProgress(qint64 done, qint64 total) {
  if (m_work)
    pacedStep(*m_work, done, total);
}

bool PrintableDocument::isLong(const PageSource &pages) const {
  return m_longWork || pages.pageCount() >= LongWork::longPages();
}

bool PrintableDocument::printPrepared(QPrinter *printer, const PageSourcePtr &given, QObject *owner) {
  // Held here: the print event may lay the document out again.
  const PageSourcePtr pages = given ? given : std::make_shared<PageList>();
  printer->setFullPage(true);
  printer->setPageLayout(pageSetup().pageLayout());
  printer->setDocName(documentTitle());
  // A print to a file takes its place only when whole: a cancelled or failed
  // one leaves a file that was there as it was, and nothing beside it.
  std::unique_ptr<SafeFile> file;
  std::unique_ptr<QPdfWriter> pdf;
  QPagedPaintDevice *device = printer;
  if (!printer->outputFileName().isEmpty()) {
    file = std::make_unique<SafeFile>(printer->outputFileName());
    if (!file->open())
      throw Error(file->failureText());
    pdf = pdfWriterFor(*printer, file->device());
    device = pdf.get();
  }
  QPainter painter;
  if (!painter.begin(device))
    return false;
  // The page range chosen in the print dialog (0: from the first, to the
  // last). Pages are laid out one at a time and let go once painted.
  const int n = pages->pageCount();
  const int from = printer->fromPage(), to = printer->toPage();
  const int first = from > 0 ? from - 1 : 0;
  const int end = to > 0 ? std::min(n, to) : n;
  const qint64 total = std::max(0, end - first);
  int sent = 0;
  try {
    // The print event (a document's number stored in its lines) is part of
    // the work.
    PagesWork work(owner, isLong(*pages));
    aboutToPrint();
    for (int i = first; i < end; ++i) {
      const PreparedPage p = pages->page(i);
      if (sent > 0)
        device->newPage();
      paintPreparedPage(painter, p);
      ++sent;
      work.step(sent, total);
    }
  } catch (const Cancelled &) {
    throw Cancelled{stopPrint(painter, *printer, file.get(), sent)};
  } catch (...) {
    // A page that cannot be laid out fails the print: what was sent of it
    // is taken back as far as it can be, and the failure says its cause.
    stopPrint(painter, *printer, file.get(), sent);
    throw;
  }
  if (!painter.end()) {
    if (!file)
      return false;
    file->fail(QStringLiteral("PDF 文件没有生成完整"));
  }
  if (file && !file->commit())
    throw Error(file->failureText());
  return true;
}

bool PrintableDocument::prepareLong(QObject *owner) {
  const LongWork::Run work(owner, m_longWork, QString(), true);
  struct During {
    const LongWork::Run *&work;
    ~During() { work = nullptr; }
  } during{m_work};
  m_work = &work;
  try {
    prepare();
  } catch (const Cancelled &) {
    return false; // the user stopped it: the pages before stay
  }
  return true;
}

void PrintableDocument::showPreview(QWidget *parent) {
  if (prepareLong(parent))
    showPrepared(parent);
}

void PrintableDocument::showPrepared(QWidget *parent) {
  if (previewHook())
    previewHook()(*this, parent);
  else
    plainPreview(*this, parent);
  if (m_longWork)
    releaseFreedMemory();
}

void PrintableDocument::setPreviewHook(PreviewHook hook) { previewHook() = std::move(hook); }
