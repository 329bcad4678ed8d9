// The button "增加(F2)" of the purchase and sales tabs (Button_inClick,
// cButton_inClick): reads the entry panel into an addline::Entry, runs
// addline::add and acts on the result -- the message or the question, the
// panel texts the rules changed, and after a store the partner's running
// debt, the refreshed list and the panel cleared for the next line with the
// partner and the clerk kept. It reaches the panel through the tab's widget
// table, the same for both sides.
//
// The handler is also registered with the main window under its name, and F2
// anywhere on the sheet runs it (also while the button is disabled).
#pragma once

#include "documents/addline.h"

#include <QObject>

class QWidget;
class TradingSheet;
class TradingState;

class AddLinePanel : public QObject {
  Q_OBJECT
public:
  explicit AddLinePanel(TradingSheet *sheet);

  // Button_inClick / cButton_inClick.
  void addClick();

  // The entry panel of a tab as an entry (the modify of a loaded line reads
  // it too), and the field where a refusal puts the focus.
  static addline::Entry readEntry(const TradingSheet *sheet);
  static QWidget *field(const TradingSheet *sheet, addline::Field f);
  // The total the rules filled in goes through the panel's own fields, so
  // paid and owed follow it as if it had been typed.
  static void writeTotal(const TradingSheet *sheet, addline::Entry &e);
  // A refusal shown: its box, the focus on `focus` when given, then the
  // panel's texts it changed -- the debt read by the check, total, paid,
  // the code emptied.
  static void showRefused(const TradingSheet *sheet, const addline::Result &r, QWidget *focus);

private:
  TradingState *state() const;
  // The answer No to the question whether to switch to the return mode.
  void resetPanel();
  void refused(const addline::Result &r);
  void stored(const addline::Result &r);

  TradingSheet *m_sheet;
};
