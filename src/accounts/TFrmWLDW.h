// The quick-add partner dialog TFrmWLDW ("新添客户", "新添供货商",
// "新添往来单位"): one new customer, supplier or other party typed in
// without leaving an entry panel, added to KhGHS by the partner rules
// (accounts/partners.h: a name unique within its kind, trimmed texts).
// One dialog per main window, made on its first opening and kept; every
// show empties it.
//
// The trading panels reach it through documents/quickaddpartner.h, whose
// opener installQuickAddPartner() sets. The income and expense tab's button
// "新添往来单位" runs BTADDWLDWClick(); its other-party combo takes an
// OtherPartyCombo for the typing filter.
#pragma once

#include <QDialog>
#include <QObject>
#include <memory>
#include <optional>

namespace Ui {
class TFrmWLDW;
}
class ComboBox;
class QKeyEvent;
class TFrm_shopmanage;

class TFrmWLDW : public QDialog {
  Q_OBJECT
public:
  explicit TFrmWLDW(QWidget *parent = nullptr);
  ~TFrmWLDW() override;

  // The kept dialog of a main window; nullptr before its first opening.
  static TFrmWLDW *of(const TFrm_shopmanage *w);
  // The kept dialog, made when missing.
  static TFrmWLDW *ensure(TFrm_shopmanage *w);

  Ui::TFrmWLDW *form() const { return ui.get(); }

  // Set by the caller before showing (with the caption).
  int dwlx = 1;       // Peotype: 1 客户, 2 供货商, 3 往来单位
  QString dwlxmc;     // the kind word of labels and messages
  QString dqyhm;      // preset of 业务员; only "超级用户" may change it

  void FormShow();
  // Save: refused with a message (the dialog stays open) or stored, and
  // the dialog closes with Accepted.
  void spSkinButton7Click();
  void spSkinButton1Click();

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  // EdPeoNameKeyDown: Enter saves, Esc closes; true when the key was one.
  bool dialogKey(QKeyEvent *e);

  std::unique_ptr<Ui::TFrmWLDW> ui;
};

// Installs the dialog as the trading panels' quick-add opener.
void installQuickAddPartner();

// "新添往来单位": adds an other party; on OK the combo shows the trimmed new
// name and lists every other party. Returns the name as typed.
std::optional<QString> BTADDWLDWClick(TFrm_shopmanage *w, ComboBox *comwldw);

// The typing filter of an other-party combo (comwldw): typing lists the
// other parties whose name contains the text and opens the list while no
// name matches exactly; opening the list by hand after a pick or an exact
// match lists every other party again.
class OtherPartyCombo : public QObject {
  Q_OBJECT
public:
  explicit OtherPartyCombo(ComboBox *comwldw);

  // 1 while the combo has the input focus.
  int wldwinputflag = 0;
  // 1: opening the list reloads every other party.
  int wldwfillflag = 0;

  void comwldwEnter() { wldwinputflag = 1; }
  void comwldwExit() { wldwinputflag = 0; }
  void comwldwClick() { wldwfillflag = 1; }
  void comwldwChange();
  void comwldwDropDown();

private:
  ComboBox *m_combo;
};
