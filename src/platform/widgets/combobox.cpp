#include "platform/widgets/combobox.h"

#include <QApplication>

#include <algorithm>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The widget that logically holds the focus in one window. Focus events
// alone are not enough: a modal box opened from an exit handler takes the
// focus and gives it back, and Qt then repeats the focus-out that was under
// way. Only a holder that entered can exit.
class LogicalFocus : public QObject {
public:
  QPointer<QWidget> holder;

  static LogicalFocus *of(QWidget *w) {
    QWidget *win = w->window();
    const QString name = QStringLiteral("qt_logicalFocus");
    if (auto *found = dynamic_cast<LogicalFocus *>(win->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)))
      return found;
    auto *lf = new LogicalFocus;
    lf->setObjectName(name);
    lf->setParent(win);
    return lf;
  }
};

bool countsAsFocusMove(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// The edit inside the combo: routes its keys, focus and clicks to the combo
// after any event filters installed on it.
class ComboEdit : public QLineEdit {
public:
  explicit ComboEdit(ComboBox *owner) : QLineEdit(owner), m_owner(owner) {}

protected:
  bool event(QEvent *e) override {
    if (e->type() == QEvent::KeyPress) {
      auto *k = static_cast<QKeyEvent *>(e);
      k->ignore();
      emit m_owner->keyPress(k);
      if (k->isAccepted())
        return true;
      k->accept();
      if (m_owner->editKeyPress(k))
        return true;
    }
    return QLineEdit::event(e);
  }
  void focusInEvent(QFocusEvent *e) override {
    QLineEdit::focusInEvent(e);
    m_owner->editFocusIn(e->reason());
  }
  void focusOutEvent(QFocusEvent *e) override {
    m_owner->closeList();
    QLineEdit::focusOutEvent(e);
    m_owner->editFocusOut(e->reason());
  }
  void mousePressEvent(QMouseEvent *e) override {
    QLineEdit::mousePressEvent(e);
    if (m_owner->m_fixed)
      m_owner->userToggle();
  }

private:
  ComboBox *m_owner;
};

ComboBox::ComboBox(QWidget *parent) : QWidget(parent) {
  m_model = new QStringListModel(this);

  m_edit = new ComboEdit(this);
  m_arrow = new QToolButton(this);
  m_arrow->setArrowType(Qt::DownArrow);
  m_arrow->setFocusPolicy(Qt::NoFocus);
  m_arrow->setCursor(Qt::ArrowCursor);

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(m_edit, 1);
  row->addWidget(m_arrow);

  setFocusProxy(m_edit);
  setFocusPolicy(m_edit->focusPolicy());
  setSizePolicy(m_edit->sizePolicy());
  setAttribute(Qt::WA_InputMethodEnabled);

  // A tool-tip window is never activated and never grabs the keyboard, so
  // focus and input-method text stay in the edit while the list is open.
  m_popup = new QFrame(this, Qt::ToolTip);
  m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
  m_popup->setFrameShape(QFrame::Box);
  m_popup->setFrameShadow(QFrame::Plain);
  auto *popupLayout = new QVBoxLayout(m_popup);
  popupLayout->setContentsMargins(0, 0, 0, 0);
  m_view = new QListView(m_popup);
  m_view->setModel(m_model);
  m_view->setFocusPolicy(Qt::NoFocus);
  m_view->viewport()->setFocusPolicy(Qt::NoFocus);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setUniformItemSizes(true);
  m_view->setMouseTracking(true);
  m_view->setFrameShape(QFrame::NoFrame);
  popupLayout->addWidget(m_view);

  connect(m_edit, &QLineEdit::textChanged, this, &ComboBox::onTextChanged);
  connect(m_arrow, &QToolButton::pressed, this, &ComboBox::userToggle);
  connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { pick(index.row()); });
  connect(m_view, &QListView::entered, this, [this](const QModelIndex &index) { m_view->setCurrentIndex(index); });
  connect(m_model, &QAbstractItemModel::modelReset, this, &ComboBox::onModelChanged);
  connect(m_model, &QAbstractItemModel::rowsInserted, this, &ComboBox::onModelChanged);
  connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ComboBox::onModelChanged);
}

ComboBox::~ComboBox() { closeList(); }

// ---- list ---------------------------------------------------------------

QStringList ComboBox::items() const { return m_model->stringList(); }

void ComboBox::setItems(const QStringList &items) {
  m_index = -1;
  m_model->setStringList(items);
}

void ComboBox::addItem(const QString &text) { addItems({text}); }

void ComboBox::addItems(const QStringList &texts) {
  if (texts.isEmpty())
    return;
  const int first = m_model->rowCount();
  m_model->insertRows(first, int(texts.size()));
  for (int i = 0; i < texts.size(); ++i)
    m_model->setData(m_model->index(first + i), texts.at(i));
}

void ComboBox::clear() { setItems({}); }

