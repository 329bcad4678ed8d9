// The report designer: the loaded template's bands and memos drawn as on
// the page, with the field lists of the report's data links. Bands and
// memos are added, deleted, moved and resized (memos with the mouse or the
// size boxes, bands with the height box and the up/down buttons); a memo's
// text, font, frame, alignment and display format are edited in the panel
// on the right. Preview shows the template with the report's data and
// events; save writes the template file it was loaded from. Closing with
// unsaved changes asks whether to save them; not saving puts the template
// back as it was when the designer opened.
//
// A template that stands in for a file of the user's that could not be read
// (Report::refusedReason()) is shown with a line above the sheet that says
// so and why. Saving it first renames the user's file aside, under the
// name the question before the save gives. "打开我的文件" opens the user's
// file itself when it is a template beyond what prints only in its texts,
// so that it can be put right and saved; closing without that leaves the
// report with the template that prints.
//
// Every edit has a member, so the designer can be driven without the mouse.
#pragma once

#include "platform/report/report.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QGraphicsScene;

namespace Ui {
class ReportDesigner;
}

class ReportDesigner : public QDialog {
  Q_OBJECT
public:
  explicit ReportDesigner(Report &report, QWidget *parent = nullptr);
  ~ReportDesigner() override;

  Report &report() const { return m_report; }
  // Band type names as the designer shows them (主项数据, 页脚, ...).
  static QString bandTypeCaption(BandType type);
  // Pixels per millimetre on the design sheet.
  static double scale();

  // ---- selection
  ReportBand *currentBand() const { return m_band; }
  ReportMemo *currentMemo() const { return m_memo; }
  void selectBand(ReportBand *band);
  void selectMemo(ReportMemo *memo); // also selects its band

  // ---- bands
  ReportBand *addBand(BandType type);
  void deleteBand(ReportBand *band);
  void moveBand(ReportBand *band, int delta); // -1 up, +1 down
  void setBandHeight(ReportBand *band, double mm);
  void setBandDataLink(ReportBand *band, const QString &link);
  void setBandType(ReportBand *band, BandType type);

  // ---- memos
  // A new memo named "Memo" and a free number; an empty rect places a
  // 30 x 6 mm box at the band's top left.
  ReportMemo *addMemo(ReportBand *band, const QRectF &rect = QRectF(), const QString &text = QString());
  void deleteMemo(ReportMemo *memo);
  // Moves and resizes within the band (kept inside it at its top and left;
  // at least 1 mm wide and high).
  void setMemoGeometry(ReportMemo *memo, const QRectF &rect);
  // Moves a memo into another band at topLeft (millimetres in that band).
  void moveMemoToBand(ReportMemo *memo, ReportBand *band, const QPointF &topLeft);
  void setMemoText(ReportMemo *memo, const QString &text);
  // False when another memo has the name (case-insensitive) or it is empty.
  bool renameMemo(ReportMemo *memo, const QString &name);
  void setMemoFont(ReportMemo *memo, const QString &family, double size, bool bold, bool italic, bool underline);
  void setMemoFrame(ReportMemo *memo, int frame, double width);
  void setMemoAlignment(ReportMemo *memo, Qt::Alignment alignment);
  void setMemoWordWrap(ReportMemo *memo, bool wrap);
  void setMemoFormat(ReportMemo *memo, const QString &displayFormat);
  void setMemoVisible(ReportMemo *memo, bool visible);
  // Inserts [link."field"] into the current memo's text at the cursor, or
  // into a new memo of the current band when no memo is selected. An empty
  // link inserts a variable ([Page#], [Date], ...).
  void insertField(const QString &link, const QString &field);

  // The data links and their fields as the field list shows them.
  QStringList fieldListLinks() const;
  QStringList fieldListFields(const QString &link) const;

  // ---- file
  bool isModified() const { return m_modified; }
  // Writes the template file; a failure is reported. Over a refused file
  // only when the user agrees, after it was renamed aside.
  bool save();
  // Opens the refused file itself for editing (unsaved changes are dropped
  // when the user agrees); a file that cannot be opened is reported.
  bool openOwnFile();
  // The line above the sheet, empty when it is hidden.
  QString note() const;
  // Shows the report's preview (preparing errors are reported).
  void preview();
  // Page set-up of the template.
  bool pageSetup();

  // Closing: unsaved changes are saved, dropped or kept open as the user answers.
  void reject() override;

private:
  friend class DesignerMemoItem;
  friend class DesignerBandItem;

  void buildUi();
  void connectActions();
  void connectBandPanel();
  void connectMemoPanel();
  void fillFieldList();
  void rebuildScene();
  void updateMemoItem(ReportMemo *memo);
  void fillPanels();
  void applyMemoPanel();
  void changed();
  // After a change to band: marked modified, redrawn, and its panel refilled
  // unless the panel itself made the change.
  void bandChanged(ReportBand *band);
  // After a change to memo: marked modified, redrawn, and its panel refilled
  // unless the panel itself made the change.
  void memoChanged(ReportMemo *memo, bool redraw = true);
  void sceneSelectionChanged();
  // Called (queued) when the mouse let go of a dragged or resized memo.
  void memoItemReleased(ReportMemo *memo, const QRectF &sceneRect);
  ReportBand *bandAtSceneY(double y, double *bandTop) const;
  QString freeMemoName() const;
  void updateTitle();
  void updateNote();
  // Puts the template back as the designer opened it (or last saved it).
  void revert();

  std::unique_ptr<Ui::ReportDesigner> ui;
  Report &m_report;
  QByteArray m_original;
  QString m_originalRefused; // m_original stands in for the file that could not be read
  bool m_ownFile = false;    // the refused file itself is open
  bool m_modified = false;
  bool m_filling = false;
  ReportBand *m_band = nullptr;
  ReportMemo *m_memo = nullptr;

  QGraphicsScene *m_scene = nullptr;
  QHash<const ReportBand *, double> m_bandTops; // scene y of each band's top
};
