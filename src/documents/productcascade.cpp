/*
 * Connects the class, name and specification combos' events to handlers that each run through the
 * owner's guard, and works on typing and fill flags the owner holds by reference. A pick fills the
 * next level from productlookup and selects its first entry. Typing clears the levels below and,
 * while the combo has the focus, shows the filtered list. Opening a drop-down reloads the full
 * list only when its fill flag is set.
 */
#include "documents/productcascade.h"
#include "documents/productlookup.h"
#include "documents/productpanelwidgets.h"
#include "platform/widgets/combobox.h"

using namespace productlookup;
using productpanel::fillAndSelectFirst;
using productpanel::showTyped;

ProductCascade::ProductCascade(QObject *owner, const Combos &combos, const Flags &flags,
                               std::function<void(const std::function<void()> &)> run, bool nameClearsSpec)
    : QObject(owner), m_c(combos), m_f(flags), m_nameClearsSpec(nameClearsSpec) {
  setObjectName(QStringLiteral("ProductCascade"));
  // Turns a member pointer into a slot that hands the call to run; for example, a class click
  // becomes run(Com_productClassClick).
  const auto guarded = [this, run](void (ProductCascade::*fn)()) {
    return [this, run, fn] { run([this, fn] { (this->*fn)(); }); };
  };
  const Combos &c = m_c;
  connect(c.cls, &ComboBox::change, this, guarded(&ProductCascade::Com_productClassChange));
  connect(c.cls, &ComboBox::click, this, guarded(&ProductCascade::Com_productClassClick));
  connect(c.cls, &ComboBox::dropDown, this, guarded(&ProductCascade::Com_productClassDropDown));
  connect(c.name, &ComboBox::change, this, guarded(&ProductCascade::Com_productChange));
  connect(c.name, &ComboBox::click, this, guarded(&ProductCascade::Com_productClick));
  connect(c.name, &ComboBox::dropDown, this, guarded(&ProductCascade::Com_productDropDown));
  connect(c.spec, &ComboBox::click, this, guarded(&ProductCascade::Com_modelClick));
  connect(c.spec, &ComboBox::dropDown, this, guarded(&ProductCascade::Com_modelDropDown));

  // The typing filters run only while their combo holds the focus.
  Flags *f = &m_f;
  // Change handlers check these flags, so text set by code, such as a cascade from a pick, does
  // not start a typing filter.
  connect(c.cls, &ComboBox::enter, this, [f] { f->dlinput = true; });
  connect(c.cls, &ComboBox::exit, this, [f] { f->dlinput = false; });
  connect(c.name, &ComboBox::enter, this, [f] { f->mcinput = true; });
  connect(c.name, &ComboBox::exit, this, [f] { f->mcinput = false; });
  connect(c.spec, &ComboBox::enter, this, [f] { f->gginput = true; });
  connect(c.spec, &ComboBox::exit, this, [f] { f->gginput = false; });
}

// --- picks and drop-downs ------------------------------------------------------------

void ProductCascade::Com_productClassClick() {
  // A pick on the class sets its fill flag, so the next class drop-down reloads the full class
  // list.
  m_f.dlfill = true;
  fillAndSelectFirst(m_c.name, nameList(m_c.cls->text()));
}

void ProductCascade::Com_productClick() {
  m_f.mcfill = true;
  fillAndSelectFirst(m_c.spec, specList(m_c.cls->text(), m_c.name->text()));
}

void ProductCascade::Com_modelClick() {
  m_f.ggfill = true;
  fillAndSelectFirst(m_c.code, codeList(m_c.cls->text(), m_c.name->text(), m_c.spec->text()));
}

void ProductCascade::Com_productClassDropDown() {
  if (m_f.dlfill)
    m_c.cls->setItems(classList());
}

void ProductCascade::Com_productDropDown() {
  if (m_f.mcfill)
    m_c.name->setItems(nameList(m_c.cls->text()));
}

void ProductCascade::Com_modelDropDown() {
  if (m_f.ggfill)
    m_c.spec->setItems(specList(m_c.cls->text(), m_c.name->text()));
}

// --- typing ----------------------------------------------------------------------------

void ProductCascade::Com_productClassChange() {
  // Both the items and the text are emptied, so no stale name, specification or code stays under a
  // new class.
  for (ComboBox *c : {m_c.name, m_c.spec, m_c.code}) {
    c->clear();
    c->setText(QString());
  }
  // The flag is reset before showTyped, which is handed it along with the filtered classes for the
  // typed text.
  m_f.dlfill = false;
  if (m_f.dlinput)
    showTyped(m_c.cls, m_f.dlfill, typedClass(m_c.cls->text()), m_c.name);
}

void ProductCascade::Com_productChange() {
  // Only one owner also empties the specification list on a name change; in both, the codes always
  // go.
  if (m_nameClearsSpec)
    m_c.spec->clear();
  m_c.code->clear();
  m_f.mcfill = false;
  if (m_f.mcinput)
    showTyped(m_c.name, m_f.mcfill, typedName(m_c.cls->text(), m_c.name->text()), m_c.spec);
}
