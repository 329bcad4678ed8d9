// The report engine: a template of bands and memos, two or more named data
// links, preparing into pages, events, printing and PDF.
//
// Templates are UTF-8 JSON text of our own (see reportfile.cpp), saved
// through a temporary file and a rename. Positions and sizes are in
// millimetres: a memo's left is measured from the page's left margin, its
// top from its band's top.
//
// Preparing lays the bands out in this order: the report title (first page),
// then on every page the page header and the column header; for each row of
// the master band's link the master band, and when the detail band has rows
// for it the detail header, each detail row and the detail footer; after the
// last row the master footer and the summary; the page footer closes every
// page at its bottom. A band that does not fit below the last one starts a
// new page. A band grows where a text wraps to more lines than its box
// holds: the box and the boxes beside it grow, the boxes below move down,
// up to a page's height. The page header and footer keep their heights;
// their texts, and what a page cannot hold, print in a smaller font.
//
// Sum(x) and Count() in a memo work over:
//  - in the page header or footer: the rows of the band printed on that page;
//  - a detail band named (or by default in the detail bands) while a master
//    row is current (master band, detail header, detail, detail footer): the
//    detail rows of that master row;
//  - otherwise: every row of the band (all master rows, or all detail rows of
//    all master rows).
#pragma once

#include "platform/report/datalink.h"
#include "platform/report/prepared.h"

#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

// What a template may hold: far above any real template (the shipped ones
// hold 5 to 8 bands, 32 to 60 memos, texts of at most 55 characters), low
// enough that no template makes preparing or the designer wait. A template
// beyond them cannot be read, and the designer does not save one.
namespace limits {
constexpr qint64 fileBytes = 2 * 1024 * 1024;
constexpr int bands = 100;
constexpr int memos = 1000;
constexpr int memosPerBand = 200;
constexpr int memoText = 2000;   // characters of one memo's text
constexpr int totalText = 20000; // characters of all memo texts
constexpr int displayFormat = 100;
constexpr double paperMillimetres = 2000; // paper sides and margins
constexpr double millimetres = 10000;     // band heights, memo places and sizes
constexpr double fontSize = 200;          // points
constexpr double frameWidth = 100;        // points
} // namespace limits

} // namespace report

enum class BandType {
  ReportTitle,
  PageHeader,
  ColumnHeader,
  MasterData,
  DetailHeader,
  DetailData,
  DetailFooter,
  MasterFooter,
  Summary,
  PageFooter
};
QString bandTypeName(BandType type);
std::optional<BandType> bandTypeFromName(const QString &name); // case-insensitive

// A text box of a band. Plain data: the designer and the program change the
// fields directly.
struct ReportMemo {
  QString name;
  QRectF rect; // millimetres: left from the left margin, top from the band's top
  QString text; // literal text with [expressions]; "\r", "\r\n" and "\n" break lines
  QString fontFamily = reportFontFamily();
  double fontSize = 10; // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = true;
  int frame = FrameNone; // FrameSide bits
  double frameWidth = 0.5; // points
  QString displayFormat; // FormatFloat pattern for numeric values, e.g. "#0.##"
  bool visible = true;

  QFont font() const;
};

class ReportBand {
public:
  ReportBand(BandType type, const QString &name) : m_type(type), m_name(name) {}

  BandType type() const { return m_type; }
  void setType(BandType type) { m_type = type; }
  const QString &name() const { return m_name; }
  void setName(const QString &name) { m_name = name; }
  double height() const { return m_height; }
  void setHeight(double mm) { m_height = mm; }
  // The data link a master or detail band walks (empty: the band prints once).
  const QString &dataLink() const { return m_dataLink; }
  void setDataLink(const QString &name) { m_dataLink = name; }

  const std::vector<std::unique_ptr<ReportMemo>> &memos() const { return m_memos; }
  ReportMemo *addMemo(const QString &name, const QRectF &rect, const QString &text = QString());
  // Moves a memo from another band (or a new one) into this one.
  ReportMemo *insertMemo(std::unique_ptr<ReportMemo> memo);
  std::unique_ptr<ReportMemo> takeMemo(ReportMemo *memo);
  void removeMemo(ReportMemo *memo) { takeMemo(memo); }

private:
  BandType m_type;
  QString m_name;
  double m_height = 10;
  QString m_dataLink;
  std::vector<std::unique_ptr<ReportMemo>> m_memos;
};

class Report : public QObject, public PrintableDocument {
  Q_OBJECT
public:
  explicit Report(QObject *parent = nullptr);
  ~Report() override;

