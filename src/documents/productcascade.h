// The product cascade of the purchase entries -- the purchase tab's panel
// and the batch purchase form: four editable combos class -> name ->
// specification -> code. A pick fills the next level's list and selects its
// first entry; typing into the class or the name filters its list while the
// combo holds the focus; opening a drop-down reloads the full list once a
// pick or a filter asked for it. The specification's change and the code's
// change and exit differ between the two and stay with their owner.
//
// Setting a combo's text or entry runs the next level's handlers at once
// (the combo's event order), which is how a pick cascades down to the code.
#pragma once

#include <QObject>
#include <functional>

class ComboBox;

class ProductCascade : public QObject {
  Q_OBJECT
public:
  struct Combos {
    ComboBox *cls, *name, *spec, *code;
  };
  // Where the typing flags (the combo has the focus) and the fill flags
  // (opening the drop-down reloads the full list) live.
  struct Flags {
    bool &dlinput, &mcinput, &gginput;
    bool &dlfill, &mcfill, &ggfill;
  };
  // Every handler runs through `run` (the owner's guard). nameClearsSpec: a
  // changed name also empties the specification list, not only the codes.
  ProductCascade(QObject *owner, const Combos &combos, const Flags &flags,
                 std::function<void(const std::function<void()> &)> run, bool nameClearsSpec);

  void Com_productClassChange();
  void Com_productClassClick();
  void Com_productClassDropDown();
  void Com_productChange();
  void Com_productClick();
  void Com_productDropDown();
  void Com_modelClick();
  void Com_modelDropDown();

private:
  Combos m_c;
  Flags m_f;
  bool m_nameClearsSpec;
};
