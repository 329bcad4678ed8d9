// The prepared output of a report or a grid print: pages holding texts at
// fixed places (millimetres from the paper's top-left corner). Tests read
// it without a printer; the same model is painted on a printer, a PDF file
// or a preview image.
#pragma once

#include "platform/longwork.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;

// The family every report text uses unless a template names another.
inline const QString &reportFontFamily() {
  static const QString family = QStringLiteral("WenQuanYi Micro Hei");
  return family;
}

// Paper and margins in millimetres. Width and height are those of the paper
// held upright; landscape turns it.
struct PageSetup {
  double paperWidth = 210;
  double paperHeight = 297;
  bool landscape = false;
  QMarginsF margins{10, 10, 10, 10};

  // The paper as printed (turned when landscape).
  QSizeF size() const { return landscape ? QSizeF(paperHeight, paperWidth) : QSizeF(paperWidth, paperHeight); }
  // The paper less the margins.
  QRectF printableRect() const;
  // A layout with zero margins: the pages place everything themselves.
  QPageLayout pageLayout() const;
  bool operator==(const PageSetup &o) const = default;
};

// Frame sides of a text box.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// One text box placed on a page.
struct PlacedText {
  QString objectName; // the memo's name (grid prints: the role, e.g. "cell")
  QString bandName;   // the band it came from (grid prints: the part of the page)
  QRectF rect;        // millimetres from the paper's top-left corner
  QString text;       // line breaks are "\n"
  QFont font;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = true;
  int frame = FrameNone;   // FrameSide bits
  double frameWidth = 0.5; // points
  // The field whose value the text shows whole: a memo that is one field
  // reference, a grid print's cell (its column's title). Empty for every
  // other text. Saving to Excel decides the cell's kind by it.
  QString field;
};

struct PreparedPage {
  int number = 0; // 1-based
  QSizeF size;    // millimetres
  QList<PlacedText> texts;

  // Texts of the boxes with this object name (case-insensitive), in placing order.
  QStringList textsOf(const QString &objectName) const;
  // The first of them, or an empty string.
  QString text(const QString &objectName) const;
  // Boxes of one band (case-insensitive), in placing order.
  QList<PlacedText> inBand(const QString &bandName) const;
  // Every text of the page, in placing order.
  QStringList allTexts() const;
};

// Paints one page on a painter whose device has a resolution (printer, PDF
// writer, image). The painter's origin is the paper's top-left corner.
void paintPreparedPage(QPainter &painter, const PreparedPage &page);
// One page as an image at the given resolution, on white.
QImage renderPreparedPage(const PreparedPage &page, double dotsPerInch);

// Sizes of texts in millimetres for one font, measured at a fixed high
// resolution so that layouts do not depend on the screen. Sizes include the
// room a text box keeps between its frame and its text.
class TextMetrics {
public:
  explicit TextMetrics(const QFont &font);
  ~TextMetrics();
  // Wrapped to maxWidth millimetres (0: no wrapping).
  QSizeF size(const QString &text, double maxWidth = 0) const;
  // Height of a box holding one line.
  double lineHeight() const;
  // Width of the narrowest box that holds the text wrapped: its widest
  // part that cannot be broken (a number, a word, one character).
  double leastWidth(const QString &text) const;
  // The lines of the text wrapped in a box maxWidth wide as a text box
  // wraps it; with anywhere, a word wider than the box breaks where it must.
  QStringList wrappedLines(const QString &text, double maxWidth, bool anywhere = false) const;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Whether a text of this size (TextMetrics::size) fits a box.
bool sizeFits(const QSizeF &text, const QSizeF &box);
// Whether text fits a box (millimetres, the room around the text
// included), wrapped at the box's width when wrap.
bool textFits(const TextMetrics &metrics, const QString &text, const QSizeF &box, bool wrap);
// font made smaller, half a point at a time, until text fits the box; the
// smallest size tried (4 points) when nothing fits.
QFont fontToFit(const QString &text, const QFont &font, const QSizeF &box, bool wrap);

// The pages of one preparation, laid out one at a time as they are asked
// for (shown, printed, saved): the pages of a long list are never all held
// at once. A source keeps what it needs, so it stays valid whatever
// prepares its document next; a report's refuses to lay pages out (Error)
// once the report is gone.
class PageSource {
public:
  virtual ~PageSource() = default;
  virtual int pageCount() const = 0;
  // The page at index (from 0) laid out; throws Error when it cannot be.
  virtual PreparedPage page(int index) = 0;
};
using PageSourcePtr = std::shared_ptr<PageSource>;

// Pages held whole: pages made in code and tests.
class PageList : public PageSource {
public:
  explicit PageList(const QList<PreparedPage> &pages = {}) : m_pages(pages) {}
  int pageCount() const override { return int(m_pages.size()); }
  PreparedPage page(int index) override { return m_pages.value(index); }

private:
  QList<PreparedPage> m_pages;
};

// What a preview window shows and prints: a report or a grid print.
class PrintableDocument {
public:
  virtual ~PrintableDocument() = default;

