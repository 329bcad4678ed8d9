/*
 * Builds the main window's menu bar, tool bar and navigation panel from the static tables below,
 * and routes their entries to main-window handlers by name through run(), which wraps
 * TFrm_shopmanage::runHandler in msg::guarded. The constructor's order matters. buildMenu first
 * creates the actions as direct children of the main window. buildToolBar then looks them up by
 * object name for its drop-downs, and the panel copies the finished menu. The modal runner and the
 * dialog factories are file-wide statics shared by every Navigation. The about box is made with
 * the navigation; the other dialogs are made on their first opening.
 */
#include "core/navigation.h"
#include "core/TFrmXTSZ.h"
#include "core/TFrm_shopmanage.h"
#include "core/TFrmabout.h"
#include "core/navigationpanel.h"
#include "core/rights.h"
#include "platform/inifile.h"
#include "platform/messages.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

namespace {

// Shared by all main windows; while it is empty, runModal falls back to QDialog::exec.
Navigation::ModalRunner g_modalRunner;
// Keyed by the dialog's object name; makeDialog consults it on each creation, not only the first.
std::map<QString, Navigation::DialogFactory> g_dialogFactories;

const QString kSys = QStringLiteral("Sys");
// Object name of the sheet that both hint() and the panel are looked up by.
const QString kNavigationSheet = QStringLiteral("TabJMDH");

// A menu entry: the action's object name, its caption, the handler it runs
// and its shortcut. An empty name is a separator.
struct Item {
  // Object name, later used by action() and by the drop-downs; an empty string marks a separator
  // (checked as *item.name in buildMenu).
  const char *name;
  const char *caption;
  const char *handler;
  // Parsed as a QKeySequence from Latin-1 text; nullptr leaves the action without a shortcut.
  const char *shortcut = nullptr;
};
struct Group {
  const char *name;
  const char *title;
  std::vector<Item> items;
};

// The vector order is the menu order, and also the order of the panel's group boxes, since
// NavigationPanel::fill walks the built menu. MenuGSWZ gets up to four more items appended in
// buildMenu.
const std::vector<Group> &menuGroups() {
  static const std::vector<Group> groups{
      {"MenuCGGL", "采购管理",
       {{"MenuItem1", "采购进货", "MenuItem1Click"}, {"MenuItem2", "采购退货", "MenuItem2Click"}}},
      {"MenuXSGL", "销售管理",
       {{"MenuItem3", "销售出货", "MenuItem3Click"}, {"MenuItem4", "销售退货", "MenuItem4Click"}}},
      {"MenuKCGL", "库存管理", {{"MenuKCCK", "库存查看", "SBKCCKClick"}}},
      {"MenuLRTJ", "利润统计",
       {{"MenuKCLR", "商品利润", "SBKCLRClick"},
        {"MenuKHLR", "客户利润", "MenuKHLRClick"},
        {"MenuYGLR", "员工销售业绩", "MenuYGLRClick"},
        {"MenuYGTC", "员工提成", "BTYGTCClick"},
        {"MenuSZ", "其他收支", "SBSZClick"}}},
      {"MenuXSTJ", "销售统计",
       {{"N1", "月销售统计", "N1Click"},
        {"NRXSTJ", "日销售统计", "NRXSTJClick"},
        {"N2", "员工销售统计", "N2Click"},
        {"NKHXSTJ", "客户销售统计", "NKHXSTJClick"},
        {"KHQKTJ", "客户欠款还款统计", "KHQKTJClick"},
        {"GHSQKTJ", "供货商欠款还款统计", "GHSQKTJClick"}}},
      {"MenuRYGL", "人员管理",
       {{"MenuYGGL", "员工管理", "SBYGGLClick"},
        {"MenuKhgl", "客户管理", "SBKhglClick"},
        {"MenuItem6", "供货商管理", "MenuItem6Click"},
        {"Menuwldw", "往来单位管理 ", "MenuwldwClick"}}},
      {"MenuXTGJ", "系统工具",
       {{"NQFDX", "短信群发", "NQFDXClick"},
        {"NXTSZ", "系统设置", "NXTSZClick", "Ctrl+T"},
        {"NJSQ", "计算器", "NJSQClick", "Ctrl+K"},
        {"NWNL", "万年历", "NWNLClick", "Ctrl+L"}}},
      {"MenuZXSJ", "在线升级", {{"NZXSJ", "在线升级", "NZXSJClick", "Ctrl+S"}}},
      {"MenuBZ", "帮助", {{"N7", "关于", "N7Click"}, {"", "", ""}, {"NBZSC", "帮助手册", "NBZSCClick"}}},
      {"MenuGSWZ", "公司网站", {{"NGSWZ", "访问公司网站", "NGSWZClick"}}},
  };
  return groups;
}

// A tool button: its click handler and the actions of its drop-down (by
// object name; the drop-down items whose caption differs from the menu's
// have actions of their own).
struct Button {
  const char *name;
  const char *caption;
  const char *handler;
  // Names resolved with action(), so each must be an action created by buildMenu before
  // buildToolBar runs; otherwise the lookup finds nothing.
  std::vector<const char *> dropDown;
};

const std::vector<Button> &toolButtons() {
  static const std::vector<Button> buttons{
      {"SBCgjh", "采购进货", "SBCgjhClick", {"MenuItem1", "MenuItem2"}},
      {"SBXsch", "销售出货", "SBXschClick", {"MenuItem3", "PMKHTH"}},
      {"SBKCCK", "库存查看", "SBKCCKClick", {}},
      {"SBKCLR", "商品利润", "SBKCLRClick", {"MenuKCLR", "MenuKHLR", "MenuYGLR", "MenuYGTC"}},
      {"SBSZ", "其他收支", "SBSZClick", {}},
      {"SBXSTJ", "销售统计", "N1Click", {"N1", "NRXSTJ", "N2", "NKHXSTJ", "KHQKTJ", "GHSQKTJ"}},
      {"spSkinSpeedButton2", "员工管理", "SBYGGLClick", {}},
      {"SBKhgl", "客户管理", "SBKhglClick", {"MenuKhgl", "MenuItem6", "PMWLDW"}},
  };
  return buttons;
}

// productKey(2, "url") gives "product2url", the key read from the Sys section.
QString productKey(int n, const char *what) { return QStringLiteral("product%1%2").arg(n).arg(QLatin1String(what)); }

} // namespace

