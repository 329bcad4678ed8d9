#include "documents/modifypanel.h"
#include "core/TFrm_shopmanage.h"
#include "documents/addlinepanel.h"
#include "documents/amountpanel.h"
#include "documents/amounts.h"
#include "documents/modifyline.h"
#include "documents/tradingstate.h"
#include "documents/tradingsheet.h"
#include "platform/grid/chosenrow.h"
#include "platform/grid/datagrid.h"
#include "platform/rowchanges.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/combobox.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// loadflag for the time of a load, also when a look-up throws.
class LoadingFlag {
public:
  explicit LoadingFlag(TradingState *st) : m_st(st) { m_st->loadflag = true; }
  ~LoadingFlag() { m_st->loadflag = false; }
  LoadingFlag(const LoadingFlag &) = delete;
  LoadingFlag &operator=(const LoadingFlag &) = delete;

private:
  TradingState *m_st;
};

// The row's date, or now when it has none.
QDateTime loadedMoment(const QVariant &v) {
  const QString text = v.toString().trimmed();
  const QDateTime t = numtext::parseMoment(text);
  return t.isValid() ? t : QDateTime::currentDateTime();
}

} // namespace

ModifyPanel::ModifyPanel(TradingSheet *sheet) : QObject(sheet), m_sheet(sheet) {
  setObjectName(QStringLiteral("ModifyPanel"));
  const SheetWidgets &u = sheet->widgets();
  TFrm_shopmanage *w = sheet->mainWindow();
  const auto guarded = [this, w](void (ModifyPanel::*fn)()) {
    return [this, w, fn] { msg::guarded(w, [this, fn] { (this->*fn)(); }); };
  };
  // The loaded line is let go as soon as the list no longer shows it chosen.
  m_chosen = new ChosenRow(u.grid, this);
  connect(m_chosen, &ChosenRow::forgotten, this, [this] {
    if (!state()->loadedLine(m_sheet->side()).isEmpty())
      state()->curid.clear();
    m_sheet->widgets().edit->setEnabled(false);
    m_sheet->widgets().del->setEnabled(false);
  });
  connect(u.grid, &DataGrid::rowClicked, this, [this, w](int row) { msg::guarded(w, [this, row] { cellClick(row); }); });
  connect(u.edit, &QPushButton::clicked, this, guarded(&ModifyPanel::editClick));
  connect(u.del, &QPushButton::clicked, this, guarded(&ModifyPanel::delClick));
  DataGrid *g = u.grid;
  w->registerHandler(g->objectName() + QLatin1String("CellClick"), [this, g] { cellClick(g->currentRow()); });
  w->registerHandler(u.edit->objectName() + QLatin1String("Click"), [this] { editClick(); });
  w->registerHandler(u.del->objectName() + QLatin1String("Click"), [this] { delClick(); });
}

TradingState *ModifyPanel::state() const { return m_sheet->state(); }

QString ModifyPanel::chosenLine() {
  TradingState *st = state();
  const QString id = st->loadedLine(m_sheet->side());
  if (id.isEmpty())
    return {};
  if (m_chosen->text() != id) {
    st->curid.clear();
    return {};
  }
  return id;
}

QString ModifyPanel::number(int row, const QString &field, bool absolute) const {
  const QVariant v = m_sheet->widgets().grid->value(row, field);
  if (v.isNull() || v.toString().isEmpty())
    return QString();
  const double x = v.toDouble();
  return numtext::floatToStr(absolute ? std::abs(x) : x);
}

// --- loading a row ----------------------------------------------------------------------

void ModifyPanel::cellClick(int row) {
  const SheetWidgets &u = m_sheet->widgets();
  if (row < 0 || row >= u.grid->rowCount())
    return;
  LoadingFlag loading(state());
  if (u.grid->value(row, QStringLiteral("商品编码")).toString().isEmpty())
    return;
  loadRow(row);
  // A change of the stored line keeps what it was paid.
  if (AmountPanel *a = AmountPanel::of(m_sheet))
    a->lineLoaded(state()->loadedLine(m_sheet->side()));
  u.del->setEnabled(true);
  u.edit->setEnabled(true);
}

