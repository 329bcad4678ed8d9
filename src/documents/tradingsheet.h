// What the purchase and sales tabs (CgSheet "采购进货", XsSheet "销售出货")
// share: one table of the widgets their panels work on, filled once by each
// tab from its form, and the logic both tabs run on it -- the record lists
// by period with their range menu and default range, the saved column
// layouts, the captions of the entry fields and the entry panel cleared
// after a store. The panels (addlinepanel, modifypanel, amountpanel,
// querypanel, printpanel, batchpanel) reach every widget through widgets(),
// so each of them is written once for both sides.
//
// A tab keeps what only it does: its initialisation and mode handlers, the
// footers of its list, its product entry and the handler names it registers.
#pragma once

#include "documents/recordlists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class CheckBox;
class ComboBox;
class DataGrid;
class QAbstractButton;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class RangeMenu;
class TFrm_shopmanage;
class TradingState;

// The widgets of one tab, by what they are for. The purchase panel enters a
// product through four combos; on the sales panel class and name are labels
// that its code edit fills in. Object names: purchase / sales.
struct SheetWidgets {
  // --- the entry panel ---------------------------------------------------------
  QGroupBox *entryBox = nullptr;            // spSkinGroupBox12 / spSkinGroupBox13: the title names the mode
  QLabel *priceCaption = nullptr;           // spSkinLabel4 / spSkinLabel11
  QLabel *quantityCaption = nullptr;        // spSkinLabel5 / spSkinLabel12
  QLabel *dateCaption = nullptr;            // spSkinLabel3 / spSkinLabel10
  QLabel *clerkCaption = nullptr;           // spSkinLabel50 / spSkinLabel49
  QLabel *queryClerkCaption = nullptr;      // spSkinLabel51 / spSkinLabel52
  QLabel *paidCaption = nullptr;            // lcgyf / lxsyf
  QLabel *owedCaption = nullptr;            // lcgqk / lxsqk
  QWidget *productClass = nullptr;          // Com_productClass / Edit_productClass (a label)
  QWidget *product = nullptr;               // Com_product / Edit_product (a label)
  ComboBox *spec = nullptr;                 // Com_model / Edit_productmodul
  QWidget *code = nullptr;                  // Com_number / Edit_productNumber (a line edit)
  QWidget *firstEntry = nullptr;            // where the panel starts: Com_productClass / Edit_productNumber
  QDateTimeEdit *date = nullptr;            // Edit_Date / cEdit_Date
  QLineEdit *quantity = nullptr;            // Edit_productcount / CEdit_productcount
  QLineEdit *price = nullptr;               // Edit_productmoney / CEdit_productmoney
  QLineEdit *total = nullptr;               // Edit_sum / CEdit_sumHJ
  QLineEdit *paid = nullptr;                // Edit_sumYF / CEdit_sum
  QLabel *owed = nullptr;                   // cgqkje / edqkje
  ComboBox *partner = nullptr;              // Com_Ghs / Com_Kh
  ComboBox *clerk = nullptr;                // Com_jhr / Com_chr
  QPlainTextEdit *note = nullptr;           // memo_rk / memo_ck
  QLabel *stock = nullptr;                  // labkccg / Labkc
  QLabel *debt = nullptr;                   // Labghsqkje / Labkhqkje
  QAbstractButton *offset = nullptr;        // cgdkqk / xsdkqk
  QAbstractButton *quickAdd = nullptr;      // spSkinButton15 / spSkinButton13
  // --- the button bar ----------------------------------------------------------
  QPushButton *add = nullptr;               // Button_in / cButton_in
  QPushButton *edit = nullptr;              // BtnEditRK / BtnEditCK
  QPushButton *del = nullptr;               // Button_del / cButton_del
  QPushButton *find = nullptr;              // Button_find / cButton_find: opens the query panel
  QToolButton *batch = nullptr;             // BCGPL / BXSPL
  QToolButton *print = nullptr;             // sbcgdy / cButton_spint
  QAbstractButton *design = nullptr;        // sbcgsjbb / sbxschsjbb
  QToolButton *all = nullptr;               // But_findall1 / But_findall: the range menu's button
  QAbstractButton *allToo = nullptr;        // sbcgall / spSkinButton5: 全部记录 as well
  QAbstractButton *partners = nullptr;      // BTGHSGL / btkhgl: runs its handler by name
  QToolButton *repay = nullptr;             // btncghk / btnhyhk: runs its handler by name
  QToolButton *excel = nullptr;             // Btn_ExcelRK / Btn_ExcelcK
  // --- the list ----------------------------------------------------------------
  DataGrid *grid = nullptr;                 // DBGridEh1 / DBGridEh2
  QGroupBox *listBox = nullptr;             // GPCG / GPXS
  CheckBox *tradesOnly = nullptr;           // RGJJH / RGJCH
  // --- the query panel ---------------------------------------------------------
  QWidget *queryPanel = nullptr;            // Panel_find1 / Panel_find
  QRadioButton *periodKinds[5] = {};        // RB_SeltimeType1_0..4 / RB_SeltimeType_0..4
  QLabel *periodPick = nullptr;             // spSkinLabel29 / spSkinLabel24
  QDateEdit *periodDay = nullptr;           // com_selday1 / com_selday
  ComboBox *periodTime = nullptr;           // com_seltime1 / com_seltime
  QWidget *periodYearPanel = nullptr;       // cgpansely / xspansely
  ComboBox *periodYear = nullptr;           // cgcbbcomyear / xscbbcomyear
  QWidget *periodRangePanel = nullptr;      // PnlAsjdCxJH / PnlAsjdCxCH
  QDateEdit *periodFrom = nullptr;          // DateEditFromJH / DateEditFromCH
  QDateEdit *periodTo = nullptr;            // DateEditToJH / DateEditToCH
  ComboBox *queryClass = nullptr;           // Com_productClass1 / Com_productClass2
  ComboBox *queryName = nullptr;            // Com_product1 / Com_product2
  ComboBox *querySpec = nullptr;            // Com_model1 / Com_model2
  ComboBox *queryCode = nullptr;            // Com_number1 / Com_number2
  QLineEdit *queryNumber = nullptr;         // edcgdjh / eddjh
  ComboBox *queryPartner = nullptr;         // Com_Ghs1 / Com_Kh1
  ComboBox *queryClerk = nullptr;           // Com_jhr1 / Com_chr1
  QPlainTextEdit *queryNote = nullptr;      // BZCG / BZXS
  CheckBox *queryOwed = nullptr;            // RBCGQK / RBQK
  QPushButton *queryFind = nullptr;         // But_find1 / But_find
  QPushButton *queryCancel = nullptr;       // spSkinButton1 / But_findcancel
  QWidget *batchOptions = nullptr;          // PLJHandTH / PLCHandTH
};

