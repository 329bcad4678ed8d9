/*
 * Implements KeyFilter and an application-wide Enter rule for buttons. install puts a filter on
 * the edit, or on a ComboBox's line edit. In eventFilter, Enter is handled first through
 * enterPressed; in Numeric mode, typed keys and input-method commits are then rewritten with
 * numericText. The anonymous ButtonEnter filter, installed once on the application by
 * installButtonEnter, hands each key press outside message boxes to enterClicksButton.
 */
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/combobox.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

// The stop characters that numericText turns into '.'.
bool isStop(QChar c) {
  return c == QChar(0x3002) || c == QChar(0xFF0E) || c == QChar(0xFF61);
}

// Empty text, as from a bare arrow or modifier key, counts as typing nothing, so such keys pass
// the numeric filter.
bool typesSomething(const QString &text) {
  for (QChar c : text)
    if (c.isPrint())
      return true;
  return false;
}

// The application's filter of installButtonEnter.
class ButtonEnter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
      return false;
    // Keys in a message box are left to the box, so its own Enter handling stays.
    if (qobject_cast<QMessageBox *>(static_cast<QWidget *>(watched)->window()))
      return false;
    return KeyFilter::enterClicksButton(watched, static_cast<QKeyEvent *>(event));
  }
};

// Object name by which installButtonEnter finds an earlier filter, which makes a second call do
// nothing.
const char *const kButtonEnter = "ButtonEnter";

} // namespace

KeyFilter::KeyFilter(Mode mode, QObject *parent) : QObject(parent), m_mode(mode) {}

KeyFilter *KeyFilter::install(QWidget *edit, Mode mode, QWidget *next) {
  if (auto *combo = qobject_cast<ComboBox *>(edit))
    edit = combo->lineEdit();
  // Parenting the filter to the edit ties its lifetime to that edit.
  auto *filter = new KeyFilter(mode, edit);
  filter->setNext(next);
  edit->installEventFilter(filter);
  return filter;
}

QString KeyFilter::numericText(const QString &text) {
  QString out;
  out.reserve(text.size());
  // Example: "1a。5" gives "1.5"; the letter is dropped and the stop becomes '.'.
  for (QChar c : text) {
    if (isStop(c))
      out += QLatin1Char('.');
    else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
      out += c;
  }
  return out;
}

bool KeyFilter::enterClicksButton(QObject *target, const QKeyEvent *e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
    return false;
  auto *b = qobject_cast<QAbstractButton *>(target);
  if (!b || !(qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)) || !b->isEnabled() ||
      !b->isVisible())
    return false;
  // A held key keeps being consumed but clicks only on the first press.
  if (!e->isAutoRepeat())
    b->click();
  return true;
}

void KeyFilter::installButtonEnter() {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || app->findChild<QObject *>(QLatin1String(kButtonEnter), Qt::FindDirectChildrenOnly))
    return;
  auto *filter = new ButtonEnter(app);
  filter->setObjectName(QLatin1String(kButtonEnter));
  app->installEventFilter(filter);
}

bool KeyFilter::enterPressed() {
  // onEnter wins over next(); both branches consume the key.
  if (m_onEnter) {
    m_onEnter();
    return true;
  }
  if (m_next && m_next->isEnabled() && m_next->isVisible()) {
    m_next->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      return enterPressed();
    if (m_mode != Numeric)
      return false;
    // Checked before the modifier test, because Ctrl+V carries Control and would otherwise pass
    // untouched.
    if (key->matches(QKeySequence::Paste))
      return true;
    // Shortcuts type nothing into a line edit, whatever text they carry.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
      return false;
    const QString text = key->text();
    if (!typesSomething(text))
      return false;
    const QString kept = numericText(text);
    if (kept == text)
      return false;
    if (!kept.isEmpty()) {
      // A key event's text cannot be changed: send the key that types the
      // kept characters in its place.
      const int code = kept.size() == 1 && kept.at(0) == QLatin1Char('.') ? int(Qt::Key_Period)
                       : kept.size() == 1 ? int(Qt::Key_0) + (kept.at(0).unicode() - '0')
                                          : int(Qt::Key_unknown);
      QKeyEvent replacement(QEvent::KeyPress, code, key->modifiers(), kept, key->isAutoRepeat());
      QCoreApplication::sendEvent(watched, &replacement);
    }
    // The original key is consumed, whether or not a replacement was sent.
    return true;
  }
  if (event->type() == QEvent::InputMethod && m_mode == Numeric) {
    auto *im = static_cast<QInputMethodEvent *>(event);
    const QString commit = im->commitString();
    if (!commit.isEmpty()) {
      const QString kept = numericText(commit);
      // The replacement range is kept, so only the committed characters change; returning false
      // lets the edited event reach the edit.
      if (kept != commit)
        im->setCommitString(kept, im->replacementStart(), im->replacementLength());
    }
  }
  return false;
}
