// The multi-select product picker "商品编码查询" of the batch forms: every
// product purchased so far (a distinct class, name, specification and
// code), filtered while the search text is typed, each with a tick; ticks
// survive filtering. 全部选择 ticks (取消全部选择 unticks) the listed rows.
// Confirming with at least one tick closes it with OK; chosen() then holds
// the ticked products. The picker writes nothing to the database: products
// and ticks are kept in memory.
//
//   TFrm_findcodepl *d = findCodeplDialog(w);
//   Navigation::runModal(d);
//   if (d->result() == QDialog::Accepted) for (auto &p : d->chosen()) ...
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace Ui {
class TFrm_findcodepl;
}
class TFrm_shopmanage;

class TFrm_findcodepl : public QDialog {
  Q_OBJECT
public:
  struct Product {
    QString cls, name, spec, code;
    bool ticked = false;
  };

  explicit TFrm_findcodepl(QWidget *parent = nullptr);
  ~TFrm_findcodepl() override;

  Ui::TFrm_findcodepl *form() const { return ui.get(); }

  // The ticked products, in list order (after OK).
  QList<Product> chosen() const;
  // Rows listed under the current filter.
  int listedCount() const { return int(m_listed.size()); }

  void FormShow();
  void EdbhChange();
  void DBGridEhCXCellClick(int row, const QString &field);
  void btnqbhqClick();
  void But_sureClick();
  // Esc and Enter on the search edit, the confirm button and the grid.
  bool But_sureKeyDown(int key);

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void showListed();

  std::unique_ptr<Ui::TFrm_findcodepl> ui;
  std::vector<Product> m_products;
  std::vector<int> m_listed; // indexes into m_products
};

// The one picker of a main window, made on first use and kept.
TFrm_findcodepl *findCodeplDialog(TFrm_shopmanage *w);
