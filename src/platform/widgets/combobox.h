// Stands in for the skinned combo box of the forms. QComboBox does not fit:
// it completes inline, adds typed text to its list, selects item 0 when a list
// is filled, and its popup takes the keyboard. This one keeps its text (a
// QLineEdit) apart from its list (a model), and fires its signals
// synchronously, nested inside the call that caused them:
//
//   change()    on every real change of the text, by the user or the
//               program; filling or clearing the list never touches the text.
//   click()     after every selection by index -- setItemIndex() (also of -1
//               and of the index already selected), a pick from the list,
//               Up/Down while the list is closed. The selection's change()
//               comes first: itemIndex is set, then the text (change()), then
//               click().
//   dropDown()  before the list opens (by the user or setDroppedDown(true));
//               when the list is still empty after it, nothing opens.
//               Closing the list without a pick fires nothing.
//   enter(), exit()  logical focus moving in and out of the edit. Window
//               (de)activation and context menus do not count, and a modal box
//               opened from exit() does not fire exit() again when it closes.
//   keyPress(event)  every key press reaching the edit, before the combo and
//               the edit act on it; a handler that accepts the event consumes
//               the key. Event filters on lineEdit() (e.g. KeyFilter) run
//               earlier still.
//
// The list is a separate Qt::ToolTip window: it never takes the keyboard
// focus, so the program may open it while the user types and typing goes on
// in the edit. While the list is open the combo handles Up/Down/PgUp/PgDn
// (move the highlight), Enter (pick the highlighted entry, or just close),
// Esc, F4 and Alt+Up/Down (close) before anyone else sees them; a click
// outside, focus leaving the edit, window deactivation, moving and hiding
// close it. While it is closed, Alt+Down opens it and Up/Down select the
// previous or next entry; F4 and Esc are left to the forms' function-key
// dispatch.
//
// itemIndex is the entry last selected for as long as the text still shows
// it; typing or setText() to another text, setItems() and clear() make it -1.
// Selecting -1 clears the text of the editable combo; the fixed-list variant
// (fixedList, a read-only edit) keeps its text.
//
// In .ui files: promote a QWidget to "ComboBox", header
// "platform/widgets/combobox.h"; the properties below can be set there.
#pragma once

#include <QStringList>
#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QListView;
class QStringListModel;
class QToolButton;
class QFrame;

class ComboBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY change USER true)
  Q_PROPERTY(QStringList items READ items WRITE setItems)
  Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
  Q_PROPERTY(int dropDownCount READ dropDownCount WRITE setDropDownCount)
  Q_PROPERTY(bool fixedList READ isFixedList WRITE setFixedList)
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(QString minimumText READ minimumText WRITE setMinimumText)
  Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
  Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)

public:
  explicit ComboBox(QWidget *parent = nullptr);
  ~ComboBox() override;

  // The list. None of these changes the text or fires anything.
  QStringList items() const;
  void setItems(const QStringList &items);
  void addItem(const QString &text);
  void addItems(const QStringList &texts);
  void clear();
  int count() const;
  QString itemText(int index) const; // empty when out of range
  int indexOf(const QString &text) const; // exact, case-sensitive; -1 when absent

  int itemIndex() const;
  // Selects an entry (out of range means -1): change() when the text changes,
  // then always click().
  void setItemIndex(int index);

  QString text() const;
  void setText(const QString &text); // change() only when the text differs

  // Rows the open list shows before it scrolls (8).
  int dropDownCount() const;
  void setDropDownCount(int rows);

  bool isDroppedDown() const;
  // true: dropDown(), then opens unless the list is empty or the combo is
  // hidden; false: closes without a pick and without signals.
  void setDroppedDown(bool open);

  bool isFixedList() const;
  void setFixedList(bool fixed);
  // The user can neither type nor pick; the program still can.
  bool isReadOnly() const;
  void setReadOnly(bool readOnly);
  // A text the edit always has room for, however a layout squeezes the
  // combo ("2026" in a year box); empty for none.
  QString minimumText() const { return m_minimumText; }
  void setMinimumText(const QString &text);
  QSize minimumSizeHint() const override;
  // The most characters the edit takes (typed or pasted), as
  // QLineEdit::maxLength; for the search boxes, whose text never needs to
  // be longer than the column it searches.
  int maxLength() const;
  void setMaxLength(int length);

  // A hint the empty edit shows in grey; it is never the text, so nothing
  // that reads text() can take it for a value.
  QString placeholderText() const;
  void setPlaceholderText(const QString &text);

  QLineEdit *lineEdit() const;
  QListView *listView() const; // the open list's view (for tests and looks)

signals:
  void change();
  void click();
  void dropDown();
  void enter();
  void exit();
  void keyPress(QKeyEvent *event);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  friend class ComboEdit;

  void onTextChanged();
  void onModelChanged();
  bool editKeyPress(QKeyEvent *event);
  bool listKey(QKeyEvent *event, bool shortcutOverride);
  void editFocusIn(Qt::FocusReason reason);
  void editFocusOut(Qt::FocusReason reason);
  void userToggle();
  void showList();
  void closeList();
  void placeList();
  void moveHighlight(int delta);
  void pick(int row);
  bool ownsWidget(const QWidget *w) const;

  QLineEdit *m_edit = nullptr;
  QToolButton *m_arrow = nullptr;
  QFrame *m_popup = nullptr;
  QListView *m_view = nullptr;
  QStringListModel *m_model = nullptr;
  int m_index = -1;
  int m_dropDownCount = 8;
  bool m_open = false;
  bool m_fixed = false;
  bool m_readOnly = false;
  QString m_minimumText;
};
