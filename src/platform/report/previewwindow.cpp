/*
 * Shows a prepared document one page at a time as an image, with page stepping, zoom by fixed
 * steps or by fitting the whole page or its width, and printing, page setup, Excel saving and the
 * designer. The window keeps the page source it took from the document and lays out only the page
 * on view, caching it in m_shown under its number m_shownPage. Every change of page, zoom or fit
 * goes through render(), and updateControls() then sets the widgets to match under m_updating, so
 * their change signals do not act again. Page setup and the designer prepare the document again
 * through layOutAgain(), which takes the new source.
 */
#include "platform/report/previewwindow.h"

#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/outputfiles.h"
#include "platform/report/reportexcel.h"
#include "platform/report/reportwindows.h"
#include "platform/widgets/screenfit.h"
#include "platform/widgets/teardown.h"
#include "ui_ReportPreviewWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QScrollBar>
#include <cmath>

namespace {

// The page image is drawn at this resolution times the zoom, so at zoom 1.0 a 210 mm wide page is
// 210 / 25.4 × 96 ≈ 794 pixels wide.
constexpr double screenDpi = 96;
constexpr double mmPerInch = 25.4;
// Room around the page inside the scroll area, in pixels.
constexpr int pageMargin = 12;

// The zoom box lists these after its two fit entries, so box index i (i ≥ 2) is zoomSteps[i - 2].
// zoomIn() and zoomOut() walk them in order, so they must stay ascending.
const double zoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// Rounded to a whole percent: 0.333 gives "33%".
QString percent(double zoom) { return QStringLiteral("%1%").arg(qRound(zoom * 100)); }

// What the document prints as its title: on the first page, the band of the
// first text (a report's title band or page header, a grid print's title or
// the text above its grid), its text in the largest font (the caption, often
// with the shop's name before it), its first line. The document's own title
// when the page has no text.
QString printedTitle(const PrintableDocument &doc, PageSource &pages) {
  // Picks the first text that is not blank. A later text replaces it only when it is in the same
  // band and its font is strictly larger; texts of other bands never do.
  const PlacedText *title = nullptr;
  // Lays out the first page through the source, which throws Error when it cannot.
  const PreparedPage first = pages.pageCount() > 0 ? pages.page(0) : PreparedPage();
  for (const PlacedText &t : first.texts) {
      if (t.text.trimmed().isEmpty())
        continue;
      if (!title)
        title = &t;
      else if (t.bandName == title->bandName && t.font.pointSizeF() > title->font.pointSizeF())
        title = &t;
    }
  // Only the first line of the chosen text counts. A title that is blank after trimming falls back
  // to the document's title.
  const QString line = title ? title->text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
  return line.isEmpty() ? doc.documentTitle() : line;
}

} // namespace

// The source is taken from the document before anything shows. Page 0 stands for "no page", and
// the first render() lays out page 1.
ReportPreviewWindow::ReportPreviewWindow(PrintableDocument &document, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ReportPreviewWindow>()), m_doc(document),
      m_pages(document.pages()) {
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  buildUi();
  setWindowTitle(QStringLiteral("打印预览 - ") + m_doc.documentTitle());
  m_page = pageCount() > 0 ? 1 : 0;
  resizeWithinScreen(this, QSize(1000, 760));
  render();
}

// The zoom box's edit finishes editing when it loses the focus as it goes.
ReportPreviewWindow::~ReportPreviewWindow() { disconnectChildren(this); }

// The zoom box's order here fixes the index mapping the activated handler relies on: 0 whole page,
// 1 page width, then zoomSteps.
void ReportPreviewWindow::buildUi() {
  ui->setupUi(this);
  // Widgets cannot be placed in a toolbar in the form: they go in here.
  ui->previewToolBar->insertWidget(ui->actZoomIn, ui->zoomLabel);
  ui->previewToolBar->insertWidget(ui->actZoomIn, ui->zoomBox);
  ui->previewToolBar->insertWidget(ui->actNext, ui->pageBox);
  ui->previewToolBar->insertWidget(ui->actNext, ui->pageCountLabel);
  ui->zoomBox->addItem(QStringLiteral("整页"));
  ui->zoomBox->addItem(QStringLiteral("页宽"));
  for (double z : zoomSteps)
    ui->zoomBox->addItem(percent(z));

  ui->pageArea->setBackgroundRole(QPalette::Dark);
  ui->pageImage->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
  // A fit is made for the viewport's size, which is known only once the
  // window is laid out and shown: fit again whenever the viewport changes.
  ui->pageArea->viewport()->installEventFilter(this);
  connectActions();

  // While updateControls() sets the box this is skipped, so only the user's changes move the page.
  connect(ui->pageBox, &QSpinBox::valueChanged, this, [this](int v) {
    if (!m_updating)
      setCurrentPage(v);
  });
  connect(ui->zoomBox, &QComboBox::activated, this, [this](int index) {
    if (index == 0)
      setFit(Fit::WholePage);
    else if (index == 1)
      setFit(Fit::Width);
    else
      setZoom(zoomSteps[index - 2]);
  });
  // The typed text loses its '%' sign: "150%" gives 1.5, and setZoom() clamps values out of range.
  // Text that is not a positive number just puts the current zoom back.
  connect(ui->zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (m_updating)
      return;
    QString t = ui->zoomBox->currentText().trimmed();
    t.remove(QLatin1Char('%'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && v > 0)
      setZoom(v / 100);
    else
      updateControls();
  });
}