class TradingSheet : public QWidget {
  Q_OBJECT
public:
  ~TradingSheet() override;

  // The purchase or sales tab of a main window; nullptr when it has none.
  static TradingSheet *of(const TFrm_shopmanage *w, Side side);

  Side side() const { return m_side; }
  const SheetWidgets &widgets() const { return m_ui; }
  TFrm_shopmanage *mainWindow() const { return m_w; }
  TradingState *state() const;
  // cgmode / xsmode: 0 not the working tab, 1 trade, 2 return.
  int mode() const;
  RangeMenu *ranges() const { return m_ranges; }

  // cgsheetinit / xssheetinit.
  virtual void sheetinit() = 0;
  // The return mode chosen (MenuItem2Click / MenuItem4Click).
  virtual void returnModeClick() = 0;
  // The product of a list line into the entry panel; the price and stock
  // look-ups follow it as after a pick.
  virtual void loadProduct(const QString &cls, const QString &name, const QString &spec, const QString &code) = 0;

  // --- record lists ------------------------------------------------------------
  // year "0": every period; otherwise monthday "0" the year, "m" a month,
  // "m-d" a day. Throws Error when the statement or the layout file fails.
  void loadRecords(const QString &year, const QString &monthday);
  // Runs the stored statement (cgsql / xssql) again after a line was added
  // or saved. The list on screen keeps its columns, layout and footers; one
  // that had no rows gets the footers of a list with rows. `added` names
  // the stored lines by id, so the sums take them over without adding up
  // the list again. A grid that does not show the statement (its load
  // failed) is loaded afresh. No line stays loaded (curid). Throws Error
  // like loadRecords.
  void refreshRecords(const QVariantList &added = {});
  // Shows statement s as the list: kept with its caption (a refresh runs it
  // again), opened with the layout of the mode, the caption in the group
  // box and in the footer of the second column (footerCaption), the footers
  // of a list with rows; then the query panel hidden, modify and delete
  // disabled. No line stays loaded (curid). Throws Error like loadRecords.
  void showList(const ListStatement &s, const QString &caption, const QString &footerCaption);
  // Runs item index of the range menu (0 to 5 a range, 6 the dialog).
  void runRange(int index);
  // The dialog of the default range; accepted, the list of the new default.
  void defaultRangeClick();

