/*
 * Maps function keys and Esc on each sheet of the shop window to the click handlers of that
 * sheet's buttons. A table of dispatchers names, for each sheet or query panel, its key rows and
 * the controls that react to them. install() finds those controls on the window's sheets and makes
 * the KeyDispatcher their event filter. On a key press the filter looks up the control's
 * dispatcher, checks the row's named condition if it has one, and asks the window to run the
 * handler by name. of() returns the dispatcher that is a direct child of the window, creating one
 * only if none exists, and conditions must be registered with setCondition() before their keys can
 * fire.
 */
#include "core/keyboard.h"
#include "core/TFrm_shopmanage.h"
#include "platform/messages.h"
#include "platform/widgets/combobox.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

namespace keyboard {

namespace {
// Short aliases so the key rows below stay on one line each; only F2 to F12 and Esc are used.
constexpr int F2 = Qt::Key_F2, F3 = Qt::Key_F3, F4 = Qt::Key_F4, F5 = Qt::Key_F5, F6 = Qt::Key_F6, F7 = Qt::Key_F7,
              F8 = Qt::Key_F8, F9 = Qt::Key_F9, F10 = Qt::Key_F10, F11 = Qt::Key_F11, F12 = Qt::Key_F12,
              Esc = Qt::Key_Escape;

// The purchase and sales sheets.
std::vector<Dispatcher> tradingKeys() {
  // Each dispatcher is its name, the sheet searched for its controls, its key rows (key, button,
  // and optionally a handler and a condition name), and the controls whose key presses it
  // receives.
  return {
      {"cgkeys",
       "spSkinTabSheet1",
       {{F2, "Button_in"},
        {F3, "Button_del"},
        {F4, "BtnEditRK"},
        {F5, "Button_find"},
        {F6, "But_findall1"},
        {F7, "btncghk"},
        {F8, "Btn_ExcelRK"},
        {F9, "sbcgdy"},
        {F10, "sbcgsjbb"},
        {F11, "spSkinSpeedButton1"},
        {F12, "spSkinButton15"}},
       {"Com_productClass", "Com_product", "Com_model", "Com_number", "Edit_productmoney", "Edit_productcount",
        "Edit_sum", "Edit_sumYF", "Edit_Date", "Com_Ghs", "Com_jhr", "memo_rk", "DBGridEh1", "Button_in", "Button_del",
        "BtnEditRK", "Button_find", "sbcgdy", "Btn_ExcelRK", "sbcgsjbb"}},
      {"xskeys",
       "spSkinTabSheet2",
       {{F2, "cButton_in"},
        {F3, "cButton_del"},
        {F4, "BtnEditCK"},
        {F5, "cButton_find"},
        {F6, "But_findall"},
        {F7, "btnhyhk"},
        {F8, "Btn_ExcelcK"},
        {F9, "cButton_spint"},
        {F10, "sbxschsjbb"},
        {F11, "But_FCode"},
        {F12, "spSkinButton13"}},
       {"Edit_productNumber", "btkhgl", "Edit_productmodul", "CEdit_productmoney", "CEdit_productcount", "CEdit_sumHJ",
        "CEdit_sum", "cEdit_Date", "Com_Kh", "Com_chr", "memo_ck", "cButton_in", "DBGridEh2", "cButton_del",
        "BtnEditCK", "cButton_find", "btnhyhk", "cButton_spint", "sbxschsjbb", "Btn_ExcelcK"}},
  };
}

// The stock and profit sheet, its query panel and the customer and staff profit sheets.
std::vector<Dispatcher> statisticsKeys() {
  // Rows with kProfitView fire only while the condition registered under that name returns true.
  // F4's null handler falls back to "MenuYGLRClick", while F2 and F3 run handlers named after
  // other buttons.
  return {
      {"kckeys",
       "spSkinTabSheet3",
       {{F2, "btSPLR", "SBKCLRClick", kProfitView},
        {F3, "btKHLR", "MenuKHLRClick", kProfitView},
        {F4, "MenuYGLR", nullptr, kProfitView},
        {F5, "BtnFindXSTJ"},
        {F6, "SBKCALL"},
        {F7, "sbqbspbytj"},
        {F8, "spSkinButton10"},
        {F9, "spSkinButton9"},
        {F10, "BTYGTC"}},
       {"BtnFindXSTJ", "spSkinButton10", "SBKCALL", "sbqbspbytj", "spSkinButton9", "Rbkcbj", "EDKCSL", "btKHLR",
        "BTKCSPLR", "btspyglr", "btspygTC"}},
      // The stock query panel's keys differ from the marks in its captions.
      {"kcfindkeys",
       "spSkinTabSheet3",
       {{F2, "SBbykc", "sbqbspbytjClick"}, {F5, "SBKCLRALL", "SBKCALLClick"}, {F6, "ButXstjFind"}, {Esc, "spSkinButton11"}},
       {"Com_productClassXSTJ", "Com_productXSTJ", "Com_modelXSTJ", "Com_numberXSTJ", "Com_kh2", "Com_chr2",
        "com_seldayXSTJ", "com_seltimeXSTJ", "ButXstjFind", "SBbykc", "SBKCLRALL", "cbbcomyear", "DateEditFrom",
        "DateEditTo"}},
      {"khlrkeys",
       "TabSheetKHLR",
       {{F2, "btSPLR", "SBKCLRClick"},
        {F3, "btKHLR", "MenuKHLRClick"},
        {F4, "MenuYGLR"},
        {F5, "BTFindKHLR"},
        {F6, "BTQBKHLR"},
        {F7, "BTBykhlr"},
        {F8, "EXCkhlr", kNoFunction},
        {F9, "BTPrintKHLR"},
        {F10, "BTYGTC"}},
       {"DGkhlr", "DGkhlrmx", "BTFindKHLR", "btSPLR", "BTKHKHLR", "spSkinButton36", "btKHygTC"}},
      {"khlrfindkeys",
       "TabSheetKHLR",
       {{F5, "btnCXKHLR"}, {Esc, "Btnkhlrcancel"}, {F6, "BTQBKHLR"}, {F7, "BTBykhlr"}},
       {"DateEditFromKHLR", "DateEditToKHLR", "cbbcomyearKHLR", "Com_KhKHLR", "Com_CHRKHLR", "Com_productKHLR",
        "Com_productClassKHLR", "Com_modelKHLR", "Com_numberKHLR", "btnCXKHLR", "Btnkhlrcancel", "btnallkhlr",
        "btnbykhlr"}},
      {"yglrkeys",
       "TabSheetYGLR",
       {{F2, "SBKCLR"},
        {F3, "MenuKHLR"},
        {F4, "MenuYGLR"},
        {F5, "BTFindYGLR"},
        {F6, "BTQBYGLR"},
        {F7, "BTByYGlr"},
        {F8, "EXCYGlr", kNoFunction},
        {F9, "BTPrintYGLR"},
        {F10, "BTYGTC"}},
       {"DGYGLR", "DGYGlrmx", "btygsplr", "btygkhlr", "BTYGLR", "BTFindYGLR", "BTQBYGLR", "BTByYGlr", "EXCYGlr",
        "BTPrintYGLR", "BTYGTC", "BTYGYGTC"}},
      {"yglrfindkeys",
       "TabSheetYGLR",
       {{F5, "btnCXYGLR"}, {Esc, "BtnYGlrcancel"}, {F6, "BTQBYGLR"}, {F7, "BTByYGlr"}},
       {"DateEditFromYGLR", "DateEditToYGLR", "com_seldayYGLR", "com_seltimeYGLR", "cbbcomyearYGLR", "Com_KhYGLR",
        "Com_chrYGLR", "Com_productYGLR", "Com_productClassYGLR", "Com_modelYGLR", "Com_numberYGLR", "btnCXYGLR",
        "BtnYGlrcancel", "BTCXQBYGLR", "BTCXByYGlr"}},
  };
}

// The staff sheet and its edit panel.
std::vector<Dispatcher> staffKeys() {
  // While the edit panel is open, F6 confirms and Esc cancels; the list's keys reach only the
  // grid, the three buttons and CheckFKC.
  return {
      {"yhkeys",
       "spSkinTabSheet4",
       {{F2, "Button_add"}, {F3, "Button_change"}, {F4, "Button_dele"}},
       {"DBGridEh4", "Button_add", "Button_change", "Button_dele", "CheckFKC"}},
      {"yheditkeys",
       "spSkinTabSheet4",
       {{F6, "but_sure"}, {Esc, "but_cancel"}},
       {"Edit_userId", "Edit_userName", "Edit_userPass", "ChectEdit", "Checkckqtyh", "CheckHK", "Checkggyh"}},
  };
}

// The query panels of the purchase and sales sheets.
std::vector<Dispatcher> tradingFindKeys() {
  // F5 runs the panel's query and F6 the sheet's show-all button, so both panels share the main
  // sheets' show-all handlers.
  return {
      {"cgfindkeys",
       "spSkinTabSheet1",
       {{F5, "But_find1"}, {F6, "But_findall1"}, {Esc, "spSkinButton1"}},
       {"Com_productClass1", "Com_product1", "Com_model1", "Com_number1", "Com_Ghs1", "Com_jhr1", "DateEditFromJH",
        "cgcbbcomyear", "DateEditToJH", "com_selday1", "com_seltime1", "But_find1", "BZCG"}},
      {"xsfindkeys",
       "spSkinTabSheet2",
       {{F5, "But_find"}, {F6, "But_findall"}, {Esc, "But_findcancel"}},
       {"But_find", "Com_productClass2", "Com_product2", "Com_model2", "Com_number2", "Com_Kh1", "Com_chr1", "RBQK",
        "DateEditFromCH", "DateEditToCH", "xscbbcomyear", "com_selday", "com_seltime", "BZXS"}},
  };
}

// The partner and income and expense sheets and their query panels.
std::vector<Dispatcher> ledgerKeys() {
  // On the partner query panel, F5 runs SBKHGLAllClick, the same handler as F5 on the partner
  // sheet itself.
  return {
      {"khglkeys",
       "spSkinTabSheet7",
       {{F2, "SBKHGLAdd"},
        {F3, "SBKHGLDel"},
        {F4, "SBKHGLEdit"},
        {F5, "SBKHGLAll"},
        {F6, "SBKHGLQuery"},
        {F7, "SBKHGLExcel"},
        {F8, "SBKHGLPrint"}},
       {"EdPeoName", "EdPeoTel", "EdPeoCompanyname", "MemoPeoAddr", "MemoPeoMemo", "EdPeoContPeoname", "EdPeomobil",
        "edpeosex", "EdPeoEmail", "EdPeowww", "EdPeopostcode", "edPeoywy", "edpeojob", "EdPeoQQ", "EdPeofax",
        "DBGridEh5", "SBKHGLAdd", "SBKHGLDel", "SBKHGLEdit", "SBKHGLAll", "SBKHGLQuery", "SBKHGLPrint",
        "SBKHGLExcel"}},
      {"khglfindkeys",
       "spSkinTabSheet7",
       {{F6, "SBFindKH"}, {F5, "SBFINDKhglALL", "SBKHGLAllClick"}, {Esc, "SBCANCELFIND"}},
       {"EdfindKh"}},
      {"szkeys",
       "spSkinTabSheet8",
       {{F2, "szADDbtn"},
        {F3, "szdelbtn"},
        {F4, "szeditbtn"},
        {F5, "szallbtn"},
        {F6, "szfindbtn"},
        {F7, "szexcelbtn"},
        {F8, "szprintbtn"}},
       {"ComHdmc", "SZje", "SZDate", "szjsr", "szmm", "DBGridEh6", "szADDbtn", "szdelbtn", "szeditbtn", "szallbtn",
        "szfindbtn", "szexcelbtn", "szprintbtn"}},
      {"szfindkeys",
       "spSkinTabSheet8",
       {{F6, "spSkinButton8"}, {F5, "spSkinButton14"}, {Esc, "spSkinButton4"}},
       {"Comhdlb", "Comcxhdmc", "Comwldw1", "Comjsr1", "DateEditFromsz", "jycomyear", "DateEditTosz", "com_Seldaysz",
        "com_seltimesz", "spSkinButton8"}},
  };
}

} // namespace

// The table is built once, on first call, and later calls return the same vector. The Key and
// Dispatcher pointers that feed() stores therefore stay valid for the program's life.
const std::vector<Dispatcher> &dispatchers() {
  // A key's handler is its button's click handler; where the click runs a
  // handler of another name, the row names it. The profit sheets' Excel
  // buttons (F8) are disabled and run nothing.
  static const std::vector<Dispatcher> table = [] {
    std::vector<Dispatcher> all;
    // Order matters: a control listed by two dispatchers keeps the keys of the first one fed to
    // it, because feed() ignores any later one.
    for (auto area : {tradingKeys, statisticsKeys, staffKeys, tradingFindKeys, ledgerKeys})
      for (Dispatcher &d : area())
        all.push_back(std::move(d));
    return all;
  }();
  return table;
}

QString handlerName(const Key &k) {
  // With no handler the button's name plus "Click" is used, e.g. {F5, "BtnFindXSTJ"} gives
  // "BtnFindXSTJClick". A row whose handler is an empty string yields an empty name, and
  // dispatch() then runs nothing.
  return k.handler ? QString::fromLatin1(k.handler) : QString::fromLatin1(k.control) + QLatin1String("Click");
}

} // namespace keyboard

