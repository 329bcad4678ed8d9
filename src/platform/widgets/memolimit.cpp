/*
 * Trims a plain-text memo back to its first `most` characters whenever its text changes.
 */
#include "platform/widgets/memolimit.h"

#include <QPlainTextEdit>

void limitMemoLength(QPlainTextEdit *memo, int most) {
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, most] {
    const QString t = memo->toPlainText();
    if (t.size() > most)
      memo->setPlainText(t.left(most));
  });
}
