// Function keys of the main window's panels. Each panel has a dispatcher: a
// list of keys (F2 to F12, Esc), each naming the button whose click handler
// it runs, and the controls whose key-down feeds it. The handler runs by name
// through the main window (TFrm_shopmanage::runHandler), so it runs also
// while its button is disabled or hidden and does its own rights and
// selection checks. The key is not consumed: the control still gets it.
// Auto-repeated presses do not dispatch, so holding F2 adds one line.
//
// Every other control of the main window has no function keys: a key pressed
// there goes nowhere, even when the panel's buttons are on the same sheet.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TFrm_shopmanage;

namespace keyboard {

struct Key {
  int key;             // Qt::Key_F2 ... Qt::Key_F12, Qt::Key_Escape
  const char *control; // the button or menu item the key presses
  // The handler its click runs: nullptr for control + "Click"; kNoFunction
  // for a button without behaviour (the profit sheets' disabled Excel buttons).
  const char *handler = nullptr;
  // A condition registered by the feature (KeyDispatcher::setCondition) that
  // must hold for the key to act; nullptr: always.
  const char *when = nullptr;
};

inline constexpr const char *kNoFunction = "";

struct Dispatcher {
  const char *name;  // cgkeys, xskeys, ...
  const char *sheet; // object name of the main window's sheet holding the panel
  std::vector<Key> keys;               // compared in this order
  std::vector<const char *> controls;  // the controls that feed it
};

// The sixteen dispatchers.
const std::vector<Dispatcher> &dispatchers();

// The handler a key runs (empty for a button without behaviour).
QString handlerName(const Key &k);

// Condition of the stock and profit sheet's view keys (true in the profit view).
inline constexpr const char *kProfitView = "profitView";

} // namespace keyboard

// The main window's key dispatch: one event filter installed on the feeding
// controls of every dispatcher (a ComboBox through its edit, a radio group
// through its buttons).
class KeyDispatcher : public QObject {
  Q_OBJECT
public:
  // The dispatch of a main window, created on first use.
  static KeyDispatcher *of(TFrm_shopmanage *w);

  // Finds the feeding controls in the sheets and installs the filter; the
  // main window calls it once its sheets are built.
  void install();
  // "dispatcher/control" for every feeding control that install() did not
  // find (empty when the sheets are complete).
  const QStringList &missingControls() const { return m_missing; }

  void setCondition(const QString &name, std::function<bool()> condition);

  // Runs the handler of key in dispatcher d when it has one and its
  // condition holds; returns the handler's name, empty when none ran.
  QString dispatch(const keyboard::Dispatcher &d, int key);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  explicit KeyDispatcher(TFrm_shopmanage *w);
  void feed(QWidget *control, const keyboard::Dispatcher *d);

  TFrm_shopmanage *m_w;
  QHash<QObject *, const keyboard::Dispatcher *> m_fed;
  QHash<QString, std::function<bool()>> m_conditions;
  QStringList m_missing;
};