int ComboBox::count() const { return m_model->rowCount(); }

QString ComboBox::itemText(int index) const {
  if (index < 0 || index >= count())
    return QString();
  return m_model->data(m_model->index(index), Qt::DisplayRole).toString();
}

int ComboBox::indexOf(const QString &text) const {
  const int n = count();
  for (int i = 0; i < n; ++i)
    if (itemText(i) == text)
      return i;
  return -1;
}

void ComboBox::onModelChanged() {
  if (!m_open)
    return;
  if (count() == 0) {
    closeList();
    return;
  }
  m_view->setCurrentIndex(m_index >= 0 ? m_model->index(m_index) : QModelIndex());
  placeList();
}

// ---- selection and text -------------------------------------------------

int ComboBox::itemIndex() const { return m_index; }

void ComboBox::setItemIndex(int index) {
  if (index < -1 || index >= count())
    index = -1;
  m_index = index;
  if (index >= 0)
    m_edit->setText(itemText(index));
  else if (!m_fixed)
    m_edit->setText(QString());
  emit click();
}

QString ComboBox::text() const { return m_edit->text(); }

void ComboBox::setText(const QString &text) { m_edit->setText(text); }

void ComboBox::onTextChanged() {
  // A text that no longer shows the selected entry deselects it; during a
  // selection the text is the entry's, so the index survives.
  if (m_index >= 0 && m_edit->text() != itemText(m_index))
    m_index = -1;
  emit change();
}

// ---- properties ---------------------------------------------------------

int ComboBox::dropDownCount() const { return m_dropDownCount; }
void ComboBox::setDropDownCount(int rows) {
  m_dropDownCount = qMax(1, rows);
  if (m_open)
    placeList();
}

bool ComboBox::isFixedList() const { return m_fixed; }
void ComboBox::setFixedList(bool fixed) {
  m_fixed = fixed;
  m_edit->setReadOnly(m_fixed || m_readOnly);
}

int ComboBox::maxLength() const { return m_edit->maxLength(); }

void ComboBox::setMaxLength(int length) { m_edit->setMaxLength(length); }

QString ComboBox::placeholderText() const { return m_edit->placeholderText(); }

void ComboBox::setPlaceholderText(const QString &text) { m_edit->setPlaceholderText(text); }

void ComboBox::setMinimumText(const QString &text) {
  m_minimumText = text;
  updateGeometry();
}

QSize ComboBox::minimumSizeHint() const {
  QSize s = QWidget::minimumSizeHint();
  if (m_minimumText.isEmpty())
    return s;
  // As a line edit measures its contents: the text, the edit's own margins
  // (two pixels a side and the cursor) and the style's frame.
  const QMargins tm = m_edit->textMargins();
  const int text = m_edit->fontMetrics().horizontalAdvance(m_minimumText) + tm.left() + tm.right() + 5;
  QStyleOptionFrame opt;
  opt.initFrom(m_edit);
  opt.lineWidth = m_edit->hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, m_edit) : 0;
  opt.state |= QStyle::State_Sunken;
  const QSize edit = style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(text, m_edit->fontMetrics().height()), m_edit);
  s.setWidth(std::max(s.width(), edit.width() + m_arrow->sizeHint().width()));
  return s;
}

bool ComboBox::isReadOnly() const { return m_readOnly; }
void ComboBox::setReadOnly(bool readOnly) {
  m_readOnly = readOnly;
  m_edit->setReadOnly(m_fixed || m_readOnly);
  if (m_readOnly)
    closeList();
}

QLineEdit *ComboBox::lineEdit() const { return m_edit; }
QListView *ComboBox::listView() const { return m_view; }

// ---- opening and closing ------------------------------------------------

bool ComboBox::isDroppedDown() const { return m_open; }

void ComboBox::setDroppedDown(bool open) {
  if (!open) {
    closeList();
    return;
  }
  if (m_open)
    return;
  emit dropDown();
  // The handler may have filled the list, or opened it itself.
  if (m_open || count() == 0 || !isVisible())
    return;
  showList();
}

void ComboBox::userToggle() {
  if (!isEnabled() || m_readOnly)
    return;
  if (m_open) {
    closeList();
    return;
  }
  if (!m_edit->hasFocus())
    m_edit->setFocus(Qt::MouseFocusReason);
  setDroppedDown(true);
}

void ComboBox::showList() {
  m_open = true;
  m_popup->setFont(font());
  m_view->setCurrentIndex(m_index >= 0 ? m_model->index(m_index) : QModelIndex());
  placeList();
  m_popup->show();
  qApp->installEventFilter(this);
}

void ComboBox::closeList() {
  if (!m_open)
    return;
  m_open = false;
  qApp->removeEventFilter(this);
  m_popup->hide();
}

