#include "platform/report/prepared.h"
#include "platform/longwork.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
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
  for (const PreparedPage &p : doc.preparedPages()) {
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(renderPreparedPage(p, 96)));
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
      doc.print(&printer);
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
    painter.setFont(t.font);
    painter.drawText(px(t.rect.adjusted(padX, padY, -padX, -padY)), textFlags(t), t.text);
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
  explicit Impl(const QFont &font) : fm(font, &device()) {}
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
  for (double size = font.pointSizeF() - 0.5; size >= smallest; size -= 0.5) {
    f.setPointSizeF(size);
    if (textFits(TextMetrics(f), text, box, wrap))
      return f;
  }
  f.setPointSizeF(std::min(font.pointSizeF(), smallest));
  return f;
}

bool PrintableDocument::printToPdf(const QString &path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  return print(&printer);
}

bool PrintableDocument::printPages(QPrinter *printer, const QList<PreparedPage> &pages,
                                   const std::function<void()> &beforePages) {
  printer->setFullPage(true);
  printer->setPageLayout(pageSetup().pageLayout());
  printer->setDocName(documentTitle());
  QPainter painter;
  if (!painter.begin(printer))
    return false;
  if (beforePages)
    beforePages();
  // The page range chosen in the print dialog (0: from the first, to the last).
  const int from = printer->fromPage(), to = printer->toPage();
  bool firstPage = true;
  for (const PreparedPage &p : pages) {
    if ((from > 0 && p.number < from) || (to > 0 && p.number > to))
      continue;
    if (!firstPage)
      printer->newPage();
    firstPage = false;
    paintPreparedPage(painter, p);
  }
  return painter.end();
}

void PrintableDocument::showPreview(QWidget *parent) {
  {
    const LongWork::Run work(parent, m_longWork);
    prepare();
  }
  if (previewHook())
    previewHook()(*this, parent);
  else
    plainPreview(*this, parent);
}

void PrintableDocument::setPreviewHook(PreviewHook hook) { previewHook() = std::move(hook); }
