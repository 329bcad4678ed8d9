/*
 * Builds the quick-add partner dialog, opens it for callers, and filters an other-party combo as
 * the user types. The dialog is found by object name among the main window's direct children, so
 * ensure makes it once and later openings reuse it. Before each run the opener sets dwlx, dwlxmc
 * and dqyhm, and every non-spontaneous show clears and relabels the fields. Enter and Esc reach
 * dialogKey both through the event filter on the edits and buttons and through the combos'
 * keyPress signal. OtherPartyCombo keeps two flags that decide whether the list holds the matches
 * for the typed text or every other party.
 */
#include "accounts/TFrmWLDW.h"
#include "accounts/otherparty.h"
#include "accounts/partnerfields.h"
#include "accounts/partners.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "documents/quickaddpartner.h"
#include "documents/sheetinit.h"
#include "platform/messages.h"
#include "platform/widgets/combobox.h"
#include "ui_TFrmWLDW.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>

namespace {

// Only this user name may change the preset clerk.
const QString kSuperUser = QStringLiteral("超级用户");

} // namespace

TFrmWLDW::TFrmWLDW(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmWLDW>()) {
  ui->setupUi(this);
  // of() searches for this name; without it, ensure would never find the kept dialog.
  setObjectName(QStringLiteral("TFrmWLDW"));
  ui->EdPeoEmail->setText(QStringLiteral("             @"));
  ui->edpeosex->setItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")});
  ui->edpeojob->setItems({QStringLiteral("负责人"), QStringLiteral("总经理"), QStringLiteral("总裁"),
                          QStringLiteral("书记"), QStringLiteral("局长"), QStringLiteral("处长"),
                          QStringLiteral("主任"), QStringLiteral("项目经理"), QStringLiteral("文员"),
                          QStringLiteral("参谋"), QStringLiteral("其他")});

  // Enter saves and Esc closes from every field, the memos included (a
  // focused button takes Enter itself, as everywhere in the program).
  for (QWidget *x : std::initializer_list<QWidget *>{
           ui->EdPeoName, ui->EdPeoContPeoname, ui->EdPeoTel, ui->EdPeomobil, ui->EdPeoCompanyname, ui->EdPeoEmail,
           ui->EdPeofax, ui->EdPeopostcode, ui->EdPeowww, ui->EdPeoQQ, ui->MemoPeoAddr, ui->MemoPeoMemo,
           ui->spSkinButton7, ui->spSkinButton1})
    x->installEventFilter(this);
  // The combos' own list keys come first; what reaches keyPress is ours.
  for (ComboBox *c : {ui->edpeosex, ui->edpeojob, ui->edPeoywy})
    connect(c, &ComboBox::keyPress, this, [this](QKeyEvent *e) {
      if (dialogKey(e))
        e->accept();
    });

  // Save runs guarded; cancel only rejects.
  connect(ui->spSkinButton7, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { spSkinButton7Click(); }); });
  connect(ui->spSkinButton1, &QPushButton::clicked, this, [this] { spSkinButton1Click(); });
}

TFrmWLDW::~TFrmWLDW() = default;

TFrmWLDW *TFrmWLDW::of(const TFrm_shopmanage *w) {
  return w ? w->findChild<TFrmWLDW *>(QStringLiteral("TFrmWLDW"), Qt::FindDirectChildrenOnly) : nullptr;
}

TFrmWLDW *TFrmWLDW::ensure(TFrm_shopmanage *w) {
  if (TFrmWLDW *d = of(w))
    return d;
  // The main window becomes the parent, so the new dialog is the direct child that of() finds next
  // time.
  return new TFrmWLDW(w);
}

void TFrmWLDW::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // A spontaneous show, one that comes from the window system, keeps the typed fields; only a show
  // the program requests empties them.
  if (!e->spontaneous())
    msg::guarded(this, [this] { FormShow(); });
}

bool TFrmWLDW::dialogKey(QKeyEvent *e) {
  const int key = e->key();
  // Return and keypad Enter both save; every other key returns false and goes on to its widget.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    msg::guarded(this, [this] { spSkinButton7Click(); });
    return true;
  }
  if (key == Qt::Key_Escape) {
    spSkinButton1Click();
    return true;
  }
  return false;
}

bool TFrmWLDW::eventFilter(QObject *watched, QEvent *e) {
  // Only key presses are tested, and a true result from dialogKey consumes the key.
  if (e->type() == QEvent::KeyPress && dialogKey(static_cast<QKeyEvent *>(e)))
    return true;
  return QDialog::eventFilter(watched, e);
}

