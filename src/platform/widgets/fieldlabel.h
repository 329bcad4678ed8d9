// The caption of an entry field on a form built in code: a label whose
// buddy is the field, so that a screen reader names the field by it and
// Alt with the caption's marked letter (if any) reaches it.
#pragma once

#include <QLabel>

inline QLabel *fieldLabel(const QString &text, QWidget *field, QWidget *parent = nullptr) {
  auto *label = new QLabel(text, parent);
  label->setBuddy(field);
  return label;
}