void ReportPreviewWindow::connectActions() {
  // The standard keys, named in the buttons' tool tips.
  for (const auto &[a, key] : {std::pair{ui->actPrint, QKeySequence::Print},
                               std::pair{ui->actZoomOut, QKeySequence::ZoomOut},
                               std::pair{ui->actZoomIn, QKeySequence::ZoomIn}}) {
    // Each action gets the platform's standard key, and its tool tip shows that key in native
    // text.
    const QKeySequence k(key);
    a->setShortcut(k);
    a->setToolTip(QStringLiteral("%1 (%2)").arg(a->text(), k.toString(QKeySequence::NativeText)));
  }
  // Pages are laid out as they are shown, printed or saved: a page that
  // cannot be is reported.
  connect(ui->actPrint, &QAction::triggered, this, msg::guardedSlot(this, [this] { print(); }));
  connect(ui->actPageSetup, &QAction::triggered, this, msg::guardedSlot(this, [this] { pageSetup(); }));
  connect(ui->actExcel, &QAction::triggered, this, msg::guardedSlot(this, [this] { saveToExcel(); }));
  connect(ui->actDesign, &QAction::triggered, this, msg::guardedSlot(this, [this] { design(); }));
  connect(ui->actZoomOut, &QAction::triggered, this, msg::guardedSlot(this, [this] { zoomOut(); }));
  connect(ui->actZoomIn, &QAction::triggered, this, msg::guardedSlot(this, [this] { zoomIn(); }));
  connect(ui->actFirst, &QAction::triggered, this, msg::guardedSlot(this, [this] { firstPage(); }));
  connect(ui->actPrevious, &QAction::triggered, this, msg::guardedSlot(this, [this] { previousPage(); }));
  connect(ui->actNext, &QAction::triggered, this, msg::guardedSlot(this, [this] { nextPage(); }));
  connect(ui->actLast, &QAction::triggered, this, msg::guardedSlot(this, [this] { lastPage(); }));
  // Closing is not guarded: rejecting the dialog lays nothing out.
  connect(ui->actClose, &QAction::triggered, this, &ReportPreviewWindow::reject);
}

int ReportPreviewWindow::pageCount() const { return m_pages->pageCount(); }

// Caches the one laid-out page; m_page is 1-based and must be above 0 here. The cache is emptied
// before page() so that if laying out throws, it claims no page and the next call tries again.
const PreparedPage &ReportPreviewWindow::shownPage() {
  if (m_shownPage != m_page) {
    m_shown = PreparedPage();
    m_shownPage = 0;
    m_shown = m_pages->page(m_page - 1);
    m_shownPage = m_page;
  }
  return m_shown;
}

// Clamps to the pages there are: with 5 pages, 9 becomes 5, and with none any value becomes 0.
// Choosing the same page only sets the controls back, such as a value typed past the range.
void ReportPreviewWindow::setCurrentPage(int page) {
  const int n = pageCount();
  page = n == 0 ? 0 : std::clamp(page, 1, n);
  if (page == m_page)
    return updateControls();
  m_page = page;
  render();
  ui->pageArea->verticalScrollBar()->setValue(0);
}

double ReportPreviewWindow::fitZoom(Fit fit) const {
  QSizeF mm(210, 297);
  if (m_page > 0 && m_shownPage == m_page)
    mm = m_shown.size;
  else
    mm = m_doc.pageSetup().size();
  const QSize view = ui->pageArea->viewport()->size();
  // One pixel to spare, so a rounded-up page never brings a scroll bar.
  const double w = (view.width() - 2 * pageMargin - 1) / (mm.width() / mmPerInch * screenDpi);
  const double h = (view.height() - 2 * pageMargin - 1) / (mm.height() / mmPerInch * screenDpi);
  const double z = fit == Fit::Width ? w : std::min(w, h);
  return std::clamp(z, minZoom, maxZoom);
}