void ModifyPanel::loadRow(int row) {
  const SheetWidgets &u = m_sheet->widgets();
  const Side side = m_sheet->side();
  DataGrid *g = u.grid;
  auto text = [g, row](const char *field) { return g->value(row, QString::fromUtf8(field)).toString(); };

  m_sheet->loadProduct(text("商品大类"), text("商品名称"), text("商品规格"), text("商品编码"));
  const QString partner = g->value(row, sideColumns(side).partnerCol).toString();
  u.partner->setText(partner);
  state()->partnerFillFlag(side) = true;

  const QString trade = sideColumns(side).tradeWord;
  QString dateField = trade + QStringLiteral("日期"), clerkField = trade + QStringLiteral("人");
  if (m_sheet->mode() == 2) {
    u.price->setText(number(row, QStringLiteral("退货单价")));
    u.quantity->setText(number(row, QStringLiteral("退货数量")));
    u.total->setText(number(row, QStringLiteral("合计"), true));
    u.paid->setText(number(row, QStringLiteral("已付金额"), true));
    u.owed->setText(number(row, QStringLiteral("欠款金额"), true));
    dateField = QStringLiteral("退货日期");
    clerkField = QStringLiteral("退货人");
  } else {
    // A return shown in the combined list takes the return words.
    const bool returnLine = g->value(row, trade + QStringLiteral("数量")).toDouble() < 0;
    m_sheet->setEntryCaptions(returnLine, returnLine ? QStringLiteral("实际退还金额") : QStringLiteral("已付金额"),
                              returnLine ? QStringLiteral("退货抵扣欠款") : QStringLiteral("欠款金额"));
    u.price->setText(number(row, trade + QStringLiteral("单价"), returnLine));
    u.quantity->setText(number(row, trade + QStringLiteral("数量"), returnLine));
    u.total->setText(number(row, QStringLiteral("合计"), returnLine));
    u.paid->setText(number(row, QStringLiteral("已付金额"), returnLine));
    u.owed->setText(number(row, QStringLiteral("欠款金额"), returnLine));
  }
  u.date->setDateTime(loadedMoment(g->value(row, dateField)));
  u.clerk->setText(g->value(row, clerkField).toString());
  u.note->setPlainText(text("备注"));

  u.debt->clear();
  showLoadedDebt(row, partner.trimmed());
}

void ModifyPanel::showLoadedDebt(int row, const QString &partner) {
  const SheetWidgets &u = m_sheet->widgets();
  TradingState *st = state();
  const QVariant id = u.grid->value(row, QStringLiteral("id"));
  st->setLoadedLine(m_sheet->side(), id.toString());
  m_chosen->choose(row);
  if (!partner.isEmpty()) {
    st->ljqk = numtext::round6(amounts::partnerDebt(m_sheet->side(), partner, id.toLongLong()));
    if (AmountPanel *a = AmountPanel::of(m_sheet))
      a->showDebtAfterLoad(u.grid->value(row, QStringLiteral("欠款金额")).toDouble());
  }
  if (m_sheet->mode() == 2)
    u.offset->setText(u.owed->text() != QLatin1String("0") ? amounts::undoOffsetCaption : amounts::offsetCaption);
}

// --- modify -------------------------------------------------------------------------------

void ModifyPanel::editClick() {
  TradingState *st = state();
  TFrm_shopmanage *w = m_sheet->mainWindow();
  const Side side = m_sheet->side();
  // Only a line loaded on this tab, and still shown chosen, may be written over.
  const QString id = chosenLine();
  if (id.isEmpty()) {
    msg::info(w, QStringLiteral("请选择您要修改的记录。"));
    return;
  }
  if (w->rights().Noeditright) {
    m_sheet->widgets().edit->setEnabled(false);
    msg::info(w, restrictedText());
    return;
  }
  addline::Context c;
  c.side = side;
  c.mode = m_sheet->mode();
  c.fkcflag = st->fkcflag;
  c.ggrqright = w->rights().ggrqright;
  c.dqyhm = w->dqyhm();
  c.today = QDate::currentDate();
  c.totalWritten = [this](addline::Entry &e) { AddLinePanel::writeTotal(m_sheet, e); };
  const addline::Result r = modifyline::modify(id.toLongLong(), AddLinePanel::readEntry(m_sheet), c);
  switch (r.kind) {
  case addline::Result::Kind::AskReturnMode:
    if (msg::question(w, r.message))
      m_sheet->returnModeClick();
    return;
  case addline::Result::Kind::Refused: refused(r); return;
  case addline::Result::Kind::Stored: stored(r); return;
  }
}

