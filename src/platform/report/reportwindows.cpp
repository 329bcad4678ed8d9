#include "platform/report/reportwindows.h"

#include "platform/report/pagesetupdialog.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportdesigner.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QUrl>

namespace reportwindows {

namespace {

ModalRunner &modalRunner() {
  static ModalRunner runner;
  return runner;
}

Prompts &prompts() {
  static Prompts p;
  return p;
}

} // namespace

void install() {
  PrintableDocument::setPreviewHook([](PrintableDocument &document, QWidget *parent) {
    ReportPreviewWindow window(document, parent);
    runModal(&window);
  });
  Report::setDesignerHook([](Report &report, QWidget *parent) {
    // The designer's preview has a design button too: one designer per report.
    static QSet<const Report *> open;
    if (open.contains(&report))
      return;
    open.insert(&report);
    ReportDesigner designer(report, parent);
    runModal(&designer);
    open.remove(&report);
  });
}

void setModalRunner(ModalRunner runner) { modalRunner() = std::move(runner); }

void runModal(QDialog *dialog) {
  if (modalRunner())
    modalRunner()(dialog);
  else
    dialog->exec();
}

void setPrompts(const Prompts &p) { prompts() = p; }

bool choosePrinter(QPrinter &printer, int pageCount, int currentPage, QWidget *parent) {
  if (prompts().choosePrinter)
    return prompts().choosePrinter(printer, pageCount, currentPage, parent);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("打印"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
  dialog.setMinMax(1, qMax(1, pageCount));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The pages to print go to the printer as its from/to pages; 0 is "all".
  switch (printer.printRange()) {
  case QPrinter::CurrentPage:
    printer.setFromTo(currentPage, currentPage);
    break;
  case QPrinter::PageRange:
    break;
  default:
    printer.setFromTo(0, 0);
    break;
  }
  return true;
}

bool editPageSetup(PageSetup &setup, QWidget *parent) {
  if (prompts().editPageSetup)
    return prompts().editPageSetup(setup, parent);
  PageSetupDialog dialog(setup, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  setup = dialog.setup();
  return true;
}

QString chooseExcelFile(const QString &suggestedPath, QWidget *parent) {
  if (prompts().chooseExcelFile)
    return prompts().chooseExcelFile(suggestedPath, parent);
  QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("保存为Excel文件"), suggestedPath,
                                              QStringLiteral("Excel 工作簿 (*.xlsx)"));
  if (!path.isEmpty() && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
    path += QStringLiteral(".xlsx");
  return path;
}

void openFile(const QString &path) {
  if (prompts().openFile)
    prompts().openFile(path);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace reportwindows