// A chosen zoom ends any fit, so later resizes keep it.
void ReportPreviewWindow::setZoom(double factor) {
  m_fit = Fit::None;
  m_zoom = std::clamp(factor, minZoom, maxZoom);
  render();
}

// The 1e-6 margin makes a zoom sitting on a step move on: 1.0 goes to 1.25, and a fitted 1.1 also
// goes to 1.25. Beyond 4.0 it goes to maxZoom.
void ReportPreviewWindow::zoomIn() {
  for (double z : zoomSteps)
    if (z > m_zoom + 1e-6)
      return setZoom(z);
  setZoom(maxZoom);
}

// The mirror of zoomIn(): a fitted 1.1 goes to 1.0, and one below 0.25 goes to minZoom.
void ReportPreviewWindow::zoomOut() {
  for (auto it = std::rbegin(zoomSteps); it != std::rend(zoomSteps); ++it)
    if (*it < m_zoom - 1e-6)
      return setZoom(*it);
  setZoom(minZoom);
}

void ReportPreviewWindow::setFit(Fit fit) {
  m_fit = fit;
  render();
}

// An empty size when no page image is shown.
QSize ReportPreviewWindow::pageImageSize() const {
  return ui->pageImage->pixmap().isNull() ? QSize() : ui->pageImage->pixmap().size();
}

// Restore puts m_fitting back on every way out, exceptions included. While it is set,
// eventFilter() ignores the resizes this render causes itself. With no fit, a single round runs; a
// fit gets at most three.
void ReportPreviewWindow::render() {
  // A new page size may add or drop a scroll bar, which changes the room a
  // fit is made for: fit again until the viewport keeps its size.
  struct Restore {
    bool &flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{m_fitting, m_fitting};
  m_fitting = true;
  for (int round = 0; round < 3; ++round) {
    const QSize view = ui->pageArea->viewport()->size();
    renderPage();
    if (m_fit == Fit::None || ui->pageArea->viewport()->size() == view)
      break;
  }
}

// built is false with no page or when laying out the page threw. The zoom is fitted only after the
// layout, so fitZoom() sees the new page's own size.
void ReportPreviewWindow::renderPage() {
  // The page is laid out first: a fit is made for its size.
  const bool built = m_page > 0 && msg::guarded(this, [this] { shownPage(); });
  if (m_fit != Fit::None)
    m_zoom = fitZoom(m_fit);
  if (built) {
    // Zoom 1.5 renders at 144 dots per inch.
    const QImage img = renderPreparedPage(m_shown, screenDpi * m_zoom);
    ui->pageImage->setPixmap(QPixmap::fromImage(img));
  } else {
    ui->pageImage->setPixmap(QPixmap());
    ui->pageImage->setText(QStringLiteral("没有可以预览的页。"));
  }
  ui->pageImage->adjustSize();
  updateControls();
}

// m_updating keeps the widgets' change signals from acting again while they are set. With one
// page, all four stepping actions are disabled; with none, the page box's range is 0 to 0.
void ReportPreviewWindow::updateControls() {
  m_updating = true;
  const int n = pageCount();
  ui->pageBox->setRange(n == 0 ? 0 : 1, n);
  ui->pageBox->setValue(m_page);
  ui->pageCountLabel->setText(QStringLiteral(" / %1 ").arg(n));
  if (m_fit == Fit::WholePage)
    ui->zoomBox->setCurrentIndex(0);
  else if (m_fit == Fit::Width)
    ui->zoomBox->setCurrentIndex(1);
  else
    ui->zoomBox->setEditText(percent(m_zoom));
  ui->actDesign->setEnabled(m_doc.canDesign());
  for (QAction *a : {ui->actFirst, ui->actPrevious})
    a->setEnabled(m_page > 1);
  for (QAction *a : {ui->actNext, ui->actLast})
    a->setEnabled(m_page < n);
  ui->statusLabel->setText(n == 0 ? QStringLiteral("没有页") : QStringLiteral("第 %1 页，共 %2 页    %3").arg(m_page).arg(n).arg(percent(m_zoom)));
  m_updating = false;
}

// Only viewport resizes while a fit is on and no render is running trigger a render. It is
// guarded, so a layout failure does not escape the event handler.
bool ReportPreviewWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ui->pageArea->viewport() && event->type() == QEvent::Resize && m_fit != Fit::None && !m_fitting)
    msg::guarded(this, [this] { render(); });
  return QDialog::eventFilter(watched, event);
}

