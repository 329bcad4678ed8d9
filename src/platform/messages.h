// Every message box of the program goes through here, so tests can record
// the texts and answer questions without a real modal box.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace msg {

enum class Kind { Info, Plain, System, Warning, Error, Question, QuestionCancel };
enum class Answer { Ok, Yes, No, Cancel };

// The caption of plain messages: the application title.
QString applicationTitle();

// A sink shows a message and returns the answer. The default sink uses
// QMessageBox; tests install a recorder.
class Sink {
public:
  virtual ~Sink() = default;
  virtual Answer show(Kind kind, QWidget *parent, const QString &caption, const QString &text) = 0;
};

// Installs a sink (nullptr restores the default one). Not owned.
void setSink(Sink *sink);

// "提示" box with one OK button.
void info(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("提示"));
// Plain box whose caption is the application title.
void plain(QWidget *parent, const QString &text);
// System box without an owner window (used before any form exists).
void system(const QString &text, const QString &caption);
// An error the handler caught: shows its text.
void error(QWidget *parent, const QString &text);
// Yes/No question; true on Yes.
bool question(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("提示"));
// Yes/No/Cancel question.
Answer questionCancel(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("提示"));

// Runs fn and shows the text of any exception it throws as an error message.
// Returns false when fn threw.
bool guarded(QWidget *parent, const std::function<void()> &fn);

// A slot that runs fn guarded, for connect(): a handler of a button, menu item
// or list never lets an exception out.
template <typename F>
auto guardedSlot(QWidget *parent, F fn) {
  return [parent, fn] { guarded(parent, fn); };
}

} // namespace msg
