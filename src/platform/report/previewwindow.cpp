#include "platform/report/previewwindow.h"

#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/report/reportexcel.h"
#include "platform/report/reportwindows.h"
#include "platform/widgets/teardown.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double screenDpi = 96;
constexpr double mmPerInch = 25.4;
// Room around the page inside the scroll area, in pixels.
constexpr int pageMargin = 12;

const double zoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

QString percent(double zoom) { return QStringLiteral("%1%").arg(qRound(zoom * 100)); }

} // namespace

ReportPreviewWindow::ReportPreviewWindow(PrintableDocument &document, QWidget *parent)
    : QDialog(parent), m_doc(document) {
  setObjectName(QStringLiteral("ReportPreviewWindow"));
  setWindowTitle(QStringLiteral("打印预览 - ") + m_doc.documentTitle());
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  buildUi();
  m_page = pageCount() > 0 ? 1 : 0;
  resize(1000, 760);
  render();
}

// The zoom box's edit finishes editing when it loses the focus as it goes.
ReportPreviewWindow::~ReportPreviewWindow() { disconnectChildren(this); }

QAction *ReportPreviewWindow::makeAction(const QString &name, const QString &text, const QKeySequence &key,
                                         const std::function<void()> &run) {
  auto *a = new QAction(text, this);
  a->setObjectName(name);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
  }
  connect(a, &QAction::triggered, this, run);
  return a;
}

void ReportPreviewWindow::buildUi() {
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("previewToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  bar->addAction(makeAction(QStringLiteral("actPrint"), QStringLiteral("打印"), QKeySequence::Print, [this] { print(); }));
  bar->addAction(makeAction(QStringLiteral("actPageSetup"), QStringLiteral("页面设置"), {}, [this] { pageSetup(); }));
  bar->addAction(makeAction(QStringLiteral("actExcel"), QStringLiteral("保存为Excel"), {}, [this] { saveToExcel(); }));
  m_designAction = makeAction(QStringLiteral("actDesign"), QStringLiteral("设计"), {}, [this] { design(); });
  bar->addAction(m_designAction);
  bar->addSeparator();

  bar->addAction(makeAction(QStringLiteral("actZoomOut"), QStringLiteral("缩小"), QKeySequence::ZoomOut, [this] { zoomOut(); }));
  m_zoomBox = new QComboBox(bar);
  m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
  m_zoomBox->setEditable(true);
  m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
  m_zoomBox->addItem(QStringLiteral("整页"));
  m_zoomBox->addItem(QStringLiteral("页宽"));
  for (double z : zoomSteps)
    m_zoomBox->addItem(percent(z));
  m_zoomBox->setMinimumContentsLength(6);
  bar->addWidget(m_zoomBox);
  bar->addAction(makeAction(QStringLiteral("actZoomIn"), QStringLiteral("放大"), QKeySequence::ZoomIn, [this] { zoomIn(); }));
  bar->addSeparator();

  bar->addAction(makeAction(QStringLiteral("actFirst"), QStringLiteral("首页"), {}, [this] { firstPage(); }));
  bar->addAction(makeAction(QStringLiteral("actPrevious"), QStringLiteral("上一页"), {}, [this] { previousPage(); }));
  m_pageBox = new QSpinBox(bar);
  m_pageBox->setObjectName(QStringLiteral("pageBox"));
  m_pageBox->setAccessibleName(QStringLiteral("页码"));
  bar->addWidget(m_pageBox);
  m_pageCountLabel = new QLabel(bar);
  m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
  m_pageCountLabel->setBuddy(m_pageBox);
  bar->addWidget(m_pageCountLabel);
  bar->addAction(makeAction(QStringLiteral("actNext"), QStringLiteral("下一页"), {}, [this] { nextPage(); }));
  bar->addAction(makeAction(QStringLiteral("actLast"), QStringLiteral("末页"), {}, [this] { lastPage(); }));
  bar->addSeparator();
  bar->addAction(makeAction(QStringLiteral("actClose"), QStringLiteral("关闭"), {}, [this] { reject(); }));

  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("pageArea"));
  m_scroll->setAlignment(Qt::AlignCenter);
  m_scroll->setBackgroundRole(QPalette::Dark);
  // A scroll bar that comes and goes would change the width a fit is made for.
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_image = new QLabel;
  m_image->setObjectName(QStringLiteral("pageImage"));
  m_image->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
  m_scroll->setWidget(m_image);
  m_scroll->setWidgetResizable(false);
  // A fit is made for the viewport's size, which is known only once the
  // window is laid out and shown: fit again whenever the viewport changes.
  m_scroll->viewport()->installEventFilter(this);

  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("statusLabel"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(m_scroll, 1);
  layout->addWidget(m_status);

  connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
    if (!m_updating)
      setCurrentPage(v);
  });
  connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
    if (index == 0)
      setFit(Fit::WholePage);
    else if (index == 1)
      setFit(Fit::Width);
    else
      setZoom(zoomSteps[index - 2]);
  });
  connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (m_updating)
      return;
    QString t = m_zoomBox->currentText().trimmed();
    t.remove(QLatin1Char('%'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && v > 0)
      setZoom(v / 100);
    else
      updateControls();
  });
}

int ReportPreviewWindow::pageCount() const { return int(m_doc.preparedPages().size()); }

