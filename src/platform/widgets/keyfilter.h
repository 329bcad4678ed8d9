// Key filter for the amount and quantity fields, and for Enter chains
// between entry fields. It is an event filter, not a validator: the program
// may still set any text, and only what the keyboard and the input method
// deliver is filtered.
//
// On a key press, in this order:
// 1. Enter (Return or keypad Enter): calls the onEnter callback when one is
//    set, else moves the focus to next() when that widget is enabled and
//    visible; either way the key is consumed. Without both, or with a
//    disabled or hidden next(), the focus stays and Enter goes on to the edit.
// 2. Numeric mode only -- the characters the key types:
//    - the full-width stops "。", "．" and "｡" become ".";
//    - digits and "." pass; any other printable character is swallowed, so
//      a minus sign, letters and blanks cannot be typed;
//    - keys that type no printable character pass untouched: Backspace,
//      Delete, Tab, Esc, arrows, Home/End, function keys, and shortcuts
//      with Ctrl, Alt or Meta such as copy, cut, select all and undo;
//    - paste (Ctrl+V, Shift+Insert) is swallowed, as it would bring in any
//      text.
// Input-method commits get the same treatment: their commit string is
// rewritten to the characters that pass (stops become "."); the preedit text
// is left alone.
//
// Install it on a QLineEdit or on a ComboBox (it then filters the combo's
// edit). Event filters installed later run first.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;

class KeyFilter : public QObject {
  Q_OBJECT

public:
  enum Mode { Numeric, EnterOnly };

  explicit KeyFilter(Mode mode = Numeric, QObject *parent = nullptr);

  // Creates a filter owned by the edit (a ComboBox's edit for a ComboBox)
  // and installs it there.
  static KeyFilter *install(QWidget *edit, Mode mode = Numeric, QWidget *next = nullptr);

  Mode mode() const { return m_mode; }
  void setMode(Mode mode) { m_mode = mode; }
  QWidget *next() const { return m_next; }
  void setNext(QWidget *next) { m_next = next; }
  // Runs in place of moving to next() when Enter is pressed.
  void setOnEnter(std::function<void()> onEnter) { m_onEnter = std::move(onEnter); }

  // The characters of text that the numeric filter lets through, with the
  // full-width stops turned into ".".
  static QString numericText(const QString &text);

  // A focused push or tool button takes Enter (Return or keypad Enter) as it
  // takes Space, also in a form whose own key handling (a dialog's default
  // button, a dialog's key handler, a filter over its controls) takes Enter
  // for something else: when e is Enter and target, the widget the key went
  // to, is an enabled, visible push or tool button, clicks it (once for a
  // held key) and returns true. Check and radio boxes are left alone.
  static bool enterClicksButton(QObject *target, const QKeyEvent *e);

  // Makes enterClicksButton the rule of every window of the program: one
  // filter on the application sees each key before the window it goes to,
  // so it holds in every form, dialog and sheet, made before or after.
  // Message boxes keep Qt's own keys. Installing again changes nothing.
  static void installButtonEnter();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool enterPressed();

  Mode m_mode;
  QPointer<QWidget> m_next;
  std::function<void()> m_onEnter;
};
