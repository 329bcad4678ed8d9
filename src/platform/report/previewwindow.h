// The preview window of reports and grid prints: one page at a time with
// zoom and page navigation, print (printer or PDF through the print
// dialog), page set-up, save to Excel (ten pages a sheet), the designer
// (reports only) and close. Modal: reportwindows::install() shows it for
// every PrintableDocument::showPreview(); the document is prepared before,
// and the window keeps the pages it was given until it lays the document
// out again itself.
//
// Every button has a member that does the same, so the window can be driven
// without its toolbar.
#pragma once

#include "platform/report/prepared.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ReportPreviewWindow;
}

class ReportPreviewWindow : public QDialog {
  Q_OBJECT
public:
  explicit ReportPreviewWindow(PrintableDocument &document, QWidget *parent = nullptr);
  ~ReportPreviewWindow() override;

  PrintableDocument &document() const { return m_doc; }

  // ---- pages (numbers from 1; 0 when there are none)
  int pageCount() const;
  int currentPage() const { return m_page; }
  void setCurrentPage(int page); // clamped to the pages
  void firstPage() { setCurrentPage(1); }
  void previousPage() { setCurrentPage(m_page - 1); }
  void nextPage() { setCurrentPage(m_page + 1); }
  void lastPage() { setCurrentPage(pageCount()); }

  // ---- zoom: 1 shows the paper at its size on a 96 dpi screen
  enum class Fit { None, Width, WholePage };
  static constexpr double minZoom = 0.25, maxZoom = 4.0;
  double zoom() const { return m_zoom; }
  void setZoom(double factor); // clamped; ends fitting
  void zoomIn();
  void zoomOut();
  void setFit(Fit fit); // follows the window's size until a zoom is set
  Fit fit() const { return m_fit; }
  // The shown page's size in pixels (at the current zoom).
  QSize pageImageSize() const;

  // ---- actions
  // Print dialog, then the chosen printer or PDF file (a report fires its
  // print event). False when cancelled or the printer failed (reported).
  // A long document prints under the wait box, whose 取消 stops it
  // (PrintableDocument::printPrepared()).
  bool print();
  // Prints on a printer already set up (no dialog).
  bool printTo(QPrinter *printer);
  // Page set-up dialog; on OK the document is laid out again.
  bool pageSetup();
  bool applyPageSetup(const PageSetup &setup);
  // The file the print and save dialogs propose: the printed title and
  // today's date, in the documents folder.
  QString proposedFile(const QString &extension) const;
  // Asks the file name, writes the pages (ten a sheet) and opens the file
  // (saying where it is when no program can open it).
  bool saveToExcel();
  // Writes the pages to path; errors are reported, false returned. A long
  // document's under the wait box, where 取消 leaves no file.
  bool saveToExcel(const QString &path);
  // Opens the designer (when the document can be designed) and shows the
  // document again as the changed template lays it out.
  void design();
  // Lays the document out again and shows it (the page number is kept
  // when it still exists); a long document under the wait box, where 取消
  // keeps the pages shown.
  bool refresh();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void buildUi();
  void connectActions();
  void render();
  void renderPage();
  void updateControls();
  double fitZoom(Fit fit) const;
  enum class Laid { Done, Failed, Cancelled };
  Laid layOutAgain();

  std::unique_ptr<Ui::ReportPreviewWindow> ui;
  PrintableDocument &m_doc;
  // The pages this window shows, prints and saves: its own, so that another
  // preparation of the document (its designer's preview) cannot free them.
  // Only refresh() takes the document's new pages. They are laid out one at
  // a time: the page shown is kept while it shows.
  PageSourcePtr m_pages;
  PreparedPage m_shown;
  int m_shownPage = 0; // the page m_shown holds (0: none)
  const PreparedPage &shownPage();
  int m_page = 0;
  double m_zoom = 1.0;
  Fit m_fit = Fit::Width;
  bool m_updating = false;
  bool m_fitting = false;

};
