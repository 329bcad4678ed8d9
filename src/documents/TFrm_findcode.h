// The product lookup dialog "商品编码查询". The entry panels and the batch
// forms open it modally and, when it closes accepted, take the product from
// its four combo boxes (class, name, specification, code).
//
// Two ways to find a product: the cascading pick lists (class -> name ->
// specification -> code, each pick filling the levels below with their first
// entry), and a search by part of any of the four texts whose results the
// grid lists, with the stock on hand when "显示库存" is ticked. Confirming a
// picked product also fills the main window's sales panel from here, through
// its code edit, whichever panel opened the dialog.
//
// Callers set its fields before every show:
//
//   TFrm_findcode *d = findCodeDialog(w);
//   d->findini = &w->sysini();
//   d->findmode.clear();
//   Navigation::runModal(d);
//   if (d->result() == QDialog::Accepted) ... d->productCode() ...
//
// FormShow() runs when the dialog is shown; a test runner that does not show
// it calls it itself.
#pragma once

#include <QDialog>
#include <QList>
#include <memory>

namespace Ui {
class TFrm_findcode;
}
class IniFile;
namespace productlookup {
struct FoundProduct;
}
class TFrm_shopmanage;

class TFrm_findcode : public QDialog {
  Q_OBJECT
public:
  explicit TFrm_findcode(QWidget *parent = nullptr);
  ~TFrm_findcode() override;

  Ui::TFrm_findcode *form() const { return ui.get(); }

  // Set by the caller before each show.
  QString findmode;          // "" the main window's panels, "pljh" / "plch" a batch form
  QString finddjh;           // the open batch document's number
  IniFile *findini = nullptr; // the caller's settings file (section Sys, key xskcs)
  int xzflag = 0;            // 1 once a product has been picked

  // The product the dialog holds: the texts of its four combos.
  QString productClass() const;
  QString productName() const;
  QString productSpec() const;
  QString productCode() const;

  // --- handlers ------------------------------------------------------------------
  void FormShow();
  // The search for the text of Edbh into the grid, with the stock column
  // while RBkcs is ticked.
  void EdbhChange();
  void RBkcsClick();
  void Com_productClassClick();
  void Com_productClick();
  void Com_modelClick();
  // A click on a grid row: the row's product into the combos (not for a
  // row without a code).
  void DBGridEhCXCellClick(int row);
  void DBGridEhCXDblClick();
  // Picked: fill the sales panel and close with OK. Not picked yet: search
  // with the combo texts and say what was found; the dialog stays open.
  void But_sureClick();
  void sbcancelClick();
  // Esc, Enter, F2, F5, F6 on any control; true when the key was used.
  bool But_sureKeyDown(int key);

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void showFound(bool withStock, const QList<productlookup::FoundProduct> &rows);
  void clearCombos();

  std::unique_ptr<Ui::TFrm_findcode> ui;
};

// The one lookup dialog of a main window, made on first use and kept.
TFrm_findcode *findCodeDialog(TFrm_shopmanage *w);
