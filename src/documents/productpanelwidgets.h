// Steps the product controllers of the purchase and sales panels share when
// they apply a look-up's result: texts are written only when they differ
// (each write runs the field's change handlers), and the stock label takes
// its text and colour.
#pragma once

#include "documents/productlookup.h"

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

} // namespace productpanel
