// The staff commission dialog (员工提成): choose a base, a period and a
// ratio, and the list shows each clerk's figures with the commission. The
// choices are kept in filename.ini (Sys: RBYGTC, RBYGTCSJD, EdYGTCBL) and
// every showing reloads them and computes. Opened by the main window's
// handler BTYGTCClick, which installCommission() registers.
#pragma once

#include "accounts/commission.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmYGTC;
}
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class DataGrid;
class TFrm_shopmanage;

class TFrmYGTC : public QDialog {
  Q_OBJECT
public:
  explicit TFrmYGTC(TFrm_shopmanage *w);
  ~TFrmYGTC() override;
  // The dialog of a main window, or nullptr before its first use.
  static TFrmYGTC *of(const TFrm_shopmanage *w);

  bool DCexcelright = false; // copied from the opener's rights: no Excel export

  QButtonGroup *RBYGTC, *RBYGTCSJD;
  QLabel *LABQXZYGLR;
  QDateEdit *com_seldayYGLR;
  QComboBox *com_seltimeYGLR;
  QWidget *xspanYGlr;
  QComboBox *cbbcomyearYGLR;
  QWidget *PnlAsjdYGlr;
  QDateEdit *DateEditFromYGLR, *DateEditToYGLR;
  QLineEdit *EdYGTCBL;
  QGroupBox *GBTCB;
  DataGrid *DBYGTC;
  QPushButton *BTCSTC, *EXCYGlr, *BTPrintYGLR, *spSkinButton2;

  void RBYGTCSJDClick();
  void BtsureClick();
  void EXCYGlrClick();
  void BTPrintYGLRClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void bindWidgets();
  commission::Query query() const;

  std::unique_ptr<Ui::TFrmYGTC> ui;
  TFrm_shopmanage *m_w;
};

void BTYGTCClick(TFrm_shopmanage *w);
// Registers BTYGTCClick with the main window.
void installCommission(TFrm_shopmanage *w);