void ReportPreviewWindow::setCurrentPage(int page) {
  const int n = pageCount();
  page = n == 0 ? 0 : std::clamp(page, 1, n);
  if (page == m_page)
    return updateControls();
  m_page = page;
  render();
  m_scroll->verticalScrollBar()->setValue(0);
}

double ReportPreviewWindow::fitZoom(Fit fit) const {
  QSizeF mm(210, 297);
  if (m_page > 0)
    mm = m_doc.preparedPages()[m_page - 1].size;
  else
    mm = m_doc.pageSetup().size();
  const QSize view = m_scroll->viewport()->size();
  // One pixel to spare, so a rounded-up page never brings a scroll bar.
  const double w = (view.width() - 2 * pageMargin - 1) / (mm.width() / mmPerInch * screenDpi);
  const double h = (view.height() - 2 * pageMargin - 1) / (mm.height() / mmPerInch * screenDpi);
  const double z = fit == Fit::Width ? w : std::min(w, h);
  return std::clamp(z, minZoom, maxZoom);
}

void ReportPreviewWindow::setZoom(double factor) {
  m_fit = Fit::None;
  m_zoom = std::clamp(factor, minZoom, maxZoom);
  render();
}

void ReportPreviewWindow::zoomIn() {
  for (double z : zoomSteps)
    if (z > m_zoom + 1e-6)
      return setZoom(z);
  setZoom(maxZoom);
}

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

QSize ReportPreviewWindow::pageImageSize() const {
  return m_image->pixmap().isNull() ? QSize() : m_image->pixmap().size();
}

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
    const QSize view = m_scroll->viewport()->size();
    renderPage();
    if (m_fit == Fit::None || m_scroll->viewport()->size() == view)
      break;
  }
}

void ReportPreviewWindow::renderPage() {
  if (m_fit != Fit::None)
    m_zoom = fitZoom(m_fit);
  if (m_page > 0) {
    const QImage img = renderPreparedPage(m_doc.preparedPages()[m_page - 1], screenDpi * m_zoom);
    m_image->setPixmap(QPixmap::fromImage(img));
  } else {
    m_image->setPixmap(QPixmap());
    m_image->setText(QStringLiteral("没有可以预览的页。"));
  }
  m_image->adjustSize();
  updateControls();
}

void ReportPreviewWindow::updateControls() {
  m_updating = true;
  const int n = pageCount();
  m_pageBox->setRange(n == 0 ? 0 : 1, n);
  m_pageBox->setValue(m_page);
  m_pageCountLabel->setText(QStringLiteral(" / %1 ").arg(n));
  if (m_fit == Fit::WholePage)
    m_zoomBox->setCurrentIndex(0);
  else if (m_fit == Fit::Width)
    m_zoomBox->setCurrentIndex(1);
  else
    m_zoomBox->setEditText(percent(m_zoom));
  m_designAction->setEnabled(m_doc.canDesign());
  for (const char *name : {"actFirst", "actPrevious"})
    findChild<QAction *>(QLatin1String(name))->setEnabled(m_page > 1);
  for (const char *name : {"actNext", "actLast"})
    findChild<QAction *>(QLatin1String(name))->setEnabled(m_page < n);
  m_status->setText(n == 0 ? QStringLiteral("没有页") : QStringLiteral("第 %1 页，共 %2 页    %3").arg(m_page).arg(n).arg(percent(m_zoom)));
  m_updating = false;
}

bool ReportPreviewWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit != Fit::None && !m_fitting)
    msg::guarded(this, [this] { render(); });
  return QDialog::eventFilter(watched, event);
}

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

bool ReportPreviewWindow::print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(m_doc.documentTitle());
  printer.setPageLayout(m_doc.pageSetup().pageLayout());
  if (!reportwindows::choosePrinter(printer, pageCount(), m_page, this))
    return false;
  return printTo(&printer);
}

bool ReportPreviewWindow::printTo(QPrinter *printer) {
  bool ok = false;
  const bool ran = msg::guarded(this, [&] { ok = m_doc.print(printer); });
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

bool ReportPreviewWindow::applyPageSetup(const PageSetup &setup) {
  m_doc.setPageSetup(setup);
  return refresh();
}

bool ReportPreviewWindow::refresh() {
  const bool ok = msg::guarded(this, [this] { m_doc.prepare(); });
  const int n = pageCount();
  m_page = n == 0 ? 0 : std::clamp(m_page, 1, n);
  setWindowTitle(QStringLiteral("打印预览 - ") + m_doc.documentTitle());
  render();
  return ok;
}

bool ReportPreviewWindow::saveToExcel() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty())
    folder = QDir::homePath();
  const QString suggested = QDir(folder).filePath(m_doc.documentTitle() + QStringLiteral(".xlsx"));
  const QString path = reportwindows::chooseExcelFile(suggested, this);
  if (path.isEmpty() || !saveToExcel(path))
    return false;
  reportwindows::openFile(path);
  return true;
}

bool ReportPreviewWindow::saveToExcel(const QString &path) {
  return msg::guarded(this, [&] { reportexcel::exportPages(m_doc.preparedPages(), path); });
}

void ReportPreviewWindow::design() {
  if (!m_doc.canDesign())
    return;
  m_doc.design(this);
  refresh();
}
