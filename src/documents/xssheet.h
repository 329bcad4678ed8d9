// The sales sheet "销售出货" (spSkinTabSheet2): the entry panel, the button
// bar, the query panel and the list of sales lines (DBGridEh2). This class
// owns the modes, the initialisation (xssheetinit), the record lists by
// period with their range menu POPXSJL and default range, and the saved
// column layouts with the drop-down SPSAVECOLUMN ("保存列宽",
// "恢复初始列宽"), which serves the purchase grid too while the purchase
// tab is the working one. The behaviour of the entry and query panels lives
// in controller classes of their own files, made by the constructor, which
// reach the widgets through form(), the shared fields through state() and
// the main window through mainWindow().
//
// Handlers registered with the main window by name: spSkinTabSheet2Show,
// xssheetinit, SBXschClick, MenuItem3Click, MenuItem4Click, qbxsjlClick,
// jrxsjlClick, byxsjlClick, bnxsjlClick, syxsjlClick, qnxsjlClick,
// xsmrfwClick, btnsavexscolumnClick, MenuItem26Click, INITCOLUMNClick.
#pragma once

#include <QList>
#include <QVariantList>
#include <QWidget>
#include <memory>

namespace Ui {
class XsSheet;
}
class DataGrid;
struct ListStatement;
class RangeMenu;
class TFrm_shopmanage;
class TradingState;

class XsSheet : public QWidget {
  Q_OBJECT
public:
  explicit XsSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~XsSheet() override;

  // The sales sheet of a main window; nullptr when it has none.
  static XsSheet *of(const TFrm_shopmanage *w);

  Ui::XsSheet *form() const { return ui.get(); }
  TFrm_shopmanage *mainWindow() const { return m_w; }
  TradingState *state() const;
  DataGrid *DBGridEh2() const;
  RangeMenu *POPXSJL() const { return m_ranges; }

  // Default widths of the columns at positions 1 to 14 (the same for a list
  // without a saved layout and for "恢复初始列宽").
  static const QList<int> &defaultWidths();

  // --- modes and initialisation ----------------------------------------------------
  void spSkinTabSheet2Show();
  void xssheetinit();
  void SBXschClick();
  void MenuItem3Click();
  void MenuItem4Click();

  // --- record lists ------------------------------------------------------------
  // As CgSheet::loadcgrecords.
  void loadxsrecords(const QString &year, const QString &monthday);
  // As CgSheet::refreshcgrecords, with xssql and xshjtext.
  void refreshxsrecords(const QVariantList &added = {});
  // Shows statement s as the list: kept in xssql with caption in xshjtext (a
  // refresh runs it again), opened with the layout of the mode, the caption
  // in the group box and in the footer of the second column (footerCaption),
  // the footers of a list with rows; then the query panel hidden, modify and
  // delete disabled. Throws Error like loadxsrecords.
  void showList(const ListStatement &s, const QString &caption, const QString &footerCaption);
  // Runs item index of POPXSJL (0 to 5 a range, 6 the dialog).
  void runRange(int index);
  void qbxsjlClick();
  void jrxsjlClick();
  void byxsjlClick();
  void bnxsjlClick();
  void syxsjlClick();
  void qnxsjlClick();
  void xsmrfwClick();

  // --- column layouts ------------------------------------------------------------
  QString layoutFile() const;
  void btnsavexscolumnClick();
  // "保存列宽" / "恢复初始列宽" of SPSAVECOLUMN: the sales grid while the sales
  // tab works, else the purchase grid while the purchase tab works, else
  // nothing.
  void MenuItem26Click();
  void INITCOLUMNClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void registerHandlers();
  void setModeCaptions(bool returns);
  bool isActivePage() const;
  // The list statement xssql into the grid with the layout of the mode.
  void openList(int mode);
  // With rows: the footers and the sort marker of the list.
  void showFooters(int mode);

  std::unique_ptr<Ui::XsSheet> ui;
  TFrm_shopmanage *m_w;
  RangeMenu *m_ranges = nullptr;
};
