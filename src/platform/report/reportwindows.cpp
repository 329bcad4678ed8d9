#include "platform/report/reportwindows.h"

#include "platform/report/pagesetupdialog.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportdesigner.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

// The folder of a proposed file is made before a dialog shows it: a dialog
// would refuse (or leave) a folder that is not there, such as a documents
// folder never used.
void proposeFolder(const QString &suggestedPath) {
  if (!suggestedPath.isEmpty())
    QDir().mkpath(QFileInfo(suggestedPath).absolutePath());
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

bool choosePrinter(QPrinter &printer, int pageCount, int currentPage, const QString &suggestedPdfPath,
                   QWidget *parent) {
  if (prompts().choosePrinter)
    return prompts().choosePrinter(printer, pageCount, currentPage, suggestedPdfPath, parent);
  proposeFolder(suggestedPdfPath);
  QPrintDialog dialog(&printer, parent);
  // Qt's dialog proposes "<document name>.pdf" in the home folder; the file
  // field is its "filename" edit.
  if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")); file && !suggestedPdfPath.isEmpty())
    file->setText(QDir::toNativeSeparators(suggestedPdfPath));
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
  proposeFolder(suggestedPath);
  QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("保存为Excel文件"), suggestedPath,
                                              QStringLiteral("Excel 工作簿 (*.xlsx)"));
  if (!path.isEmpty() && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
    path += QStringLiteral(".xlsx");
  return path;
}

bool openFile(const QString &path) {
  if (prompts().openFile)
    return prompts().openFile(path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace reportwindows
