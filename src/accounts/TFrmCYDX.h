// The stored texts dialog 常用短信: add, change, delete and pick the texts
// of cydx. The picked text stays in xzdx between openings.
#pragma once

#include <QDialog>

class DataGrid;
class QPlainTextEdit;
class QPushButton;

class TFrmCYDX : public QDialog {
  Q_OBJECT
public:
  explicit TFrmCYDX(QWidget *parent = nullptr);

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
  QVariant m_id; // the row clicked last
};
