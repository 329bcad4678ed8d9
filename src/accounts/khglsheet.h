// The partner sheet "客户管理" (spSkinTabSheet7): one sheet for customers,
// suppliers and other parties, the kind chosen by the entry that opens it
// (Navigation's dwlxmc; the kind number lives in TradingState::curpeotype,
// shared with the entry panels' automatic inserts). It lists, adds,
// modifies, deletes, searches and prints the partners of that kind; the
// rules are in accounts/partners.h.
//
// The handlers are registered with the main window by name, so menus, the
// navigation sheet and the function-key dispatchers run them: SBKhglClick,
// MenuItem6Click, spSkinTabSheet7Show, SBKHGLAllClick, SBKHGLAddClick,
// SBKHGLEditClick, SBKHGLDelClick, SBKHGLQueryClick, SBFindKHClick,
// SBCANCELFINDClick, SBKHGLPrintClick. MenuwldwClick (往来单位管理) belongs
// to the navigation.
#pragma once

#include "accounts/partners.h"

#include <QWidget>
#include <memory>

namespace Ui {
class KhglSheet;
}
class ChosenRow;
class DataGrid;
class TFrm_shopmanage;

class KhglSheet : public QWidget {
  Q_OBJECT
public:
  explicit KhglSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~KhglSheet() override;

  // The partner sheet of a main window; nullptr when it has none.
  static KhglSheet *of(const TFrm_shopmanage *w);

  Ui::KhglSheet *form() const { return ui.get(); }
  DataGrid *DBGridEh5() const;
  // The kind word shown ("客户" when no entry has chosen one yet).
  QString dwlxmc() const;
  // The kind number (TradingState::curpeotype).
  int curpeotype() const;
  // peoid of the row loaded into the entry panel while the list still shows
  // it selected; empty when none.
  QString curid();

  // --- openers -----------------------------------------------------------------
  void SBKhglClick();
  void MenuItem6Click();

  // --- the sheet ---------------------------------------------------------------
  void spSkinTabSheet7Show();
  void SBKHGLAllClick();
  void DBGridEh5CellClick(int row);
  void SBKHGLAddClick();
  void SBKHGLEditClick();
  void SBKHGLDelClick();
  void SBKHGLQueryClick();
  void SBFindKHClick();
  void SBCANCELFINDClick();
  void SBKHGLPrintClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void registerHandlers();
  void open(const QString &hint, const QString &word);
  partners::Partner typed() const;
  void showOutcome(const partners::Outcome &o);
  // Runs a list statement into the grid; withDefaults: a missing layout
  // file gets the default widths and is written.
  void openList(const ListStatement &s, bool withDefaults);
  void clearEntries();

  std::unique_ptr<Ui::KhglSheet> ui;
  TFrm_shopmanage *m_w;
  ChosenRow *m_chosen;
};