void Navigation::setModalRunner(ModalRunner runner) { g_modalRunner = std::move(runner); }

// An empty factory removes the registration, so makeDialog falls back to the plain dialog again.
void Navigation::setDialogFactory(const QString &objectName, DialogFactory factory) {
  if (factory)
    g_dialogFactories[objectName] = std::move(factory);
  else
    g_dialogFactories.erase(objectName);
}

// Makes at most one navigation per main window; a second call returns the one found by of().
Navigation *buildNavigation(TFrm_shopmanage *w) {
  if (Navigation *existing = Navigation::of(w))
    return existing;
  return new Navigation(w);
}

Navigation *Navigation::of(const TFrm_shopmanage *w) {
  // Found through the object name the constructor sets; a null window gives nullptr.
  return w ? w->findChild<Navigation *>(QStringLiteral("navigation"), Qt::FindDirectChildrenOnly) : nullptr;
}

Navigation::Navigation(TFrm_shopmanage *w) : QObject(w), m_w(w) {
  // Must be set before anything calls of(), which searches by this name.
  setObjectName(QStringLiteral("navigation"));
  buildMenu();
  buildToolBar();

  // The navigation sheet is made by the main window; its content is ours.
  if (QWidget *sheet = w->sheet(kNavigationSheet)) {
    m_panel = new NavigationPanel(sheet);
    m_panel->fill(m_menu);
    // The panel is added to the sheet's existing layout; a zero-margin one is made only when the
    // sheet has none.
    if (!sheet->layout()) {
      auto *layout = new QVBoxLayout(sheet);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(m_panel);
  }

  // The about box is made with the main window and keeps its caption.
  m_about = new TFrmabout(w->sysini(), w);
  m_about->Labrjmc()->setText(w->windowTitle());
  m_about->Labbbh()->clear();

  // Registered last, once every widget the handlers touch exists.
  registerHandlers();
}

Navigation::~Navigation() = default;

TFrmabout *Navigation::aboutBox() const { return m_about; }
TFrmXTSZ *Navigation::settingsDialog() const { return m_settings; }
QDialog *Navigation::bulkSmsForm() const { return m_bulkSms; }

QAction *Navigation::addItem(QMenu *menu, const QString &name, const QString &caption, const QString &handler) {
  // Parented to the main window rather than the menu, so action() finds it as a direct child; with
  // a null menu the action is only reachable through a drop-down.
  auto *a = new QAction(caption, m_w);
  a->setObjectName(name);
  // The handler name is captured by value; the handler is resolved only when the action fires, so
  // one registered later still runs.
  connect(a, &QAction::triggered, this, [this, handler] { run(handler); });
  if (menu)
    menu->addAction(a);
  return a;
}

void Navigation::buildMenu() {
  m_menu = new QMenuBar(m_w);
  m_menu->setObjectName(QStringLiteral("Menu1"));
  for (const Group &g : menuGroups()) {
    QMenu *menu = m_menu->addMenu(QString::fromUtf8(g.title));
    menu->setObjectName(QString::fromUtf8(g.name));
    for (const Item &item : g.items) {
      if (!*item.name) {
        menu->addSeparator();
        continue;
      }
      QAction *a = addItem(menu, QString::fromUtf8(item.name), QString::fromUtf8(item.caption),
                           QString::fromUtf8(item.handler));
      if (item.shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    }
  }
  // The maker's other products, offered when the settings name them.
  QMenu *web = m_menu->findChild<QMenu *>(QStringLiteral("MenuGSWZ"));
  for (int n = 1; n <= 4; ++n) {
    const QString caption = m_w->sysini().readString(kSys, productKey(n, "name")).trimmed();
    if (!caption.isEmpty())
      addItem(web, QStringLiteral("NCPWZ%1").arg(n), caption, QStringLiteral("NCPWZ%1Click").arg(n));
  }
  // Drop-down items whose caption differs from their menu item.
  addItem(nullptr, QStringLiteral("PMKHTH"), QStringLiteral("客户退货"), QStringLiteral("MenuItem4Click"));
  addItem(nullptr, QStringLiteral("PMWLDW"), QStringLiteral("往来单位管理"), QStringLiteral("MenuwldwClick"));
  m_w->setMenuBar(m_menu);
}

void Navigation::buildToolBar() {
  m_toolBar = new QToolBar(m_w);
  m_toolBar->setObjectName(QStringLiteral("spSkinToolBar1"));
  m_toolBar->setMovable(false);
  for (const Button &b : toolButtons()) {
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(QString::fromUtf8(b.name));
    button->setText(QString::fromUtf8(b.caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QString handler = QString::fromUtf8(b.handler);
    // With MenuButtonPopup the button's main part emits clicked, and only its arrow opens the
    // drop-down.
    connect(button, &QToolButton::clicked, this, [this, handler] { run(handler); });
    if (!b.dropDown.empty()) {
      auto *menu = new QMenu(button);
      // SBCgjh's drop-down, for example, is named "PMSBCgjh".
      menu->setObjectName(QStringLiteral("PM") + button->objectName());
      for (const char *name : b.dropDown)
        menu->addAction(action(QString::fromUtf8(name)));
      button->setMenu(menu);
      button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_toolBar->addWidget(button);
  }
  m_w->addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void Navigation::registerHandlers() {
  const std::vector<std::pair<const char *, void (Navigation::*)()>> handlers{
      {"SBSZClick", &Navigation::SBSZClick},       {"N1Click", &Navigation::N1Click},
      {"N2Click", &Navigation::N2Click},           {"SBYGGLClick", &Navigation::SBYGGLClick},
      {"MenuwldwClick", &Navigation::MenuwldwClick}, {"WLDWGLClick", &Navigation::WLDWGLClick},
      {"BTGHSGLClick", &Navigation::BTGHSGLClick}, {"btkhglClick", &Navigation::btkhglClick},
      {"NQFDXClick", &Navigation::NQFDXClick},     {"NXTSZClick", &Navigation::NXTSZClick},
      {"N7Click", &Navigation::N7Click},           {"NJSQClick", &Navigation::NJSQClick},
      {"NWNLClick", &Navigation::NWNLClick},       {"NBZSCClick", &Navigation::NBZSCClick},
      {"NZXSJClick", &Navigation::NZXSJClick},     {"NGSWZClick", &Navigation::NGSWZClick},
  };
  for (const auto &[name, fn] : handlers)
    m_w->registerHandler(QString::fromLatin1(name), [this, fn = fn] { (this->*fn)(); });
  for (int n = 1; n <= 4; ++n)
    m_w->registerHandler(QStringLiteral("NCPWZ%1Click").arg(n), [this, n] { NCPWZClick(n); });
}

QAction *Navigation::action(const QString &objectName) const {
  return m_w->findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

QToolButton *Navigation::toolButton(const QString &objectName) const {
  return m_toolBar->findChild<QToolButton *>(objectName);
}

// The hint is the tab caption of TabJMDH in pagecontrol_xz; when that sheet is not a page there,
// the hint is empty.
QString Navigation::hint() const {
  QTabWidget *pages = m_w->pagecontrol_xz();
  const int i = pages->indexOf(m_w->sheet(kNavigationSheet));
  return i < 0 ? QString() : pages->tabText(i);
}

void Navigation::setHint(const QString &hint) {
  QTabWidget *pages = m_w->pagecontrol_xz();
  const int i = pages->indexOf(m_w->sheet(kNavigationSheet));
  // With the sheet missing from the tabs, only the panel label gets the hint.
  if (i >= 0)
    pages->setTabText(i, hint);
  if (m_panel)
    m_panel->LabJMDH()->setText(hint);
}

// The hint is written and the filename key kept before the grant is checked, so a refused feature
// still changes both; the refusal only adds the message box.
bool Navigation::enterFeature(TFrm_shopmanage *w, const QString &hint, bool granted, bool keepFilename) {
  Navigation *nav = of(w);
  if (nav)
    nav->setHint(hint);
  if (keepFilename)
    w->keepCaptionKey();
  if (!granted)
    msg::info(w, noRightText());
  return granted;
}

QMenu *Navigation::handlerMenu(QWidget *parent, TFrm_shopmanage *w, const QString &name,
                               const QList<MenuEntry> &entries) {
  auto *menu = new QMenu(parent);
  menu->setObjectName(name);
  for (const MenuEntry &e : entries) {
    QAction *a = menu->addAction(e.caption);
    a->setObjectName(e.name);
    const QString handler = e.handler;
    // The menu is the connection context, so the connection ends with the menu; the window pointer
    // is captured raw, and a failing handler is reported by msg::guarded.
    connect(a, &QAction::triggered, menu, [w, handler] { msg::guarded(w, [&] { w->runHandler(handler); }); });
  }
  return menu;
}

void Navigation::run(const QString &handler) {
  msg::guarded(m_w, [&] { m_w->runHandler(handler); });
}

bool Navigation::granted(bool right) {
  if (!right)
    msg::info(m_w, noRightText());
  return right;
}

void Navigation::keepFilenameKey() {
  m_w->keepCaptionKey();
}

void Navigation::showModal(QDialog *d) { runModal(d); }

void Navigation::runModal(QDialog *d) {
  // A null dialog is ignored, so a caller need not check a pointer that may have been reset.
  if (!d)
    return;
  if (g_modalRunner)
    g_modalRunner(d);
  else
    d->exec();
}

QDialog *Navigation::makeDialog(const QString &objectName, const QString &caption) {
  QDialog *d = nullptr;
  auto it = g_dialogFactories.find(objectName);
  if (it != g_dialogFactories.end())
    d = it->second(m_w);
  if (!d) {
    // Stands in until the form's own feature provides it.
    d = new QDialog(m_w);
    d->setWindowTitle(caption);
    d->resize(480, 320);
  }
  if (!d->parent())
    d->setParent(m_w, d->windowFlags() | Qt::Dialog);
  // Overwrites whatever name the factory gave, so later lookups by objectName find it.
  d->setObjectName(objectName);
  return d;
}

void Navigation::SBSZClick() {
  // Passes keepFilename, so the key is kept even when the grant is missing.
  if (enterFeature(m_w, QStringLiteral("界面导航--可在此界面登记一些您的其他收入或者支出，如房租，水电，员工工资等"),
                   m_w->rights().SZright, true))
    m_w->activateSheet(QStringLiteral("spSkinTabSheet8"));
}

void Navigation::N1Click() {
  if (enterFeature(m_w, QStringLiteral("界面导航--轻松查看每月销售的图表"), m_w->rights().statright))
    m_w->activateSheet(QStringLiteral("spSkinTabSheet6"));
}

void Navigation::N2Click() {
  if (enterFeature(m_w, QStringLiteral("界面导航--轻松查看各员工销售的图表"), m_w->rights().statright))
    m_w->activateSheet(QStringLiteral("spSkinTabSheet5"));
}

void Navigation::SBYGGLClick() {
  if (!enterFeature(m_w, QStringLiteral("界面导航--操作提示：按\"增加\"按钮增加员工名，并分配该员工对应的权限"),
                    m_w->rights().yhright))
    return;
  // Unlike SBSZClick, the key is kept only after the grant check has passed.
  keepFilenameKey();
  m_w->activateSheet(QStringLiteral("spSkinTabSheet4"));
}

void Navigation::MenuwldwClick() {
  if (!enterFeature(m_w, QStringLiteral("界面导航--登记您的往来单位（对应其他收支界面）的姓名，联系电话，地址等资料"),
                    m_w->rights().khglright))
    return;
  // Set before activateSheet because the sheet's show handler reads dwlxmc.
  m_dwlxmc = QStringLiteral("往来单位");
  m_w->activateSheet(QStringLiteral("spSkinTabSheet7"));
  // The sheet reads dwlxmc in its show handler; run it also when the sheet
  // was already on view, then list the partners of that kind.
  m_w->runHandler(QStringLiteral("spSkinTabSheet7Show"));
  m_w->runHandler(QStringLiteral("SBKHGLAllClick"));
}

// Delegates by name, so whatever is registered as MenuwldwClick runs, with its own rights check.
void Navigation::WLDWGLClick() { m_w->runHandler(QStringLiteral("MenuwldwClick")); }

// MenuItem6Click and SBKhglClick are not registered here; until another feature registers them,
// these do nothing.
void Navigation::BTGHSGLClick() { m_w->runHandler(QStringLiteral("MenuItem6Click")); }

void Navigation::btkhglClick() { m_w->runHandler(QStringLiteral("SBKhglClick")); }

void Navigation::NQFDXClick() {
  // Created once and reused; m_bulkSms is a QPointer, so a deleted form is made again on the next
  // click.
  if (!m_bulkSms)
    m_bulkSms = makeDialog(QStringLiteral("TFrmQFDXPT"), QStringLiteral("群发短信"));
  showModal(m_bulkSms);
}

void Navigation::NXTSZClick() {
  // Same lazy creation as the bulk-SMS form, reading the main window's settings file.
  if (!m_settings)
    m_settings = new TFrmXTSZ(m_w->sysini(), m_w);
  showModal(m_settings);
}

void Navigation::N7Click() { showModal(m_about); }

void Navigation::NJSQClick() { m_launcher.calculator(); }

void Navigation::NWNLClick() { m_launcher.calendar(); }

void Navigation::NBZSCClick() { m_launcher.help(); }

void Navigation::NZXSJClick() {
  // Checks the right without writing a hint, since no sheet opens.
  if (!granted(m_w->rights().Zxsjright))
    return;
  m_launcher.updater();
}

// The address is read through TFrmabout::webAddress on every click, so a settings change applies
// without a restart.
void Navigation::NGSWZClick() { m_launcher.openAddress(TFrmabout::webAddress(m_w->sysini())); }

// Reads product<n>url fresh on each click; n comes from the registration loop, 1 to 4.
void Navigation::NCPWZClick(int n) { m_launcher.openAddress(m_w->sysini().readString(kSys, productKey(n, "url"))); }
