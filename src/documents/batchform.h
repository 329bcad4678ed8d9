// What the batch document forms TFpljh (批量采购进货) and TFplch (批量销售出货)
// share: the line grid with its placeholder row, in-place editing and
// many-product adds; the add, modify and delete buttons; the total, paid
// and owed fields with the debt offset of returns and the partner's debt
// text; the partner combo with its quick-add button; the print and offset
// options; checkout (which saves) and cancel; F5, F11 and Esc.
//
// The rules live in batchdoc::Document; a handler reads the fields, calls
// it and shows the result. The twins differ in the product entry, which
// each supplies through the virtual functions below.
//
//   TFpljh *f = new TFpljh(w);
//   f->plmode = 1; f->dqyhm = ...;
//   f->setDocument(batchdoc::Document(Side::Purchase, 1, number));
//   Navigation::runModal(f);   // accepted: the document is saved
#pragma once

#include "documents/batchdoc.h"

#include <QDialog>
#include <QHash>
#include <optional>

class CheckBox;
class ComboBox;
class DataGrid;
class IniFile;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrm_findcode;
class TFrm_shopmanage;

class BatchForm : public QDialog {
  Q_OBJECT
public:
  ~BatchForm() override;

  // --- set by the caller before showing
  // -----------------------------------------
  QString dqyhm;          // the preset clerk
  bool fkcflag = false;   // read again from the shop options when the form opens
  bool ggyhflag = false;  // the clerk may not be changed
  bool ggrqright = false; // sales dated today only (TFplch)
  int plmode = 1;         // 1 purchase or sale, 2 return
  int editflag = 0;       // 1 an existing document
  QString curpartner, curmemo,
      curdate; // edit: the document's partner, note, date
  // The document shown; its number goes into posdjh.
  void setDocument(batchdoc::Document doc);
  batchdoc::Document *document() { return m_doc ? &*m_doc : nullptr; }

  // --- read after OK
  // --------------------------------------------------------------
  bool partpaid = false;
  QString savedNumber; // the number of the saved document
  QVariantList savedIds; // a new document's stored lines (the list adds them to its sums)

  const batchdoc::Kind &kind() const { return batchdoc::kindOf(m_side); }
  double yyqk() const { return m_yyqk; }
  bool loading() const { return m_loadflag; }

  // --- handlers
  // -------------------------------------------------------------------
  void FormShow();
  void ADDJLClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void DBGridEh2CellClick(int row);
  void CEdit_productcountChange();
  void CEdit_productmoneyChange();
  void EDZJEChange();
  void EdhjjeChange();
  void ckdkqkClick();
  void printOptionClick(); // RBCGDJDYClick / RBxsDJDYClick
  void SBSureClick();
  void But_cancelClick();
  void btnPLXZSPClick();
  void spSkinButton15Click();
  void partnerChange();   // Com_GhsChange / Com_KhChange
  void partnerDropDown(); // Com_GhsDropDown / Com_KhDropDown
  void showdebtinfo();
  void applydebtdeduction(double d);
  virtual void But_FCodeClick() = 0;
  // The function keys of the form; true when the key was used.
  bool batchshortcut(int key);

protected:
  // The widgets both twins have, taken from their .ui.
  struct Widgets {
    ComboBox *partner = nullptr;
    QPushButton *newPartner = nullptr, *multiAdd = nullptr, *findCode = nullptr;
    QLabel *posdjh = nullptr, *stockLabel = nullptr;
    CheckBox *showStock = nullptr;
    QLineEdit *quantity = nullptr, *price = nullptr, *sum = nullptr;
    ComboBox *clerk = nullptr;
    QDateEdit *date = nullptr;
    QLabel *labDate = nullptr, *labQty = nullptr, *labPrice = nullptr, *labClerk = nullptr;
    QPushButton *add = nullptr, *edit = nullptr, *del = nullptr;
    DataGrid *grid = nullptr;
    QLineEdit *total = nullptr, *paid = nullptr, *owed = nullptr;
    QLabel *paidLabel = nullptr, *owedLabel = nullptr, *debtLabel = nullptr;
    QPlainTextEdit *memo = nullptr;
    CheckBox *offset = nullptr, *print = nullptr;
    QPushButton *sure = nullptr, *cancel = nullptr;
    // The product entry: TFpljh's four combos; on TFplch class and name
    // are labels its code edit fills in.
    QWidget *productClass = nullptr, *product = nullptr;
    ComboBox *spec = nullptr;
    QWidget *code = nullptr;
    // Where a key typed into a product column of the grid sends the focus,
    // with the message it shows.
    QWidget *firstEntry = nullptr;
    QString productColumnText;
    bool escCancels = false; // Esc on the form clicks 取消 (TFpljh) or does nothing (TFplch)
  };

