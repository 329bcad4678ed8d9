// Navigation of the main window: the main menu Menu1, the tool bar
// spSkinToolBar1 with its drop-down menus, the navigation sheet TabJMDH, and
// the handlers they run. Every entry runs a handler of the main window by
// name (TFrm_shopmanage::runHandler), so a feature of another subsystem
// hooks in by registering its handler (MenuItem1Click, SBKhglClick, ...);
// an entry whose handler is not registered yet does nothing.
//
// Handlers registered here: SBSZClick, N1Click, N2Click, SBYGGLClick,
// MenuwldwClick, WLDWGLClick, BTGHSGLClick, btkhglClick, NQFDXClick,
// NXTSZClick, N7Click, NJSQClick, NWNLClick, NBZSCClick, NZXSJClick,
// NGSWZClick and NCPWZ1Click to NCPWZ4Click (the web entries).
#pragma once

#include "core/toollauncher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class NavigationPanel;
class TFrm_shopmanage;
class TFrmXTSZ;
class TFrmabout;

class Navigation : public QObject {
  Q_OBJECT
public:
  explicit Navigation(TFrm_shopmanage *w);
  ~Navigation() override;

  // The navigation of a main window (built with it).
  static Navigation *of(const TFrm_shopmanage *w);

  // Shared fields.
  // The partner-kind word the partner sheet reads: "客户", "供货商" or
  // "往来单位"; empty until an entry sets it.
  const QString &dwlxmc() const { return m_dwlxmc; }
  void setDwlxmc(const QString &word) { m_dwlxmc = word; }
  // The navigation hint: the caption of the sheet TabJMDH, also shown on
  // the navigation panel. Every handler that opens a sheet sets it first.
  QString hint() const;
  void setHint(const QString &hint);
  // The opening step of a feature of the main window: writes its hint,
  // keeps the `filename` key when asked, and refuses with "对不起，您无此权限"
  // when the grant is missing. Returns whether the feature may open.
  static bool enterFeature(TFrm_shopmanage *w, const QString &hint, bool granted, bool keepFilename = false);

  QMenuBar *Menu1() const { return m_menu; }
  QToolBar *spSkinToolBar1() const { return m_toolBar; }
  QAction *action(const QString &objectName) const;
  QToolButton *toolButton(const QString &objectName) const;
  NavigationPanel *panel() const { return m_panel; }
  ToolLauncher &launcher() { return m_launcher; }

  // The dialogs: the about box exists from the start, the others from
  // their first opening (nullptr before).
  TFrmabout *aboutBox() const;
  TFrmXTSZ *settingsDialog() const;
  QDialog *bulkSmsForm() const;

  // Handlers owned here (see the file comment); they are also registered
  // with the main window under these names.
  void SBSZClick();
  void N1Click();
  void N2Click();
  void SBYGGLClick();
  void MenuwldwClick();
  void WLDWGLClick();
  void BTGHSGLClick();
  void btkhglClick();
  void NQFDXClick();
  void NXTSZClick();
  void N7Click();
  void NJSQClick();
  void NWNLClick();
  void NBZSCClick();
  void NZXSJClick();
  void NGSWZClick();
  void NCPWZClick(int n); // n = 1..4, the maker's product pages

  // Shows a dialog modally; tests install a runner that does not block.
  using ModalRunner = std::function<void(QDialog *)>;
  static void setModalRunner(ModalRunner runner); // nullptr: QDialog::exec
  // Shows a dialog modally through the runner; read d->result() afterwards.
  static void runModal(QDialog *d);
  // A drop-down menu named name for a button of a sheet: each entry is an
  // action (object name, caption) that runs a main-window handler by name,
  // with its failure shown.
  struct MenuEntry {
    QString name, caption, handler;
  };
  static QMenu *handlerMenu(QWidget *parent, TFrm_shopmanage *w, const QString &name,
                            const QList<MenuEntry> &entries);

  // Makes a dialog of a higher layer by its object name (TFrmQFDXPT, the
  // bulk-SMS form); app installs it. Without one an empty dialog stands in.
  using DialogFactory = std::function<QDialog *(TFrm_shopmanage *)>;
  static void setDialogFactory(const QString &objectName, DialogFactory factory);

private:
  bool granted(bool right);
  void keepFilenameKey();
  void run(const QString &handler);
  void showModal(QDialog *d);
  QDialog *makeDialog(const QString &objectName, const QString &caption);
  QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QString &handler);
  void buildMenu();
  void buildToolBar();
  void registerHandlers();

  TFrm_shopmanage *m_w;
  QString m_dwlxmc;
  QMenuBar *m_menu = nullptr;
  QToolBar *m_toolBar = nullptr;
  NavigationPanel *m_panel = nullptr;
  ToolLauncher m_launcher;
  QPointer<TFrmabout> m_about;
  QPointer<TFrmXTSZ> m_settings;
  QPointer<QDialog> m_bulkSms;
};

// Builds the navigation of a main window; called once by its creation.
Navigation *buildNavigation(TFrm_shopmanage *w);
