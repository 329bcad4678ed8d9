// The product lookup dialog "商品编码查询". The entry panels and the batch
// forms open it modally and, when it closes accepted, take the product from
// its four combo boxes (class, name, specification, code).
//
// For now it is the dialog's frame only: the pick lists, the search with
// stock, the confirm button and its keys come with the dialog's own feature.
// Callers already set its fields before every show, as they will then:
//
//   TFrm_findcode *d = findCodeDialog(w);
//   d->findini = &w->sysini();
//   d->findmode.clear();
//   Navigation::runModal(d);
//   if (d->result() == QDialog::Accepted) ... d->productCode() ...
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_findcode;
}
class IniFile;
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
  IniFile *findini = nullptr; // the caller's settings file
  int xzflag = 0;            // 1 once a product has been picked

  // The product the dialog holds: the texts of its four combos.
  QString productClass() const;
  QString productName() const;
  QString productSpec() const;
  QString productCode() const;

  void sbcancelClick();

private:
  std::unique_ptr<Ui::TFrm_findcode> ui;
};

// The one lookup dialog of a main window, made on first use and kept.
TFrm_findcode *findCodeDialog(TFrm_shopmanage *w);
