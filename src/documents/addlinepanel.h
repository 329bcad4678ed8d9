// The button "增加(F2)" of the purchase and sales tabs (Button_inClick,
// cButton_inClick): reads the entry panel into an addline::Entry, runs
// addline::add and acts on the result -- the message or the question, the
// panel texts the rules changed, and after a store the partner's running
// debt, the refreshed list and the panel cleared for the next line with the
// partner and the clerk kept.
//
// The handler is also registered with the main window under its name, and F2
// anywhere on the sheet runs it (also while the button is disabled).
#pragma once

#include "documents/addline.h"

#include <QObject>

class CgSheet;
class QLabel;
class QLineEdit;
class TFrm_shopmanage;
class TradingState;
class XsSheet;

class AddLinePanel : public QObject {
  Q_OBJECT
public:
  // Button_inClick / cButton_inClick.
  void addClick();

protected:
  AddLinePanel(QWidget *sheet, TFrm_shopmanage *w, Side side, const QString &handler);

  TradingState *state() const;
  TFrm_shopmanage *mainWindow() const { return m_w; }

  virtual addline::Entry entry() const = 0;
  virtual QLineEdit *totalEdit() const = 0;
  virtual QLineEdit *paidEdit() const = 0;
  virtual QLabel *owedLabel() const = 0;
  virtual QWidget *field(addline::Field f) const = 0;
  virtual void emptyCode() = 0;
  // The answer No to the question whether to switch to the return mode.
  virtual void resetPanel() = 0;
  virtual void askedReturnMode() = 0;
  // After a store: the list again with the new line, then the panel empty
  // for the next line apart from partner and clerk.
  virtual void refreshList(qint64 lineId) = 0;
  virtual void clearPanel() = 0;

private:
  int mode() const;
  void refused(const addline::Result &r);
  void stored(const addline::Result &r);

  QWidget *m_sheet;
  TFrm_shopmanage *m_w;
  Side m_side;
};

class PurchaseAddLinePanel : public AddLinePanel {
  Q_OBJECT
public:
  explicit PurchaseAddLinePanel(CgSheet *sheet);

  // The panel as an entry, and the panel cleared after a store (partner and
  // clerk kept; modify and delete buttons disabled, query panel hidden);
  // the modify of a loaded line shares them.
  static addline::Entry readEntry(const CgSheet *sheet);
  static void clearEntryPanel(CgSheet *sheet);

private:
  addline::Entry entry() const override;
  QLineEdit *totalEdit() const override;
  QLineEdit *paidEdit() const override;
  QLabel *owedLabel() const override;
  QWidget *field(addline::Field f) const override;
  void emptyCode() override;
  void resetPanel() override;
  void askedReturnMode() override;
  void refreshList(qint64 lineId) override;
  void clearPanel() override;

  CgSheet *m_sheet;
};

class SalesAddLinePanel : public AddLinePanel {
  Q_OBJECT
public:
  explicit SalesAddLinePanel(XsSheet *sheet);

  // The panel as an entry, and the panel cleared after a store (partner and
  // clerk kept; modify and delete buttons disabled, query panel hidden);
  // the modify of a loaded line shares them.
  static addline::Entry readEntry(const XsSheet *sheet);
  static void clearEntryPanel(XsSheet *sheet);

private:
  addline::Entry entry() const override;
  QLineEdit *totalEdit() const override;
  QLineEdit *paidEdit() const override;
  QLabel *owedLabel() const override;
  QWidget *field(addline::Field f) const override;
  void emptyCode() override;
  void resetPanel() override;
  void askedReturnMode() override;
  void refreshList(qint64 lineId) override;
  void clearPanel() override;

  XsSheet *m_sheet;
};