  // ---- template file
  // The template files of the program, beside it in the program folder:
  // xsbb.chm, xsthbb.chm, cgbb.chm, cgthbb.chm, kcck.chm, splr.chm,
  // splrcb.chm, XSDJ.chm, XSTHDJ.chm, CGDJ.chm, CGTHDJ.chm, KHQK.chm,
  // GHSQK.chm, KHLR.chm, YGLR.chm (spelled exactly so).
  static const QStringList &templateFileNames();
  // Loads a template. A missing or unreadable file, one that is not a
  // template, one with an expression nested deeper than
  // report::maxExpressionDepth or one beyond report::limits changes nothing
  // (the template and file name loaded before stay) and returns false with
  // errorString() telling why.
  bool loadFromFile(const QString &path);
  // Saves to path whole or not at all (platform/safefile.h); fileName()
  // becomes path; a failed save gives the cause in errorString().
  // A template that could not be loaded again (an expression nested too
  // deep, beyond report::limits) is not written: false, the file as it was.
  bool saveToFile(const QString &path);
  // Saves to fileName().
  bool save();
  // The file last loaded or saved, as it was given.
  const QString &fileName() const { return m_fileName; }
  // Names the file that save() writes.
  void setFileName(const QString &path) { m_fileName = path; }
  // Why fileName(), a file that is there, could not be read, when the
  // template in memory stands in for it (reporttemplates::loadTemplate()
  // sets it); empty when the template is the file's own or there is no
  // file. Such a file is not written over: saveToFile() refuses it, and
  // saveOverRefused() first renames it aside. A load or save that succeeds
  // empties it.
  const QString &refusedReason() const { return m_refused; }
  void setRefusedReason(const QString &why) { m_refused = why; }
  // Renames the refused fileName() to keptPath, then saves to fileName();
  // a failed save renames the file back. False with errorString() when
  // either fails.
  bool saveOverRefused(const QString &keptPath);
  // For the designer: loads a template as loadFromFile() does, but also one
  // that is beyond what a print reads only in its texts (the length of a
  // memo's text, of all texts, of a display format; an expression nested
  // too deep), so that the user can open such a file and put it right.
  // printFault() then says why a print refuses it.
  bool loadForEditing(const QString &path);
  // Why a print would not read the template in memory (and saveToFile()
  // does not write it); empty when it would.
  QString printFault() const;
  QString errorString() const { return m_error; }
  // The template as the text a file holds, and back (false: unchanged).
  QByteArray templateText() const;
  bool setTemplateText(const QByteArray &text);
  // An empty template; the file name and the data links stay.
  void clear();

  // ---- template objects
  const std::vector<std::unique_ptr<ReportBand>> &bands() const { return m_bands; }
  // A new band; an empty name becomes the type's name and a free number.
  ReportBand *addBand(BandType type, const QString &name = QString());
  void removeBand(ReportBand *band);
  // Moves a band to position index of bands() (clamped); the designer shows
  // bands in this order.
  void moveBand(ReportBand *band, int index);
  ReportBand *findBand(const QString &name) const; // case-insensitive
  // The memo with this name without regard to case; nullptr when the
  // template has none (which is normal: callers fill what is there).
  ReportMemo *findMemo(const QString &name) const;
  ReportBand *bandOf(const ReportMemo *memo) const;
  // Replaces a memo's whole text; false when there is no such memo.
  bool setMemoText(const QString &name, const QString &text);
  // Replaces a memo's whole text with data that prints exactly as given
  // (brackets included); false when there is no such memo.
  bool setMemoData(const QString &name, const QString &text);
  // A memo's text, empty when there is no such memo.
  QString memoText(const QString &name) const;

  // ---- data links (they belong to the report, not to the template, and
  // stay when another template is loaded)
  // The link with this name (case-insensitive), made when missing.
  ReportDataLink *addDataLink(const QString &name);
  ReportDataLink *dataLink(const QString &name) const;
  QList<ReportDataLink *> dataLinks() const;

  // ---- preparing, preview, printing
  // Paginates the template over the links again, emitting beginPage at the
  // start of every page; a page's texts are laid out when it is asked for,
  // as its start left the memo texts and the links no data band walks.
  // Throws Error on a bad expression, an unknown link or field.
  void prepare() override;
  // The print event (beforePrint) comes once, after the printer opened and
  // before the first page; print() prepares first when nothing is
  // prepared. Previews and exports never emit it.
  PageSetup pageSetup() const override { return m_page; }
  void setPageSetup(const PageSetup &setup) override { m_page = setup; }
  QString documentTitle() const override;

  // The designer: installed by the program (the designer window), so that
  // this layer does not depend on it.
  using DesignerHook = std::function<void(Report &report, QWidget *parent)>;
  static void setDesignerHook(DesignerHook hook);
  bool canDesign() const override;
  // Opens the designer on this template; does nothing without a designer.
  void design(QWidget *parent = nullptr) override;

signals:
  // Start of a page while preparing, before the page is laid out; the master
  // band's link is on the first master row of the page (the last row on a
  // page after the last row). Memo texts set here (setMemoText(),
  // setMemoData()), the filter and current row set here on a link that no
  // data band walks, show on this page.
  void beginPage(int pageNumber);
  // The prepared report is about to go to a printer or a PDF file from the
  // print path.
  void beforePrint();

protected:
  void aboutToPrint() override { emit beforePrint(); }

private:
  class Preparer;
  friend class Preparer;
  QJsonObject toJson() const;
  // textsToo false: what loadForEditing() allows beyond the limits passes.
  bool fromJson(const QJsonObject &root, bool textsToo = true);
  bool load(const QString &path, bool textsToo);

  std::vector<std::unique_ptr<ReportBand>> m_bands;
  std::vector<std::unique_ptr<ReportDataLink>> m_links;
  PageSetup m_page;
  QString m_fileName;
  QString m_refused;
  QString m_error;
};
