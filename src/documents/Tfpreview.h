// The print holder (单据打印): one per main window, never shown itself. It
// holds the report every print of the program fills, with its two data
// links, and adds what only a document has: at every page start the
// document number, the issue date and the printed partner; when the report
// goes to a printer (a PDF file from the print path too, never a preview)
// the document number stored into the printed rows that have none.
//
// A print sets the public fields, loads its template, links its rows and
// opens the preview; what reads the file goes in the preview's work:
//
//   Tfpreview *p = Tfpreview::of(mainWindow);
//   p->cgkind = 0; p->xskind = 1;
//   p->djhtext = newdjh("ypck");          // stored only if printed
//   p->preview(parent, [&] {
//     p->loadTemplate("XSDJ.chm");
//     p->RMDBDataSet1()->setModel(listModel); // rows with id, 客户, 单据号
//     p->RMDBDataSet2()->setQuery("select * from khghs where peotype='1'");
//     p->captiontext = p->RMReport1()->memoText("mcaption1").trimmed();
//   });
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class Report;
class ReportDataLink;

class Tfpreview : public QObject {
  Q_OBJECT
public:
  // The holder of a main window (or any owner), made on first use and kept
  // as long as the owner.
  static Tfpreview *of(QObject *owner);
  explicit Tfpreview(QObject *parent = nullptr);
  ~Tfpreview() override;

  static QString caption() { return QStringLiteral("单据打印"); }

  Report *RMReport1() const { return m_report; }
  // The printed rows; for a document they need the columns id and 单据号
  // (and 客户 or 供货商 for the partner block).
  ReportDataLink *RMDBDataSet1() const { return m_rows; }
  // The partner list (KhGHS), or a detail table.
  ReportDataLink *RMDBDataSet2() const { return m_partners; }

  // Set by the prints; they keep their last values until the next print.
  int cgkind = 0;      // purchase document: 1 采购单, 2 采购退货单, 0 none
  int xskind = 0;      // sales document: 1 销售单, 2 销售退货单, 0 none
  QString djhtext;     // the number of the print under way, for rows without one
  QString captiontext; // mcaption1 before " 单据号:" is added

  // Loads a template by file name from the program folder (the shipped
  // default when missing).
  bool loadTemplate(const QString &fileName);
  // Readies the print (ready: its template and links, its rows read) and
  // lays its pages out, as one work under the wait box over parent's window
  // -- shown once it takes a while, at once when isLong (a long list) --
  // whose 取消 stops it; then shows the preview and returns when it is
  // closed. Nothing shows when the user cancelled.
  void preview(QWidget *parent = nullptr, const std::function<void()> &ready = {}, bool isLong = false);
  // Opens the designer on the loaded template.
  void design(QWidget *parent = nullptr);

  // Whether the loaded template is one of the four document templates.
  bool isDocumentTemplate() const;

  // Page start while the report is prepared: document number and issue
  // date memos, and the partner list narrowed to the printed partner.
  void RMReport1BeginPage(int pageNumber);
  // The report is about to be printed: storePrintedNumber(); a failure is
  // shown as an error message (the signal cannot carry it to the print).
  void RMReport1PrintReportEvent();
  // The rows of RMDBDataSet1 without a number get djhtext in their table
  // (ypck for a sales kind, else yprk for a purchase kind), in one
  // transaction; only for a document template whose rows have id and 单据号.
  // Throws Error on a database error, with nothing stored.
  void storePrintedNumber();

private:
  bool hasNumberMemo() const;

  Report *m_report;
  ReportDataLink *m_rows;
  ReportDataLink *m_partners;
};
