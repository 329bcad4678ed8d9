/*
 * Each message function here sends its text to the current Sink, which is a QMessageBox-based sink
 * unless setSink installed another. The wrappers differ only in the Kind they pass and the caption
 * they use. plain() and error() always use applicationTitle(); the others take a caption from the
 * caller. guarded() runs a callable and turns the exceptions it catches into error boxes, and
 * guardedSlot() in the header builds on it.
 */
#include "platform/messages.h"
#include "platform/dberror.h"
#include "platform/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <exception>

namespace msg {

namespace {

class BoxSink : public Sink {
public:
  // Picks the icon and buttons from the kind. Error and Warning share the warning icon with one Ok
  // button. Info, Plain and System all fall to the default branch: an information icon and Ok.
  Answer show(Kind kind, QWidget *parent, const QString &caption, const QString &text) override {
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (kind) {
    case Kind::Question:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case Kind::QuestionCancel:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case Kind::Error:
    case Kind::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    default:
      box.setIcon(QMessageBox::Information);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    }
    // Taken before exec() because the owner window may be destroyed while the modal loop runs. The
    // QPointer then becomes null, and the activation below is skipped.
    QPointer<QWidget> owner = parent ? parent->window() : nullptr;
    const int r = box.exec();
    // Without a window manager nothing re-activates the owner after a modal
    // box closes; do it here so keyboard focus comes back.
    if (owner && owner->isVisible())
      owner->activateWindow();
    switch (r) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Ok, and any other result the box returns, maps to Answer::Ok.
    default: return Answer::Ok;
    }
  }
};

BoxSink defaultSink;
Sink *current = &defaultSink;

} // namespace

QString applicationTitle() { return QStringLiteral("Lumbria"); }

// A null sink restores the box sink. Installed sinks are only pointed to, so they must outlive
// their use.
void setSink(Sink *sink) { current = sink ? sink : &defaultSink; }

void info(QWidget *parent, const QString &text, const QString &caption) {
  current->show(Kind::Info, parent, caption, text);
}

void plain(QWidget *parent, const QString &text) {
  current->show(Kind::Plain, parent, applicationTitle(), text);
}

void system(const QString &text, const QString &caption) {
  current->show(Kind::System, nullptr, caption, text);
}

void error(QWidget *parent, const QString &text) {
  current->show(Kind::Error, parent, applicationTitle(), text);
}

bool question(QWidget *parent, const QString &text, const QString &caption) {
  return current->show(Kind::Question, parent, caption, text) == Answer::Yes;
}

Answer questionCancel(QWidget *parent, const QString &text, const QString &caption) {
  return current->show(Kind::QuestionCancel, parent, caption, text);
}

// Error shows its own message. Any other std::exception is worded by dberror::failure with an
// empty first argument. Exceptions of other types are not caught and leave guarded().
bool guarded(QWidget *parent, const std::function<void()> &fn) {
  try {
    fn();
    return true;
  } catch (const Error &e) {
    error(parent, e.message());
  } catch (const std::exception &e) {
    error(parent, dberror::failure({}, e));
  }
  return false;
}

} // namespace msg