  // --- column layouts ------------------------------------------------------------
  // The layout file of the list in the tab's mode.
  QString layoutFile() const;
  void saveColumns();

  // --- the entry panel -------------------------------------------------------------
  // Captions of price, quantity, date and clerk for a trade or a return; the
  // paid and owed captions when given (empty leaves them).
  void setEntryCaptions(bool returns, const QString &paid = {}, const QString &owed = {});
  // The captions of a mode: the entry panel's title, the field captions
  // (also the query panel's clerk) and paid and owed when given.
  void showModeCaptions(bool returns, const QString &title, const QString &paid, const QString &owed);
  // The panels both tabs have, made after the tab's product panel.
  void makePanels();
  // The panel after a stored line: empty for the next line apart from
  // partner and clerk, modify and delete disabled, the query panel hidden,
  // the focus on its first field.
  void clearEntryPanel();
  // The owed field of an empty panel: "" on the purchase panel, "0" on the
  // sales panel.
  QString emptyOwed() const;
  // After an action that may have changed what the panel shows about stored
  // data (增加, 修改, 删除, a repayment, a batch document saved, the tab's
  // initialisation): the partner's debt read again and its text on show
  // rewritten (AmountPanel::refreshDebt), a stock figure on show read again
  // for its product, and a last price the price field still holds as
  // suggested looked up again. Labels without a figure stay as they are.
  // Throws Error when a read fails.
  void refreshFigures();

protected:
  // The names of what the tab makes itself, purchase / sales.
  struct Names {
    QString rangeMenu;          // POPCGJL / POPXSJL on the `all` button
    QStringList rangeItems;     // the object names of its seven items
    QString rangeCaption;       // the caption of its dialog item
    QStringList rangeHandlers;  // the handler names of the seven items
    QString rangeKey;           // CGJHJL / XSCHJL: the default range in Sys
    QString addMenu;            // CGAddPopmenu / XSAddPopmenu
    QString excelMenu;          // PopExcelRK / PopExcelCK
    QString returnTitle;        // 采购退货 / 客户退货: the entry panel's title in return mode
  };
  TradingSheet(Side side, TFrm_shopmanage *w, QWidget *parent);
  // Takes the table; makes the range menu, the drop-downs of the batch,
  // print and Excel buttons; sets the dates to today.
  void setWidgets(const SheetWidgets &u, const Names &names);
  bool isActivePage() const;
  void showEvent(QShowEvent *e) override;
  // The tab shown (spSkinTabSheet1Show / spSkinTabSheet2Show): it becomes the
  // working tab in trade mode and is initialised.
  void showTab();
  // The start of an initialisation: the offset button hidden, the shop
  // options read again.
  void beginInit();
  // The clerk combo of the entry panel: every clerk, the user preset, locked
  // without the grant to change it.
  void fillClerks();
  // The default range after an initialisation: marked and listed.
  void showDefaultRange();
  // The trade mode chosen (SBCgjhClick / SBXschClick): false without the
  // grant, when nothing changes. A tab coming from the return mode is
  // initialised again.
  bool enterTradeMode(const QString &hint, bool granted);
  // The return mode chosen (MenuItem2Click / MenuItem4Click).
  void enterReturnMode(const QString &hint, bool granted);
  // The captions of the mode (setEntryCaptions and the panel's title).
  virtual void setModeCaptions(bool returns) = 0;
  // Empties the product fields (clearEntryPanel).
  virtual void clearProduct() = 0;
  // The widths of a list without a saved layout.
  virtual const QList<int> &listWidths() const = 0;
  // With rows: the footers and the sort marker of the list.
  virtual void showFooters(int mode) = 0;
  // The sort marker after a refresh of a list with rows.
  virtual void markSort() = 0;

private:
  // The stored statement into the grid with the layout of the mode.
  void openList(int mode);
  int listMode() const { return mode() == 2 ? 2 : 1; }

  Side m_side;
  TFrm_shopmanage *m_w;
  SheetWidgets m_ui;
  RangeMenu *m_ranges = nullptr;
  Names m_names;
};
