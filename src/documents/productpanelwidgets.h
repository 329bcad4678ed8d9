// Steps the product controllers of the purchase and sales panels and the
// batch forms share when they apply a look-up's result: texts are written
// only when they differ (each write runs the field's change handlers), the
// stock label takes its text and colour; the text of a product field that is
// a combo, a line edit or a label; the product finder run for a form.
#pragma once

#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/TFrm_findcode.h"
#include "documents/addline.h"
#include "documents/productlookup.h"
#include "platform/widgets/combobox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <optional>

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

// The text a product field shows (a combo, a line edit or a label), and the
// same written; a label or line edit set to "" is cleared.
inline QString fieldText(const QWidget *field) {
  if (const auto *c = qobject_cast<const ComboBox *>(field))
    return c->text();
  if (const auto *e = qobject_cast<const QLineEdit *>(field))
    return e->text();
  if (const auto *l = qobject_cast<const QLabel *>(field))
    return l->text();
  return QString();
}

inline void setFieldText(QWidget *field, const QString &text) {
  if (auto *c = qobject_cast<ComboBox *>(field)) {
    c->setText(text);
  } else if (auto *e = qobject_cast<QLineEdit *>(field)) {
    if (text.isEmpty())
      e->clear();
    else
      e->setText(text);
  } else if (auto *l = qobject_cast<QLabel *>(field)) {
    if (text.isEmpty())
      l->clear();
    else
      l->setText(text);
  }
}

// The product of an entry panel into an entry.
inline void readProduct(addline::Entry &e, const QWidget *cls, const QWidget *name, const ComboBox *spec,
                        const QWidget *code) {
  e.productClass = fieldText(cls);
  e.product = fieldText(name);
  e.spec = spec->text();
  e.code = fieldText(code);
}

// Runs the product finder of main window w for findmode (empty for a tab's
// panel) and, for a batch form, its document number finddjh. Returns the
// finder when it closed with OK, else nullptr; a confirmed product may also
// have filled the form from inside.
inline TFrm_findcode *runFindCode(TFrm_shopmanage *w, const QString &findmode,
                                  const std::optional<QString> &finddjh = std::nullopt) {
  TFrm_findcode *d = findCodeDialog(w);
  d->findmode = findmode;
  if (finddjh)
    d->finddjh = *finddjh;
  d->findini = &w->sysini();
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  return d->result() == QDialog::Accepted ? d : nullptr;
}

} // namespace productpanel