  // The widgets both twins' forms name alike.
  template <class Form> static Widgets sharedWidgets(Form *f) {
    Widgets u;
    u.newPartner = f->spSkinButton15;
    u.multiAdd = f->btnPLXZSP;
    u.findCode = f->But_FCode;
    u.posdjh = f->posdjh;
    u.quantity = f->CEdit_productcount;
    u.price = f->CEdit_productmoney;
    u.sum = f->cEdit_sum;
    u.date = f->cEdit_Date;
    u.add = f->ADDJL;
    u.edit = f->BtnEditCK;
    u.del = f->cButton_del;
    u.grid = f->DBGridEh2;
    u.total = f->EDZJE;
    u.paid = f->Edhjje;
    u.owed = f->edqkje;
    u.paidLabel = f->LYFJE;
    u.owedLabel = f->LQKJE;
    u.debtLabel = f->Labkhqkje;
    u.memo = f->memo_ck;
    u.offset = f->ckdkqk;
    u.sure = f->SBSure;
    u.cancel = f->But_cancel;
    return u;
  }

  BatchForm(Side side, TFrm_shopmanage *w, QWidget *parent);
  // Connects the shared handlers; called by the twin once its .ui is set up.
  void setup(const Widgets &widgets);
  const Widgets &widgets() const { return m_w; }
  TFrm_shopmanage *mainWindow() const { return m_main; }
  batchdoc::Context context() const;
  // The entry fields as 增加 and 修改 read them.
  addline::Entry entry() const;
  // The stock of a product with this document open (the label's text).
  QString stockOf(const QString &code, const QString &spec) const;
  // The last price for the product in the entry, with the partner typed.
  QString lastPriceOf(const QString &code, const QString &spec) const;
  // Writes a text when it differs (the field's change handler runs).
  static void setText(QLineEdit *e, const QString &text);
  void showStock(const QString &stock);
  // Shows a refusal in its box and puts the focus where it says.
  void showRefusal(const batchdoc::Result &r);
  void runGuarded(const std::function<void()> &fn);

  // --- the product entry of each twin
  // -------------------------------------------------- Clears and fills the
  // product fields when the form opens.
  virtual void openProductEntry() = 0;
  // After a stored add: the code and its list, the price and the total emptied.
  virtual void clearAfterAdd() = 0;
  // After a stored modify (TFplch empties more).
  virtual void clearAfterModify() {}
  // The line's product into the entry (its stock and last price follow).
  virtual void loadProduct(const batchdoc::Line &line) = 0;
  // Columns of the grid a key may not be typed into beyond the product.
  virtual QStringList refusedColumns() const;
  // The product finder for this document; the finder when it closed with
  // OK, else nullptr.
  TFrm_findcode *openFindCode(const QString &findmode);

  void keyPressEvent(QKeyEvent *e) override;
  void showEvent(QShowEvent *e) override;

  QString m_stockText; // cgkc / xskc

private:
  // The grid's fields for the mode, in column order.
  QStringList gridFields() const;
  // Reloads the lines into the grid; the current row goes to `id`.
  void showLines(qint64 id = 0);
  // EDZJE := the committed sum of the lines.
  void showTotal();
  // FormShow's parts: the captions of the mode, then the entry emptied
  // with the partner and clerk lists filled.
  void showModeCaptions();
  void resetEntry();
  // Empties the code field (the identity check refused it).
  void clearCode();
  bool commitGrid();
  qint64 currentId() const;
  bool cellCommit(int row, const QString &field, const QString &text);
  void cellTyped(int row, const QString &field, const QString &text);
  std::optional<batchdoc::Cell> cellOf(const QString &field) const;
  void amountChanged(QLineEdit *changed, const QString &word);
  // Edhjje after the document total changed, on a stored document: what
  // its stored lines were paid, lowered only to the total, the rest owed
  // (lines added since add nothing to it). Once the user chose a paid
  // amount, that amount, lowered only to the total. The save stores the
  // same (batchdoc::CheckoutInput::paidChosen).
  void followTotal();
  // The paid amount the user chose (typed, confirmed or offset) is the one
  // a stored document keeps from now on.
  void keepPaid();
  // The checkout's input as the fields and the grid's order stand.
  batchdoc::CheckoutInput checkoutInput();
  // Each row's total, paid and owed amounts as the save would store them
  // (the discount and the paid spread in the order shown); the lines as
  // staged while the amounts would be refused. Not while a cell is edited.
  void showAmounts();

  Side m_side;
  TFrm_shopmanage *m_main;
  Widgets m_w;
  std::optional<batchdoc::Document> m_doc;
  QHash<qint64, batchdoc::Line> m_lines; // by id, as shown
  double m_yyqk = 0;
  // A stored document opened for an edit: what its lines were paid (in
  // return mode paid back, as a magnitude), or the amount the user chose
  // since. Changed lines never make up money received: Edhjje keeps this
  // amount, lowered only to the total. Empty for a new document, whose
  // paid amount follows the total.
  std::optional<double> m_keptPaid;
  bool m_paidChosen = false;   // m_keptPaid is the user's, not the stored one
  bool m_loadflag = false;
  // A grid cell is being typed into: the total field shows what it would
  // give, the rows what is staged.
  bool m_previewing = false;
  QString m_curid;
  bool m_partnerInput = false, m_partnerFill = false;
  bool m_shown = false;
};
