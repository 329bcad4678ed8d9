// The stored texts dialog 常用短信: add, change, delete and pick the texts
// of cydx. The picked text stays in xzdx between openings.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmCYDX;
}
class ChosenRow;
class DataGrid;
class QPlainTextEdit;
class QPushButton;

class TFrmCYDX : public QDialog {
  Q_OBJECT
public:
  explicit TFrmCYDX(QWidget *parent = nullptr);
  ~TFrmCYDX() override;

  // The text picked last; empty until the first pick.
  QString xzdx;

  DataGrid *DBGridEh1;
  QPlainTextEdit *edDX;
  QPushButton *cButton_in;
  QPushButton *BtnEditCK;
  QPushButton *cButton_del;
  QPushButton *sbxz;
  QPushButton *sbcancel;

  void reload();
  void DBGridEh1CellClick(int row);
  void cButton_inClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void sbxzClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  // The row clicked while the list still shows it selected; null (after
  // "您尚未选中记录。") when none.
  QVariant chosenRow();

  std::unique_ptr<Ui::TFrmCYDX> ui;
  ChosenRow *m_chosen;
};

// 增加 here and 加入常用短信 on the bulk SMS form: stores the typed text,
// trimmed, as a new stored text; an empty one is refused with its message.
// True when stored.
bool addTypedText(QWidget *owner, const QString &typed);
