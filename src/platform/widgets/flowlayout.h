// A row of widgets that wraps onto further rows where its width is short, so
// a bar of buttons fits a 1024-pixel window instead of widening the sheet.
// It tells its height for a width, so a scroll area or a box layout gives it
// the rows it needs.
#pragma once

#include <QLayout>
#include <QList>

class QBoxLayout;

class FlowLayout : public QLayout {
public:
  explicit FlowLayout(int spacing = -1);
  ~FlowLayout() override;

  void addItem(QLayoutItem *item) override;
  int count() const override { return int(m_items.size()); }
  QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem *takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect &rect) override;

private:
  int spacingOr(int fallback) const;
  // Places the items in rect (or only measures); the height used.
  int place(const QRect &rect, bool measureOnly) const;

  QList<QLayoutItem *> m_items;
};

// Puts the widgets of a row laid out in a form (a box of buttons inside a box
// layout, or a widget's own row) into a FlowLayout at the row's place, in
// the same order; a layout inside the row moves whole into a widget of its
// own, and the row's spacers go. Returns the flow, or nullptr when the row is
// neither in a box nor a widget's own.
FlowLayout *wrapRow(QBoxLayout *row);