  // Paginates the document again (throws Error when it cannot be prepared,
  // Cancelled when the user stopped it at the wait box): only where each
  // page starts is kept, a page's texts are laid out when the page is
  // asked for. The pages of the last prepare() are let go: whoever shows or
  // sends pages keeps the source of its own (pages()).
  virtual void prepare() = 0;
  // The pages of the last prepare() (none before the first).
  PageSourcePtr pages() const;
  bool isPrepared() const { return m_prepared; }
  // Every page of the last prepare() laid out at once and kept until the
  // next prepare(): for tests and short documents only.
  const QList<PreparedPage> &preparedPages() const;
  // Sends the pages to a printer (a PDF file chosen in the print dialog is a
  // printer too); prepares first when nothing is prepared (prepareLong()).
  // False when the printer cannot be opened; Error with the cause when its
  // output file cannot be written; Cancelled when the user stopped it at the
  // wait box.
  virtual bool print(QPrinter *printer);
  // Sends pages this document prepared earlier (a preview's own) to a
  // printer, one at a time, with the document's print event, under the
  // wait box over owner's window once it takes a while (at once for a long
  // document: isLong()); 取消 there aborts the print job and throws
  // Cancelled, saying what could not be taken back. A printer with an output
  // file writes a PDF through the safe writer (platform/safefile.h): it takes
  // the file's place only when whole; a failed write throws Error saying
  // why, a cancelled one leaves the earlier file as it was.
  bool printPrepared(QPrinter *printer, const PageSourcePtr &pages, QObject *owner = nullptr);
  // The same, to a PDF file.
  bool printToPdf(const QString &path);
  // Whether printing or saving these pages is known long before it starts:
  // the document's rows are a long list, or the pages are many
  // (LongWork::longPages()).
  bool isLong(const PageSource &pages) const;

  virtual PageSetup pageSetup() const = 0;
  // Takes effect at the next prepare().
  virtual void setPageSetup(const PageSetup &setup) = 0;
  // Title for windows and print jobs.
  virtual QString documentTitle() const = 0;
  // Reports open their designer from the preview; grid prints cannot.
  virtual bool canDesign() const { return false; }
  virtual void design(QWidget *parent) { Q_UNUSED(parent); }

  // Prepares the document and shows it in the preview window; returns when
  // the window is closed. Preparing errors are thrown before anything shows.
  // The document is prepared under the wait box (platform/longwork.h),
  // shown once it takes a while, which offers to cancel: then nothing shows
  // and the pages prepared before stay.
  void showPreview(QWidget *parent = nullptr);
  // Shows the pages of the last prepare() in the preview window; returns
  // when the window is closed.
  void showPrepared(QWidget *parent = nullptr);
  // The document prints a long list: its box shows at once, and its pages
  // go out under it whatever their number.
  void setLongWork(bool on) { m_longWork = on; }
  // prepare() as showPreview() runs it: under the wait box over owner's
  // window once it takes a while (at once for a long list). False when the
  // user cancelled it there; the pages before stay.
  bool prepareLong(QObject *owner);

  // Thrown by prepare() and a print when the user cancelled it at the wait
  // box. leftBehind: what a stopped print could not take back (pages the
  // printer got, a file that could not be removed), for the user; empty
  // when nothing is left.
  struct Cancelled {
    QString leftBehind;
  };

  // The preview window in use. The program installs the full preview window;
  // tests install a recorder. nullptr restores the built-in plain preview.
  using PreviewHook = std::function<void(PrintableDocument &document, QWidget *parent)>;
  static void setPreviewHook(PreviewHook hook);

protected:
  // Runs after the printer opened and before the first page is painted.
  virtual void aboutToPrint() {}
  // A prepare() that finished hands its pages over.
  void setPages(PageSourcePtr pages);
  void forgetPages();
  // prepare() says how far it is (done of total); under the wait box this
  // moves its bar and lets the windows repaint now and then, and throws
  // Cancelled once the user pressed its 取消.
  void layoutProgress(qint64 done, qint64 total);

private:
  bool m_longWork = false;
  bool m_prepared = false;
  PageSourcePtr m_pages;
  mutable std::optional<QList<PreparedPage>> m_allPages;
  const LongWork::Run *m_work = nullptr; // while prepareLong() prepares
};

// Work over a document's pages (printing, saving) under the wait box, shown
// once it takes a while (at once when isLong): the bar follows the pages
// done, and the box and the windows repaint a few times a second, as while
// the pages are laid out.
class PagesWork {
public:
  PagesWork(QObject *owner, bool isLong);
  // done of total pages; throws PrintableDocument::Cancelled once the user
  // pressed 取消.
  void step(qint64 done, qint64 total);

private:
  LongWork::Run m_run;
};

// Runs a print or a save of pages for a window (parent): a failure shows its
// cause; a cancel at the wait box shows nothing, unless it left something
// behind the user must know of. True when fn ran to its end.
bool sendGuarded(QWidget *parent, const std::function<void()> &fn);
