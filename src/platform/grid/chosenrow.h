// The row a sheet loaded into its entry panel with a click, kept by its key
// for 修改 and 删除. It holds only while the grid still shows that row
// selected: when the grid loads another list, removes the row, or the
// selection moves to other rows (a click, a key, Ctrl+click taking it off),
// the row is forgotten, so 修改 and 删除 never act on a row the user no
// longer sees chosen.
//
//   ChosenRow *chosen = new ChosenRow(grid, sheet);
//   connect(chosen, &ChosenRow::forgotten, ...disable 修改 and 删除...);
//   click:  chosen->choose(row);            // remembers and shows it selected
//   修改:   const QVariant key = chosen->key(); if (key.isNull()) refuse;
//
// key() checks the grid at once, so a handler run right after a reload (a
// function key pressed before the event loop came round) finds nothing; the
// grid's own signals check again once the current event is done, which
// disables the buttons.
#pragma once

#include <QObject>
#include <QVariant>

class DataGrid;

class ChosenRow : public QObject {
  Q_OBJECT
public:
  explicit ChosenRow(DataGrid *grid, QObject *parent = nullptr);

  // Remembers the key of `row` (out of range: forgets) and keeps the row in
  // the grid's selection (a handler run by code shows what it loaded).
  void choose(int row);
  // The chosen row's key while the grid shows it selected; otherwise the row
  // is let go (forgotten() is emitted) and the key is null.
  QVariant key();
  // key() as text; empty when no row is chosen.
  QString text() { return key().toString(); }
  bool isChosen() { return !key().isNull(); }
  // Forgets the row, without forgotten() (the handler that deletes or
  // clears the panel sets its buttons itself).
  void forget() { m_key = QVariant(); }

signals:
  // The grid let the chosen row go (never emitted when nothing was chosen).
  void forgotten();

private:
  bool stillShown() const;
  void letGo();
  void checkLater();

  DataGrid *m_grid;
  QVariant m_key;
  bool m_pending = false;
};