void ModifyPanel::refused(const addline::Result &r) {
  // Only the paid field takes the focus back here.
  AddLinePanel::showRefused(m_sheet, r, r.focus == addline::Field::Paid ? m_sheet->widgets().paid : nullptr);
  if (r.gone) {
    // Deleted meanwhile: the list shows that, and nothing stays chosen.
    m_chosen->forget();
    msg::guarded(m_sheet->mainWindow(), [this] {
      reloadList();
      m_sheet->refreshFigures();
    });
  }
}

void ModifyPanel::stored(const addline::Result &r) {
  TFrm_shopmanage *w = m_sheet->mainWindow();
  DataGrid *g = m_sheet->widgets().grid;
  msg::info(w, r.message);
  state()->curpeotype = m_sheet->side() == Side::Purchase ? 2 : 1;
  // The panel is cleared below: the next 修改 needs a line chosen again.
  state()->curid.clear();
  // The list shows the changed line again, where it was.
  const int position = g->currentRow();
  msg::guarded(w, [this, g, &r, position] {
    reloadList();
    const int row = g->rowOfKey(r.lineId);
    if (row >= 0)
      g->setCurrentRow(row);
    else if (g->rowCount() > 0)
      g->setCurrentRow(std::min(position, g->rowCount() - 1));
  });
  clearPanel();
  // The line may have moved to the partner on the panel, or taken its
  // product's stock with it.
  msg::guarded(w, [this] { m_sheet->refreshFigures(); });
}

void ModifyPanel::reloadList() {
  if (m_sheet->mode() == 2)
    m_sheet->sheetinit();
  else
    m_sheet->refreshRecords();
}

void ModifyPanel::clearPanel() {
  const SheetWidgets &u = m_sheet->widgets();
  const bool edit = u.edit->isEnabled(), del = u.del->isEnabled();
  const bool query = u.queryPanel->isVisibleTo(m_sheet);
  m_sheet->clearEntryPanel();
  u.edit->setEnabled(edit);
  u.del->setEnabled(del);
  u.queryPanel->setVisible(query);
  // The purchase panel lets the supplier go too.
  if (m_sheet->side() == Side::Purchase)
    u.partner->setText(QString());
}

// --- delete -------------------------------------------------------------------------------

void ModifyPanel::delClick() {
  TradingState *st = state();
  TFrm_shopmanage *w = m_sheet->mainWindow();
  const SheetWidgets &u = m_sheet->widgets();
  if (w->rights().Noeditright) {
    u.del->setEnabled(false);
    msg::info(w, restrictedText());
    return;
  }
  // Only lines of this tab's list, chosen since it was loaded and still shown so.
  const QString id = chosenLine();
  if (id.isEmpty()) {
    msg::info(w, u.grid->isEmpty() ? QStringLiteral("当前表记录为空。") : QStringLiteral("请选择您要删除的记录。"));
    return;
  }
  QVariantList keys = u.grid->selectedKeys();
  if (keys.isEmpty())
    keys << id.toLongLong();
  if (!msg::question(w, modifyline::deleteQuestion(int(keys.size()))))
    return;
  // From the last selected to the first, as one change.
  std::reverse(keys.begin(), keys.end());
  const int removed = modifyline::deleteLines(m_sheet->side(), keys);
  st->curid.clear();
  m_chosen->forget();
  u.grid->removeRowsByKey(keys);
  msg::info(w, rowchanges::deletedText(int(keys.size()), removed, modifyline::deletedText(m_sheet->side())));
  // The panel still shows the deleted line: its partner's debt and its
  // product's stock are what is left without it.
  m_sheet->refreshFigures();
}