// Texts and the three combos are cleared, and the clerk list is reloaded and preset to dqyhm. The
// labels take the kind word: for example, dwlxmc 客户 gives 客户简称（必填）.
void TFrmWLDW::FormShow() {
  partnerfields::clearTexts(*ui);
  for (ComboBox *c : {ui->edpeosex, ui->edpeojob, ui->edPeoywy})
    c->setText(QString());

  ui->edPeoywy->setItems(sheetinit::clerkNames());
  ui->edPeoywy->setText(dqyhm);
  // The clerk combo is editable only for 超级用户.
  ui->edPeoywy->setEnabled(dqyhm == kSuperUser);

  ui->spSkinLabel41->setText(dwlxmc + QStringLiteral("简称（必填）"));
  ui->spSkinLabel46->setText(dwlxmc + QStringLiteral("姓名"));
  ui->spSkinLabel47->setText(dwlxmc + QStringLiteral("公司名"));
  ui->EdPeoName->setFocus();
}

void TFrmWLDW::spSkinButton7Click() {
  const partners::Partner p = partnerfields::read(*ui);
  const partners::Outcome o = partners::add(p, dwlx, dwlxmc);
  // On success the dialog closes with Accepted; otherwise it stays open with the message, shown
  // plain or as info according to o.plain.
  if (o.ok) {
    accept();
    return;
  }
  if (o.plain)
    msg::plain(this, o.text);
  else
    msg::info(this, o.text);
  // Focus returns to the name edit only when the code was blank.
  if (p.code.trimmed().isEmpty())
    ui->EdPeoName->setFocus();
}

void TFrmWLDW::spSkinButton1Click() { reject(); }

// --- openers ------------------------------------------------------------------------

namespace {

std::optional<QString> openDialog(TFrm_shopmanage *w, const quickaddpartner::Setup &s) {
  TFrmWLDW *d = TFrmWLDW::ensure(w);
  d->setWindowTitle(s.caption);
  d->dwlx = s.dwlx;
  d->dwlxmc = s.dwlxmc;
  d->dqyhm = s.dqyhm;
  // The result is reset because the dialog is reused; otherwise a close without saving could still
  // read as the last Accepted.
  d->setResult(QDialog::Rejected);
  Navigation::runModal(d);
  if (d->result() != QDialog::Accepted)
    return std::nullopt;
  // The name is returned as typed, untrimmed.
  return d->form()->EdPeoName->text();
}

} // namespace

void installQuickAddPartner() { quickaddpartner::setOpener(&openDialog); }

std::optional<QString> BTADDWLDWClick(TFrm_shopmanage *w, ComboBox *comwldw) {
  // Kind 3 is the other-party kind, with its kind word and the current user as the clerk preset.
  const std::optional<QString> name =
      openDialog(w, {QStringLiteral("新添往来单位"), 3, partners::kindWord(3), w->dqyhm()});
  if (name) {
    comwldw->setText(name->trimmed());
    comwldw->setItems(otherparty::names());
  }
  return name;
}

// --- the other-party combo ---------------------------------------------------------------

OtherPartyCombo::OtherPartyCombo(ComboBox *comwldw) : QObject(comwldw), m_combo(comwldw) {
  QWidget *owner = comwldw;
  // Wraps a handler so that it runs under msg::guarded with the combo as owner; only change and
  // drop-down use it.
  auto guarded = [owner](auto fn) { return [owner, fn] { msg::guarded(owner, fn); }; };
  connect(comwldw, &ComboBox::enter, this, [this] { comwldwEnter(); });
  connect(comwldw, &ComboBox::exit, this, [this] { comwldwExit(); });
  connect(comwldw, &ComboBox::click, this, [this] { comwldwClick(); });
  connect(comwldw, &ComboBox::change, this, guarded([this] { comwldwChange(); }));
  connect(comwldw, &ComboBox::dropDown, this, guarded([this] { comwldwDropDown(); }));
}

void OtherPartyCombo::comwldwChange() {
  // Every change clears the fill flag first, so a drop-down opened by this change keeps the
  // filtered list.
  wldwfillflag = 0;
  // Changes made while the combo lacks the focus only clear the flag.
  if (wldwinputflag != 1)
    return;
  const QString text = m_combo->text();
  const QStringList found = otherparty::names(text.trimmed());
  // With no match the list closes and the flag is set, so the next manual opening lists every
  // other party.
  if (found.isEmpty()) {
    m_combo->setDroppedDown(false);
    wldwfillflag = 1;
    return;
  }
  m_combo->setItems(found);
  if (found.contains(text)) { // exact, with case
    m_combo->setDroppedDown(false);
    wldwfillflag = 1;
    return;
  }
  // The fill flag is still clear, so opening keeps the matches.
  m_combo->setDroppedDown(true);
  wldwfillflag = 1;
  // An empty text would list every match, so the list is closed again and the flag cleared.
  if (text.isEmpty()) {
    m_combo->setDroppedDown(false);
    wldwfillflag = 0;
  }
}

void OtherPartyCombo::comwldwDropDown() {
  // Reloads the full list only when flagged: after a click, after a search with no match or an
  // exact match, or after a filtered opening.
  if (wldwfillflag == 1)
    m_combo->setItems(otherparty::names());
}