KeyDispatcher *KeyDispatcher::of(TFrm_shopmanage *w) {
  // Only direct children are searched, so a dispatcher belonging to a nested widget is never taken
  // for the window's own.
  if (auto *d = w->findChild<KeyDispatcher *>(QString(), Qt::FindDirectChildrenOnly))
    return d;
  return new KeyDispatcher(w);
}

// Parented to the window, which therefore deletes it. The object name makes it findable among the
// window's children.
KeyDispatcher::KeyDispatcher(TFrm_shopmanage *w) : QObject(w), m_w(w) {
  setObjectName(QStringLiteral("KeyDispatcher"));
}

void KeyDispatcher::setCondition(const QString &name, std::function<bool()> condition) {
  // A later registration under the same name replaces the earlier one.
  m_conditions[name] = std::move(condition);
}

void KeyDispatcher::feed(QWidget *control, const keyboard::Dispatcher *d) {
  // First dispatcher wins; a second feed neither installs the filter twice nor rebinds the
  // control.
  if (m_fed.contains(control))
    return;
  m_fed.insert(control, d);
  control->installEventFilter(this);
  // Drops the entry when the control dies, so a later object at the same address is not taken for
  // it.
  connect(control, &QObject::destroyed, this, [this](QObject *o) { m_fed.remove(o); });
}

