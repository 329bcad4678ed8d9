// The batch document hand-off of the purchase and sales tabs: the button
// "批量增加/修改" (BCGPL / BXSPL) and its drop-down items "批量增加"
// (CGADDPLMenu / XSADDPLMenu) and "批量修改" (CGEDITPLMenu / XSEDITPLMenu).
// A new document gets its number and a fresh form; an edit stages the
// document of the chosen list line (a line without number is staged alone
// and gets a number only when saved). The form saves at its checkout; after
// it closes with OK the tab's list is refreshed and a new document printed
// when the print option (Sys/CGDJDY, Sys/XSDJDY) is set.
//
// Handlers registered by name: CGADDPLMenuClick, CGEDITPLMenuClick
// (purchase tab), XSADDPLMenuClick, XSEDITPLMenuClick (sales tab).
#pragma once

#include "documents/batchform.h"
#include "documents/recordlists.h" // Side

#include <QObject>
#include <QPointer>

class BatchForm;
class DataGrid;
class TFrm_shopmanage;
class TradingSheet;

class BatchPanel : public QObject {
  Q_OBJECT
public:
  explicit BatchPanel(TradingSheet *sheet);

  // The panel of a tab; nullptr when none.
  static BatchPanel *of(QWidget *sheet);

  // CGADDPLMenuClick / XSADDPLMenuClick.
  void addClick();
  // CGEDITPLMenuClick / XSEDITPLMenuClick.
  void editClick();
  // The batch form last made (kept for edits); nullptr when none.
  BatchForm *form() const { return m_form; }

private:
  BatchForm *makeForm();
  void prepare(BatchForm *f, int mode);
  int tabMode() const;
  void refreshList(const QVariantList &added = {});
  void clearEntryPanel();

  TradingSheet *m_sheet;
  Side m_side;
  TFrm_shopmanage *m_w = nullptr;
  QPointer<BatchForm> m_form;
};