void ComboBox::placeList() {
  const int rows = qMin(count(), m_dropDownCount);
  const int rowHeight = qMax(1, m_view->sizeHintForRow(0));
  const int frame = m_popup->frameWidth() * 2;
  const int h = rows * rowHeight + frame;
  const int w = width();
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (QScreen *s = screen()) {
    const QRect avail = s->availableGeometry();
    const QPoint above = mapToGlobal(QPoint(0, -h));
    if (at.y() + h > avail.bottom() && above.y() >= avail.top())
      at = above;
  }
  m_popup->setGeometry(QRect(at, QSize(w, h)));
  if (m_view->currentIndex().isValid())
    m_view->scrollTo(m_view->currentIndex());
}

void ComboBox::moveHighlight(int delta) {
  const int n = count();
  if (n == 0)
    return;
  const QModelIndex cur = m_view->currentIndex();
  int row = cur.isValid() ? cur.row() + delta : (delta > 0 ? 0 : n - 1);
  row = qBound(0, row, n - 1);
  m_view->setCurrentIndex(m_model->index(row));
}

void ComboBox::pick(int row) {
  closeList();
  setItemIndex(row);
}

bool ComboBox::ownsWidget(const QWidget *w) const {
  return w == this || w == m_popup || isAncestorOf(w) || m_popup->isAncestorOf(w);
}

void ComboBox::hideEvent(QHideEvent *event) {
  closeList();
  QWidget::hideEvent(event);
}

void ComboBox::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled())
    closeList();
  QWidget::changeEvent(event);
}

// ---- keys ---------------------------------------------------------------

// Installed on the application only while the list is open, so the list's
// keys reach the combo before any filter of the forms and clicks anywhere
// else close it.
bool ComboBox::eventFilter(QObject *watched, QEvent *event) {
  if (!m_open)
    return false;
  switch (event->type()) {
  case QEvent::ShortcutOverride:
  case QEvent::KeyPress:
    if (watched == m_edit)
      return listKey(static_cast<QKeyEvent *>(event), event->type() == QEvent::ShortcutOverride);
    break;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    if (auto *w = qobject_cast<QWidget *>(watched); w && !ownsWidget(w))
      closeList();
    break;
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::WindowDeactivate:
    if (watched == window())
      closeList();
    break;
  default:
    break;
  }
  return false;
}

bool ComboBox::listKey(QKeyEvent *event, bool shortcutOverride) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  const int page = qMax(1, m_dropDownCount - 1);
  enum { Pass, Close, Pick, Up, Down, PageUp, PageDown } action = Pass;
  switch (event->key()) {
  case Qt::Key_Escape:
  case Qt::Key_F4:
    action = Close;
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    action = Pick;
    break;
  case Qt::Key_Up:
    action = alt ? Close : Up;
    break;
  case Qt::Key_Down:
    action = alt ? Close : Down;
    break;
  case Qt::Key_PageUp:
    action = PageUp;
    break;
  case Qt::Key_PageDown:
    action = PageDown;
    break;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    if (!shortcutOverride)
      closeList();
    return false;
  default:
    return false;
  }
  if (shortcutOverride) {
    // Claim the key so that no shortcut of the window takes it.
    event->accept();
    return true;
  }
  switch (action) {
  case Close:
    closeList();
    break;
  case Pick: {
    const QModelIndex cur = m_view->currentIndex();
    if (cur.isValid())
      pick(cur.row());
    else
      closeList();
    break;
  }
  case Up: moveHighlight(-1); break;
  case Down: moveHighlight(1); break;
  case PageUp: moveHighlight(-page); break;
  case PageDown: moveHighlight(page); break;
  case Pass: break;
  }
  return true;
}

// Keys of the edit while the list is closed: Alt+Down/Up opens it, Up/Down
// select the previous or next entry.
bool ComboBox::editKeyPress(QKeyEvent *event) {
  const int key = event->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down)
    return false;
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::AltModifier) {
    userToggle();
    return true;
  }
  if (mods != Qt::NoModifier)
    return false;
  if (m_readOnly || !isEnabled() || count() == 0)
    return true;
  int row = m_index < 0 ? 0 : m_index + (key == Qt::Key_Down ? 1 : -1);
  row = qBound(0, row, count() - 1);
  if (row != m_index)
    setItemIndex(row);
  return true;
}

// ---- logical focus ------------------------------------------------------

void ComboBox::editFocusIn(Qt::FocusReason reason) {
  // Activation counts too, as long as this combo does not hold the focus
  // already: the first control of a window just shown enters, one that
  // gets the focus back after a deactivation does not.
  if (reason == Qt::PopupFocusReason)
    return;
  LogicalFocus *lf = LogicalFocus::of(this);
  if (lf->holder == this)
    return;
  lf->holder = this;
  emit enter();
}

void ComboBox::editFocusOut(Qt::FocusReason reason) {
  if (!countsAsFocusMove(reason))
    return;
  LogicalFocus *lf = LogicalFocus::of(this);
  if (lf->holder != this)
    return;
  lf->holder = nullptr;
  emit exit();
}