void KeyDispatcher::install() {
  // Rebuilt on each run, while controls already fed stay fed. A second install() therefore adds
  // only widgets created since the first, and reports what is still not found.
  m_missing.clear();
  for (const keyboard::Dispatcher &d : keyboard::dispatchers()) {
    QWidget *sheet = m_w->sheet(QString::fromLatin1(d.sheet));
    for (const char *name : d.controls) {
      // findChildren searches the whole sheet, so every widget bearing that object name is fed. A
      // missing sheet counts all of its controls as missing.
      const auto found = sheet ? sheet->findChildren<QWidget *>(QString::fromLatin1(name)) : QList<QWidget *>();
      if (found.isEmpty())
        m_missing << QStringLiteral("%1/%2").arg(QString::fromLatin1(d.name), QString::fromLatin1(name));
      for (QWidget *c : found) {
        // Keys reach a combo box's edit, and a radio group's buttons, not
        // the frame around them.
        if (auto *combo = qobject_cast<ComboBox *>(c)) {
          feed(combo->lineEdit(), &d);
        } else if (c->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton *>(c)) {
          for (QAbstractButton *b : c->findChildren<QAbstractButton *>())
            feed(b, &d);
        } else {
          feed(c, &d);
        }
      }
    }
  }
}

QString KeyDispatcher::dispatch(const keyboard::Dispatcher &d, int key) {
  // Only the first row matching the key is considered; any later row with the same key never runs.
  for (const keyboard::Key &k : d.keys) {
    if (k.key != key)
      continue;
    if (k.when) {
      const auto cond = m_conditions.constFind(QString::fromLatin1(k.when));
      // A condition name with no registered function blocks the key just as a false condition
      // does.
      if (cond == m_conditions.cend() || !(*cond)())
        return {};
    }
    const QString handler = keyboard::handlerName(k);
    if (handler.isEmpty())
      return {};
    bool ran = false;
    // ran stays false unless runHandler returns true inside the guarded call.
    msg::guarded(m_w, [&] { ran = m_w->runHandler(handler); });
    // Returns the name of the handler that ran, or an empty string when nothing ran.
    return ran ? handler : QString();
  }
  return {};
}

bool KeyDispatcher::eventFilter(QObject *watched, QEvent *event) {
  // Every other event, key releases included, passes through untouched.
  if (event->type() != QEvent::KeyPress)
    return false;
  const auto *key = static_cast<QKeyEvent *>(event);
  // Holding a key down does not repeat the action.
  if (key->isAutoRepeat())
    return false;
  const keyboard::Dispatcher *d = m_fed.value(watched);
  // Controls that were never fed pass their keys on unchanged.
  if (!d)
    return false;
  // Tracks the control across the handler, which may delete it. The dispatch result is ignored, so
  // the key is consumed only when the control is gone.
  QPointer<QObject> alive(watched);
  dispatch(*d, key->key());
  // The control still gets the key, unless the handler took it away.
  return alive.isNull();
}
