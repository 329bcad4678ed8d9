// The stock and profit sheet "库存利润" (spSkinTabSheet3): the list of every
// product with purchases, sales, stock and profit (DBGridEh3) in two views,
// 商品利润 (profit, grant splrright) and 库存查看 (stock, grant kcright), and
// the query panel PanelFind that picks the period, product, party and stock
// state. The statement comes from stockprofit.h.
//
// Handlers registered with the main window by name: SBKCLRClick,
// SBKCCKClick, BtnFindXSTJClick, spSkinButton11Click, ButXstjFindClick,
// SBKCALLClick, sbqbspbytjClick, RBXSCBClick.
//
// Buttons of other features run handlers by name when those are registered:
// 打印 "spSkinButton9Click", 客户利润 "MenuKHLRClick", 员工销售业绩
// "MenuYGLRClick", 员工提成 "BTYGTCClick". The stock alarm hooks in through
// Rbkcbj(), EDKCSL(), the grid's cell colours and statementRun().
#pragma once

#include "documents/stockprofit.h"

#include <QWidget>
#include <memory>

namespace Ui {
class KcSheet;
}
class CheckBox;
class DataGrid;
class QButtonGroup;
class QLineEdit;
class StockAlarm;
class TFrm_shopmanage;

class KcSheet : public QWidget {
  Q_OBJECT
public:
  explicit KcSheet(TFrm_shopmanage *w, QWidget *parent = nullptr);
  ~KcSheet() override;

  // The sheet of a main window; nullptr when it has none.
  static KcSheet *of(const TFrm_shopmanage *w);

  // --- analysis fields (read by the print and the function keys) ------------------
  int kcckflag = 0;   // 1 stock view, 0 profit view
  int kcshortcut = 0; // 1 while a shortcut runs the statement
  QString periodkind, periodtext, partytext;

  DataGrid *DBGridEh3() const;
  QWidget *PanelFind() const;
  CheckBox *Rbkcbj() const;
  QLineEdit *EDKCSL() const;
  CheckBox *RBXSCB() const;
  // The query the panel's boxes give.
  StockQuery panelQuery() const;
  // Sets the period kind; the kind's handler runs only when it changes.
  void setPeriodIndex(int index);
  int periodIndex() const;

  // --- handlers ----------------------------------------------------------------
  void SBKCLRClick();
  void SBKCCKClick();
  void BtnFindXSTJClick();
  void spSkinButton11Click();
  void RB_SeltimeTypeXstjClick();
  void Com_productClassXSTJClick();
  void Com_productXSTJClick();
  void Com_modelXSTJClick();
  void Com_numberXSTJChange();
  void ButXstjFindClick();
  void SBKCALLClick();
  void sbqbspbytjClick();
  void RBXSCBClick();

signals:
  // After a run of the statement has filled the grid.
  void statementRun();

private:
  void connectUi();
  void registerHandlers();
  // The common steps of the two views; false when the grant is missing.
  bool openView(bool stock);
  void finishRun();
  void shortcut(int kind);

  std::unique_ptr<Ui::KcSheet> ui;
  TFrm_shopmanage *m_w;
  QButtonGroup *m_kinds = nullptr; // the period kinds, ids 0 to 4
  StockAlarm *m_stockAlarm = nullptr;
};
