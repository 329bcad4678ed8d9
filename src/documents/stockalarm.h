// The stock alarm of the stock and profit sheet: with the box Rbkcbj
// ticked, the product and stock cells of every product whose current stock
// is below the quantity in EDKCSL show in red in DBGridEh3. Box and
// quantity are kept in the settings (Sys/kcbj, Sys/kcsl) and put back by
// the sheet after each run of its statement; the quantity is read from the
// settings at each painted cell, so a stored change shows at once.
//
// Attached to a KcSheet by constructing a StockAlarm with it.
#pragma once

#include "platform/grid/gridmodel.h"

#include <QObject>
#include <optional>

class KcSheet;
class TFrm_shopmanage;
class QSqlRecord;

namespace stockalarm {

// The columns that turn red: the product's four texts and both stock counts.
bool isAlarmColumn(const QString &field);
// The quantity as typed: a number, or "." alone for 0; nothing otherwise.
std::optional<double> typedQuantity(const QString &text);
// The stored quantity; a value edited into something else counts as 1.
double storedQuantity(const QString &kcsl);

} // namespace stockalarm

class StockAlarm : public QObject {
  Q_OBJECT
public:
  StockAlarm(KcSheet *sheet, TFrm_shopmanage *w);

  // The box: enables the quantity, stores the state, repaints.
  void RbkcbjClick();
  // Stores a typed quantity that is a number (message otherwise).
  void EDKCSLChange();
  // An empty quantity becomes "1".
  void EDKCSLExit();
  // Colours of one cell of DBGridEh3.
  grid::CellColors DBGridEh3DrawColumnCell(const QSqlRecord &row, const QString &field) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  KcSheet *m_sheet;
  TFrm_shopmanage *m_w;
};
