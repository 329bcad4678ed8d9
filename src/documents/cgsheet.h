// The purchase sheet "采购进货" (spSkinTabSheet1): the entry panel, the
// button bar, the query panel and the list of purchase lines (DBGridEh1).
// This class owns the modes, the initialisation (cgsheetinit), the record
// lists by period with their range menu POPCGJL and default range, and the
// saved column layouts. The behaviour of the entry and query panels lives in
// controller classes of their own files, made by the constructor, which
// reach the widgets through form(), the shared fields through state() and
// the main window through mainWindow().
//
// The handlers are also registered with the main window by name, so menus,
// the navigation sheet and other features run them: spSkinTabSheet1Show,
// cgsheetinit, SBCgjhClick, MenuItem1Click, MenuItem2Click,
// But_findall1Click, JRCGJLClick, bycgjlClick, bncgjkClick, sycgjlClick,
// qncgjlClick, cgmrfwClick, btnsavecgcolumnClick.
#pragma once

#include <QList>
#include <QVariantList>
#include <QWidget>
#include <memory>

namespace Ui {
class CgSheet;
}
class DataGrid;
struct ListStatement;
class RangeMenu;
class TFrm_shopmanage;
class TradingState;

class CgSheet : public QWidget {
  Q_OBJECT
public:
  explicit CgSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~CgSheet() override;

  // The purchase sheet of a main window; nullptr when it has none.
  static CgSheet *of(const TFrm_shopmanage *w);

  Ui::CgSheet *form() const { return ui.get(); }
  TFrm_shopmanage *mainWindow() const { return m_w; }
  TradingState *state() const;
  DataGrid *DBGridEh1() const;
  RangeMenu *POPCGJL() const { return m_ranges; }

  // Default widths of the columns at positions 1 to 14: those a list gets
  // without a saved layout, and those "恢复初始列宽" writes.
  static const QList<int> &defaultWidths();
  static const QList<int> &initialWidths();

  // --- modes and initialisation ----------------------------------------------------
  void spSkinTabSheet1Show();
  void cgsheetinit();
  void SBCgjhClick();
  void MenuItem1Click();
  void MenuItem2Click();

  // --- record lists ------------------------------------------------------------
  // year "0": every period; otherwise monthday "0" the year, "m" a month,
  // "m-d" a day. Throws Error when the statement or the layout file fails.
  void loadcgrecords(const QString &year, const QString &monthday);
  // Runs the stored statement cgsql again (after a line was added or saved).
  // The list on screen keeps its columns, layout and footers; one that had
  // no rows gets the footers of a list with rows. `added` names the stored
  // lines by id, so the sums take them over without adding up the list
  // again. A grid that does not show cgsql (its load failed) is loaded
  // afresh. No line stays loaded (curid). Throws Error like loadcgrecords.
  void refreshcgrecords(const QVariantList &added = {});
  // Shows statement s as the list: kept in cgsql with caption in cghjtext (a
  // refresh runs it again), opened with the layout of the mode, the caption
  // in the group box and in the footer of the second column (footerCaption),
  // the footers of a list with rows; then the query panel hidden, modify and
  // delete disabled. No line stays loaded (curid). Throws Error like
  // loadcgrecords.
  void showList(const ListStatement &s, const QString &caption, const QString &footerCaption);
  // Runs item index of POPCGJL (0 to 5 a range, 6 the dialog).
  void runRange(int index);
  void But_findall1Click();
  void JRCGJLClick();
  void bycgjlClick();
  void bncgjkClick();
  void sycgjlClick();
  void qncgjlClick();
  void cgmrfwClick();

  // --- column layouts ------------------------------------------------------------
  // The layout file of the list in the tab's mode.
  QString layoutFile() const;
  void btnsavecgcolumnClick();
  // "恢复初始列宽" for this grid (the sales sheet's drop-down chooses it).
  void restoreInitialWidths();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void registerHandlers();
  void setModeCaptions(bool returns);
  bool isActivePage() const;
  // The list statement cgsql into the grid with the layout of the mode.
  void openList(int mode);
  // With rows: the caption, the footers and the sort marker of the list.
  void showFooters(int mode);

  std::unique_ptr<Ui::CgSheet> ui;
  TFrm_shopmanage *m_w;
  RangeMenu *m_ranges = nullptr;
};
