/*
 * Both constructors only forward to QCheckBox; setCheckedNotify() sets the state, then emits
 * clicked() with isChecked().
 */
#include "platform/widgets/checkbox.h"

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent) {}

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

void CheckBox::setCheckedNotify(bool checked) {
  setChecked(checked);
  emit clicked(isChecked());
}
