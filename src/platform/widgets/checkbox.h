// Stands in for the skinned check box, whose click handler also runs when
// the program sets it. clicked(bool) is that handler's signal: the user's
// clicks (mouse, Space) emit it as in any QCheckBox, and setCheckedNotify()
// sets the state and then emits it -- also when the state does not change
// and also while the box is disabled. Event order: toggled() (only on a real
// change), then clicked(). A plain setChecked() stays silent apart from
// toggled().
//
// In .ui files: promote a QCheckBox to "CheckBox", header
// "platform/widgets/checkbox.h".
#pragma once

#include <QCheckBox>

class CheckBox : public QCheckBox {
  Q_OBJECT

public:
  explicit CheckBox(QWidget *parent = nullptr);
  explicit CheckBox(const QString &text, QWidget *parent = nullptr);

  void setCheckedNotify(bool checked);
};
