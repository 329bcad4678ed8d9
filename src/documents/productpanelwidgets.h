// Steps the product controllers of the purchase and sales panels share when
// they apply a look-up's result: texts are written only when they differ
// (each write runs the field's change handlers), and the stock label takes
// its text and colour.
#pragma once

#include "documents/productlookup.h"
#include "platform/widgets/combobox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace productpanel {

inline void setText(QLineEdit *e, const QString &text) {
  if (e->text() != text)
    e->setText(text);
}

inline void setText(QLabel *l, const QString &text) {
  if (l->text() != text)
    l->setText(text);
}

inline void showStock(QLabel *l, const productlookup::StockLabel &s) {
  setText(l, s.text);
  if (s.colour == productlookup::LabelColour::Unchanged)
    return;
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, s.colour == productlookup::LabelColour::Black ? Qt::black : Qt::red);
  l->setPalette(pal);
}

// Replaces a combo's list and selects its first entry (its click handler runs).
inline void fillAndSelectFirst(ComboBox *box, const QStringList &items) {
  box->setItems(items);
  box->setItemIndex(0);
}

// Shows what a typing filter found in its combo; on an exact match fills the
// next combo and selects its first entry. fillflag: opening the drop-down
// reloads the full list.
inline void showTyped(ComboBox *box, bool &fillflag, const productlookup::TypedList &typed, ComboBox *next) {
  if (typed.rows.isEmpty()) {
    box->setDroppedDown(false);
    fillflag = true;
    return;
  }
  box->setItems(typed.rows);
  if (typed.matched()) {
    box->setDroppedDown(false);
    fillflag = true;
    fillAndSelectFirst(next, typed.next);
    return;
  }
  // The list shows the matches; its drop-down handler does not reload it
  // while the fill flag is still down.
  box->setDroppedDown(true);
  fillflag = true;
  if (box->text().isEmpty()) {
    box->setDroppedDown(false);
    fillflag = false;
  }
}

} // namespace productpanel
