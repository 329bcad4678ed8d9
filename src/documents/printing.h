// Printing of the purchase, sales and stock and profit tabs through the
// report templates beside the program, all through the one print holder
// (Tfpreview) of the main window:
//
// - cButton_spintClick, report printing: the list of the working tab as a
//   list report (xsbb, xsthbb, cgbb, cgthbb, kcck, splr, splrcb);
// - MenuItem7Click, document printing: the selected list rows (all listed
//   rows when none is selected) as a document with a new number, stored
//   into the rows only when the report goes to a printer;
// - N27Click: the designer on the document template of the mode;
// - N3Click: the print header dialog (TFrmGSSZ);
// - printdj: the document numbered curdjh, right after a batch save.
//
// The routines are registered with the main window by name:
// cButton_spintClick, N5Click, spSkinButton9Click (the stock tab's button),
// MenuItem7Click, N27Click, N3Click, printdj.
#pragma once

#include <QObject>
#include <QString>

class IniFile;
class Report;
class TFrm_shopmanage;

namespace printheader {

// How a print words the header line of phone and address.
enum class Style {
  Report,     // list reports, designer, statistics: "电话：", "   地址：", " 地址："
  Document,   // document printing: ASCII colons
  AfterBatch, // printdj: only over an empty or default header
};

// The header of a print from Sys/top1..top3: mcaption (top1 and the title),
// mcaption1 (phone and address) and mkdr ("开单人：" and the user). Memos
// the template lacks are skipped; an empty setting leaves the template's
// own text.
void write(Report &report, IniFile &ini, const QString &title, const QString &user, Style style = Style::Report);

} // namespace printheader

class Printing : public QObject {
  Q_OBJECT
public:
  // The printing of a main window; made (and its handlers registered) on
  // first use.
  static Printing *of(TFrm_shopmanage *w);

  // Report printing. Throws Error on a database or template error (the
  // print is then not shown).
  void cButton_spintClick();
  // Document printing; a failure ends it with a message telling why.
  void MenuItem7Click();
  // The designer on the document template; a failure is shown likewise.
  void N27Click();
  // The print header dialog.
  void N3Click();
  // The document numbered curdjh in the tab's mode, after a batch save.
  // Throws Error on a database or template error.
  void printdj();

private:
  explicit Printing(TFrm_shopmanage *w);
  void reinitTab(bool sales);

  TFrm_shopmanage *m_w;
};