// Page Up and Page Down always step pages, while Home and End move pages only with Ctrl.
// Everything else goes to the dialog.
void ReportPreviewWindow::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_PageDown:
    nextPage();
    return;
  case Qt::Key_PageUp:
    previousPage();
    return;
  case Qt::Key_Home:
    if (event->modifiers() & Qt::ControlModifier)
      return firstPage();
    break;
  case Qt::Key_End:
    if (event->modifiers() & Qt::ControlModifier)
      return lastPage();
    break;
  default:
    break;
  }
  QDialog::keyPressEvent(event);
}

// The printer starts from the document's page setup. choosePrinter is given the page count, the
// current page and a proposed PDF path, and a false answer ends the print with nothing sent.
bool ReportPreviewWindow::print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(m_doc.documentTitle());
  printer.setPageLayout(m_doc.pageSetup().pageLayout());
  if (!reportwindows::choosePrinter(printer, pageCount(), m_page, proposedFile(QStringLiteral("pdf")), this))
    return false;
  return printTo(&printer);
}

// Prints the window's own pages and does not prepare them again. sendGuarded reports errors and
// cancels, so only a printer that would not open is reported here.
bool ReportPreviewWindow::printTo(QPrinter *printer) {
  bool ok = false;
  const bool ran = sendGuarded(this, [&] { ok = m_doc.printPrepared(printer, m_pages, this); });
  if (ran && !ok)
    msg::info(this, QStringLiteral("打印失败：无法打开打印机或文件。"));
  return ran && ok;
}

bool ReportPreviewWindow::pageSetup() {
  PageSetup setup = m_doc.pageSetup();
  if (!reportwindows::editPageSetup(setup, this))
    return false;
  return applyPageSetup(setup);
}

// After a cancel, the earlier setup is put back, since the pages still shown were laid out with
// it. After a failure, the new setup stays. Only a finished layout returns true.
bool ReportPreviewWindow::applyPageSetup(const PageSetup &setup) {
  const PageSetup before = m_doc.pageSetup();
  m_doc.setPageSetup(setup);
  const Laid laid = layOutAgain();
  if (laid == Laid::Cancelled)
    m_doc.setPageSetup(before); // the pages shown are still on it
  return laid == Laid::Done;
}

bool ReportPreviewWindow::refresh() { return layOutAgain() == Laid::Done; }

// ok is false when prepareLong threw; ok with done false is a cancel, which leaves the window as
// it was. Otherwise the source is taken again and the cache is emptied, so shownPage() lays out
// from it. The current page is clamped: page 7 of a layout that now has 5 pages becomes 5.
ReportPreviewWindow::Laid ReportPreviewWindow::layOutAgain() {
  bool done = false;
  const bool ok = msg::guarded(this, [this, &done] { done = m_doc.prepareLong(this); });
  if (ok && !done)
    return Laid::Cancelled;
  m_pages = m_doc.pages();
  m_shown = PreparedPage();
  m_shownPage = 0;
  const int n = pageCount();
  m_page = n == 0 ? 0 : std::clamp(m_page, 1, n);
  setWindowTitle(QStringLiteral("打印预览 - ") + m_doc.documentTitle());
  render();
  return ok ? Laid::Done : Laid::Failed;
}

// The name comes from printedTitle(), which may lay out the first page and so may throw; the
// callers are guarded slots.
QString ReportPreviewWindow::proposedFile(const QString &extension) const {
  return outputfiles::proposedPath(printedTitle(m_doc, *m_pages), QStringLiteral("打印"), extension);
}

// An empty path means no file was chosen. A file that is saved but cannot be opened is still a
// success, with a note to the user.
bool ReportPreviewWindow::saveToExcel() {
  const QString path = reportwindows::chooseExcelFile(proposedFile(QStringLiteral("xlsx")), this);
  if (path.isEmpty() || !saveToExcel(path))
    return false;
  if (!reportwindows::openFile(path))
    msg::info(this, QStringLiteral("已保存到“%1”，但无法用默认程序打开它。").arg(QDir::toNativeSeparators(path)));
  return true;
}

// Whether the document is long decides if the wait box shows at once.
bool ReportPreviewWindow::saveToExcel(const QString &path) {
  return sendGuarded(this, [&] {
    reportexcel::exportPages(*m_pages, path, reportexcel::defaultPagesPerSheet, this, m_doc.isLong(*m_pages));
  });
}

// The document is prepared again after the designer returns, whatever was changed there.
void ReportPreviewWindow::design() {
  if (!m_doc.canDesign())
    return;
  m_doc.design(this);
  refresh();
}
