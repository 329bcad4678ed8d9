// The report windows of the program: the preview window and the designer,
// and the modal steps they take (the windows themselves, the print dialog,
// the page set-up, the Excel file name, opening the saved file). Tests
// replace each step so that nothing waits on a real modal window.
#pragma once

#include "platform/report/prepared.h"

#include <QString>
#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace reportwindows {

// Installs ReportPreviewWindow as the preview of every printable document
// and ReportDesigner as the designer of every report. The program calls it
// once at start.
void install();

// How the preview window and the designer are shown; nullptr: exec().
using ModalRunner = std::function<void(QDialog *dialog)>;
void setModalRunner(ModalRunner runner);
void runModal(QDialog *dialog);

// The modal questions of the preview window; a member left empty takes the
// real dialog.
struct Prompts {
  // Lets the user choose a printer or a PDF file and the pages (print
  // dialog, proposing suggestedPdfPath for a PDF file); false: cancelled.
  std::function<bool(QPrinter &printer, int pageCount, int currentPage, const QString &suggestedPdfPath,
                     QWidget *parent)>
      choosePrinter;
  // Edits a page set-up (page set-up dialog); false: cancelled.
  std::function<bool(PageSetup &setup, QWidget *parent)> editPageSetup;
  // The file to save a workbook in (save dialog); empty: cancelled.
  std::function<QString(const QString &suggestedPath, QWidget *parent)> chooseExcelFile;
  // Opens a saved file with the desktop's program; false when none could.
  std::function<bool(const QString &path)> openFile;
};
void setPrompts(const Prompts &prompts);

bool choosePrinter(QPrinter &printer, int pageCount, int currentPage, const QString &suggestedPdfPath,
                   QWidget *parent);
bool editPageSetup(PageSetup &setup, QWidget *parent);
QString chooseExcelFile(const QString &suggestedPath, QWidget *parent);
bool openFile(const QString &path);

} // namespace reportwindows
