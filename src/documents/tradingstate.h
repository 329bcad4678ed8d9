// The state the purchase and sales tabs share through the main window: the
// working mode of each tab, the list each grid shows, the shop options as
// last read, and the entry panels' look-up results and flags. One object per
// main window, made on first use and alive as long as the window; every
// field starts as 0, no or empty.
//
//   TradingState *st = TradingState::of(mainWindow);
//   if (st->cgmode == 2) ...
#pragma once

#include "documents/productlookup.h"
#include "documents/recordlists.h"

#include <QObject>
#include <QString>

class TFrm_shopmanage;

class TradingState : public QObject {
  Q_OBJECT
public:
  // The state of a main window; made when it does not exist yet.
  static TradingState *of(TFrm_shopmanage *w);
  static TradingState *of(const TFrm_shopmanage *w) { return of(const_cast<TFrm_shopmanage *>(w)); }

  // --- modes -------------------------------------------------------------------
  // 0 the tab is not the working tab, 1 purchase (sale), 2 return. The show
  // handlers and mode handlers of the tabs write them; the stock, profit,
  // customer-profit, staff-performance and commission views set both to 0.
  int cgmode = 0;
  int xsmode = 0;
  int &mode(Side side) { return side == Side::Purchase ? cgmode : xsmode; }

  // --- shop options, as the last tab initialisation read them -----------------
  bool fkcflag = false;    // no sales below zero stock (cjyhpwd.fkc)
  bool zddkqkflag = false; // returns offset the partner's debt (Sys/zddkqk)

  // --- the lists the grids show --------------------------------------------------
  // The statement of the purchase (sales) list as last loaded or queried,
  // with its footer caption; the saves run it again and show the caption.
  ListStatement cgsql;
  ListStatement xssql;
  QString cghjtext;
  QString xshjtext;
  ListStatement &listSql(Side side) { return side == Side::Purchase ? cgsql : xssql; }
  QString &listCaption(Side side) { return side == Side::Purchase ? cghjtext : xshjtext; }

  // --- the line being entered ------------------------------------------------------
  // The list line loaded into an entry panel by a row click: its id and the
  // tab (so the table) it came from. Every list load, add, modify, delete and
  // tab switch lets it go, so 修改 and 删除 act only on a line the user chose
  // on the same tab.
  QString curid;       // empty when no line is loaded
  Side curidSide = Side::Sales;
  // The loaded line's id when it was loaded on this side's tab, else empty.
  QString loadedLine(Side side) const { return curidSide == side ? curid : QString(); }
  void setLoadedLine(Side side, const QString &id) {
    curidSide = side;
    curid = id;
  }
  int curpeotype = 0;  // partner kind of an automatic KhGHS insert: 2 supplier, 1 customer
  // The partner's debt before the line being entered, and the basis of a
  // return's offset (the debt without a loaded line). The panels read both
  // from the file whenever they show or use them (AmountPanel); these are
  // the values last read.
  double yyqk = 0;
  double ljqk = 0;
  QString curdjh;      // the document number last made
  QString cgkc;        // stock text of the product chosen on the purchase panel
  QString xskc;        // the same on the sales panel
  // The product whose stock a panel's stock label shows, so the figure can
  // be read again after an action changed it (the label keeps no figure of
  // its own). Set by every look-up that writes the label.
  struct StockShown {
    QString code, spec;
    productlookup::StockOptions options;
  };
  StockShown cgStockShown, xsStockShown;
  // The last price a look-up last wrote into a panel's price field; while
  // the field still holds it, it is a suggestion to be read again.
  QString cgPriceSuggested, xsPriceSuggested;
  QString &priceSuggested(Side side) { return side == Side::Purchase ? cgPriceSuggested : xsPriceSuggested; }
  StockShown &stockShown(Side side) { return side == Side::Purchase ? cgStockShown : xsStockShown; }
  QString &stockText(Side side) { return side == Side::Purchase ? cgkc : xskc; }
  bool loadflag = false; // a list line is being loaded into a panel; amount and partner handlers pause

  // Typing flags (the combo has the focus, so its typing filter runs) and
  // fill flags (opening the drop-down reloads the full list) of the entry
  // combos: class, name and specification on the purchase panel, supplier
  // and customer.
  bool dlinputflag = false, mcinputflag = false, gginputflag = false;
  bool dlfillflag = false, mcfillflag = false, ggfillflag = false;
  bool ghsinputflag = false, khinputflag = false;
  bool ghsfillflag = false, khfillflag = false;
  bool &partnerInputFlag(Side side) { return side == Side::Purchase ? ghsinputflag : khinputflag; }
  bool &partnerFillFlag(Side side) { return side == Side::Purchase ? ghsfillflag : khfillflag; }

private:
  explicit TradingState(TFrm_shopmanage *w);
};
