#include "platform/widgets/charttext.h"

#include <QGraphicsTextItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace charttext {

// Texts are laid out as plain text (names are data, never markup), wrapped
// at word boundaries where there are some and between any two characters
// otherwise (Chinese has no spaces).
QTextOption textOption(Qt::Alignment align) {
  QTextOption o(align);
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}

// A text's box as textItem() lays it out: on one line (wrapWidth 0) or
// wrapped at wrapWidth (then as wide as its widest line).
Measured measure(const QString &text, const QFont &font, qreal wrapWidth) {
  QTextDocument d;
  d.setDocumentMargin(0);
  d.setDefaultFont(font);
  d.setDefaultTextOption(textOption(Qt::AlignLeft));
  d.setPlainText(text);
  if (wrapWidth > 0)
    d.setTextWidth(wrapWidth);
  Measured m;
  m.width = wrapWidth > 0 ? d.idealWidth() : d.size().width();
  m.height = d.size().height();
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
    m.lines += b.layout() ? b.layout()->lineCount() : 1;
  return m;
}

// A text item of the chart laid out as measure() measures it.
QGraphicsTextItem *textItem(const QString &text, const QFont &font, qreal wrapWidth, Qt::Alignment align,
                            const QColor &colour, QGraphicsItem *parent) {
  auto *t = new QGraphicsTextItem(parent);
  t->document()->setDocumentMargin(0);
  t->document()->setDefaultTextOption(textOption(align));
  t->setFont(font);
  t->setDefaultTextColor(colour);
  t->setPlainText(text);
  if (wrapWidth > 0)
    t->setTextWidth(wrapWidth);
  t->setZValue(10); // above the bars, lines and slices
  return t;
}

} // namespace charttext
