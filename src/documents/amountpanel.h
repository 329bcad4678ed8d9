// The money side of the purchase and sales entry panels while the user
// types: quantity and price give the total, the total the paid default, the
// paid amount the owed amount; the partner combo with its typing filter, its
// debt and the last price for it; the debt offset button of returns; the
// quick-add partner button; the numeric key filters of the amounts and the
// Enter chain of the whole panel (product fields, amounts, partner, date,
// clerk, note).
// The rules are amounts.h: each handler reads the widgets and the shared
// state into an amounts::Panel, runs one rule and writes back what changed,
// with its own change handlers paused while it writes (the rule has already
// run the nested handlers).
//
// Handlers, purchase / sales names:
//   quantity change   Edit_productcountChange / CEdit_productcountChange
//   price change      Edit_productmoneyChange / CEdit_productmoneyChange
//   total change      Edit_sumChange / CEdit_sumHJChange
//   paid change       Edit_sumYFChange / CEdit_sumChange
//   quantity exit     Edit_productcountExit (purchase only)
//   price exit        Edit_productmoneyExit / CEdit_productmoneyExit
//   total enter       Edit_sumEnter (purchase only)
//   partner           Com_GhsChange, -Click, -Enter, -Exit, -DropDown / Com_Kh...
//   offsetClick       cgdkqkClick / xsdkqkClick
//   quickAddClick     spSkinButton15Click / spSkinButton13Click
// The change handlers do nothing while TradingState::loadflag is set; the
// exit and enter checks always run. offsetClick and quickAddClick are also
// registered with the main window under their names; F12 on the sheet runs
// quickAddClick.
#pragma once

#include "documents/amounts.h"

#include <QObject>
#include <optional>

struct SheetWidgets;
class TFrm_shopmanage;
class TradingSheet;
class TradingState;

class AmountPanel : public QObject {
  Q_OBJECT
public:
  explicit AmountPanel(TradingSheet *sheet);

  // The amount controller of a purchase or sales sheet; nullptr when none.
  static AmountPanel *of(const QWidget *sheet);

  Side side() const;

  // showcgdebt / showxsdebt: the debt text after a list row was loaded into
  // the panel, with ljqk already the partner's debt over the other lines;
  // loadedOwed is the row's stored 欠款金额.
  void showDebtAfterLoad(double loadedOwed);
  // cgdebtoffset / xsdebtoffset: sets a return off against `debt`.
  void debtOffset(double debt);
  // After an action that may have changed the partner's debt (a line added,
  // changed or deleted, a repayment, a batch document): yyqk and ljqk read
  // again, and a debt text on show written again with the debt read now --
  // the partner change's "该…欠款:" form (empty at 0), or the entry form.
  void refreshDebt();
  // Stored line `id` was loaded into the panel: while it stays the loaded
  // line, whatever field changes (product, specification, quantity, price,
  // total), its paid amount as loaded is kept when the total changes
  // (amounts::Panel::keptPaid), as 修改 stores it. 增加 stores what the
  // panel shows.
  void lineLoaded(const QString &id);
  // The user set the loaded line's paid amount (typed it, took a refusal's
  // correction or pressed the offset button): 修改 stores it as shown rather
  // than keeping what the line was paid.
  bool paidChosen() const { return keeping() && m_paidChosen; }
  void offsetClick();
  void quickAddClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TradingState *state() const;
  const SheetWidgets &ui() const;
  bool &inputFlag() const;
  bool &fillFlag() const;
  // The rest of the Enter chain: the product fields lead into the amounts.
  void chainProduct();

  // The panel's texts with the partner's debt read from the file: yyqk the
  // whole debt, ljqk without the line loaded on this tab (0 and 0 without a
  // partner). Throws Error when the read fails.
  amounts::Panel panel() const;
  // Writes the panel texts that differ, the button, the partner colour and
  // the debt fields, with the change handlers paused.
  void apply(const amounts::Result &r);
  // The message (then the focus) or the error of a result.
  void report(const amounts::Result &r);
  void run(const amounts::Result &r);

  void changed(amounts::Result (*rule)(const amounts::Panel &));
  void check(amounts::Result (*rule)(const amounts::Panel &));
  void partnerChange();
  void partnerDropDown();

  // The paid amount kept for the loaded line m_keptLine.
  bool keeping() const;

  TradingSheet *m_sheet;
  TFrm_shopmanage *m_w;
  bool m_writing = false;
  QString m_keptLine;
  std::optional<double> m_keptPaid;
  bool m_paidChosen = false;
};
