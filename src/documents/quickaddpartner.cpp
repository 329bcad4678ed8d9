/*
 * Opens the quick-add partner dialog: through the installed opener when there is one, otherwise
 * through a plain dialog found or made on the main window. The opener lives in a function-local
 * static, so a setOpener call applies to every later open.
 */
#include "documents/quickaddpartner.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"

#include <QDialog>
#include <QLineEdit>

namespace quickaddpartner {

namespace {

Opener &opener() {
  static Opener o;
  return o;
}

// The stand-in: one dialog per main window, like the real one.
std::optional<QString> shell(TFrm_shopmanage *w, const Setup &setup) {
  const QString name = QStringLiteral("TFrmWLDW");
  // Only direct children of the main window are searched, so the same dialog is reused on each
  // open.
  auto *d = w->findChild<QDialog *>(name, Qt::FindDirectChildrenOnly);
  if (!d) {
    d = new QDialog(w, Qt::Dialog);
    d->setObjectName(name);
    d->resize(420, 300);
  }
  d->setWindowTitle(setup.caption);
  // The result is reset so that an earlier OK is not read as this one.
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  if (d->result() != QDialog::Accepted)
    return std::nullopt;
  const auto *edit = d->findChild<QLineEdit *>(QStringLiteral("EdPeoName"));
  if (!edit)
    return std::nullopt;
  return edit->text();
}

} // namespace

void setOpener(Opener o) { opener() = std::move(o); }

std::optional<QString> open(TFrm_shopmanage *w, const Setup &setup) {
  if (opener())
    return opener()(w, setup);
  return shell(w, setup);
}

} // namespace quickaddpartner
