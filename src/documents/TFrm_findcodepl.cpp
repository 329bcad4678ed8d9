/*
 * A multi-pick dialog over every distinct product in the purchase table yprk. FormShow loads them
 * into m_products with no ticks, and the grid shows the subset in m_listed. Each grid row carries
 * its product's index in a hidden no column, so ticks toggled in the grid or by 全部选择 are stored on
 * m_products. That way they survive the Edbh filter rebuilding the rows. chosen() returns every
 * ticked product, listed or not, and OK accepts only when there is at least one.
 */
#include "documents/TFrm_findcodepl.h"

#include "core/TFrm_shopmanage.h"
#include "core/gridlayouts.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"
#include "ui_TFrm_findcodepl.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace {
// The tick column's field name, shared by the grid setup, the toggle handler and the bulk tick.
const QString kTick = QStringLiteral("是否选择");
}

TFrm_findcodepl::TFrm_findcodepl(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrm_findcodepl>()) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("TFrm_findcodepl"));
  DataGrid *g = ui->DBGridEhCX;
  // The hidden no column holds each row's index into m_products. keyAt maps a grid row back to its
  // product whatever the filter or sort.
  g->setKeyField(QStringLiteral("no"));
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(ui->Edbh, &QLineEdit::textChanged, this, [this] { msg::guarded(this, [this] { EdbhChange(); }); });
  connect(ui->butsure, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { But_sureClick(); }); });
  connect(ui->btnqbhq, &QPushButton::clicked, this, [this] { msg::guarded(this, [this] { btnqbhqClick(); }); });
  connect(g, &DataGrid::tickToggled, this, [this](int row, const QVariant &, const QString &field, bool) {
    // The grid already shows the new tick; keep it with the product.
    const int no = ui->DBGridEhCX->keyAt(row).toInt();
    // Indexes outside m_products and other columns are ignored, so a stray signal cannot write
    // past the vector.
    if (field == kTick && no >= 0 && no < int(m_products.size()))
      m_products[size_t(no)].ticked = ui->DBGridEhCX->value(row, kTick).toInt() != 0;
  });
  for (QWidget *w : {static_cast<QWidget *>(ui->Edbh), static_cast<QWidget *>(ui->butsure), static_cast<QWidget *>(g)})
    w->installEventFilter(this);
}

TFrm_findcodepl::~TFrm_findcodepl() = default;

void TFrm_findcodepl::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // Runs on every show, so each opening reloads the products and drops earlier ticks.
  msg::guarded(this, [this] { FormShow(); });
}

void TFrm_findcodepl::FormShow() {
  // Every opening starts from the purchased products, none ticked.
  m_products.clear();
  // Grouping on all four fields gives one row per distinct product, however many purchase lines it
  // has.
  QSqlQuery q = db::exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM yprk "
                                        "GROUP BY 商品大类, 商品名称, 商品规格, 商品编码 "
                                        "ORDER BY 商品大类, 商品名称, 商品规格, 商品编码"));
  while (db::next(q))
    m_products.push_back(
        {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), false});
  // The button text doubles as its state, so it is reset to the tick-all label along with the
  // ticks.
  ui->btnqbhq->setText(QStringLiteral("全部选择"));
  m_listed.clear();
  for (int i = 0; i < int(m_products.size()); ++i)
    m_listed.push_back(i);
  showListed();
}

void TFrm_findcodepl::EdbhChange() {
  const QString t = ui->Edbh->text();
  m_listed.clear();
  for (int i = 0; i < int(m_products.size()); ++i) {
    const Product &p = m_products[size_t(i)];
    // An empty text lists everything. Otherwise a case-insensitive part match in any of the four
    // fields keeps the product.
    if (t.isEmpty() || p.cls.contains(t, Qt::CaseInsensitive) || p.name.contains(t, Qt::CaseInsensitive) ||
        p.spec.contains(t, Qt::CaseInsensitive) || p.code.contains(t, Qt::CaseInsensitive))
      m_listed.push_back(i);
  }
  showListed();
}

void TFrm_findcodepl::showListed() {
  DataGrid *g = ui->DBGridEhCX;
  QList<QVariantList> rows;
  rows.reserve(int(m_listed.size()));
  for (int i : m_listed) {
    const Product &p = m_products[size_t(i)];
    // Values follow the field order passed to setRows below: index, tick as 1 or 0, then the four
    // texts.
    rows << QVariantList{i, p.ticked ? 1 : 0, p.cls, p.name, p.spec, p.code};
  }
  g->setRows({QStringLiteral("no"), kTick, QStringLiteral("商品大类"), QStringLiteral("商品名称"),
              QStringLiteral("商品规格"), QStringLiteral("商品编码")},
             rows);
  g->setColumnVisible(QStringLiteral("no"), false);
  g->setTickColumn(kTick);
  g->setSortMarker(kTick, DataGrid::Marker::Down);
  QList<std::pair<QString, int>> widths;
  for (const QString &f : {kTick, QStringLiteral("商品大类"), QStringLiteral("商品规格"), QStringLiteral("商品编码")})
    widths.push_back({f, 90});
  gridlayouts::setWidths(g, widths);
  // The name tells the products apart: it gets the room left.
  gridlayouts::fillWidth(g, QStringLiteral("商品名称"));
}

void TFrm_findcodepl::DBGridEhCXCellClick(int row, const QString &field) {
  DataGrid *g = ui->DBGridEhCX;
  if (field != kTick || row < 0 || row >= g->rowCount())
    return;
  // The row's key, not its position, finds the product, because the grid may be filtered or
  // sorted.
  const int no = g->keyAt(row).toInt();
  Product &p = m_products[size_t(no)];
  p.ticked = !p.ticked;
  g->setValue(row, kTick, p.ticked ? 1 : 0);
}

void TFrm_findcodepl::btnqbhqClick() {
  if (m_listed.empty()) {
    msg::info(this, QStringLiteral("表格记录为空"));
    return;
  }
  // Pressing 全部选择 ticks, and pressing its other label unticks. Only listed products change; hidden
  // ones keep their ticks.
  const bool tick = ui->btnqbhq->text() == QStringLiteral("全部选择");
  for (int i : m_listed)
    m_products[size_t(i)].ticked = tick;
  ui->btnqbhq->setText(tick ? QStringLiteral("取消全部选择") : QStringLiteral("全部选择"));
  DataGrid *g = ui->DBGridEhCX;
  // The grid holds just the listed products, so setting every row mirrors the loop above.
  for (int row = 0; row < g->rowCount(); ++row)
    g->setValue(row, kTick, tick ? 1 : 0);
}

// Ticked products hidden by the current filter are included, in load order.
QList<TFrm_findcodepl::Product> TFrm_findcodepl::chosen() const {
  QList<Product> out;
  for (const Product &p : m_products)
    if (p.ticked)
      out << p;
  return out;
}

void TFrm_findcodepl::But_sureClick() {
  if (chosen().isEmpty()) {
    msg::info(this, QStringLiteral("您尚未选择商品"));
    return;
  }
  accept();
}

bool TFrm_findcodepl::But_sureKeyDown(int key) {
  if (key == Qt::Key_Escape) {
    reject();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    msg::guarded(this, [this] { But_sureClick(); });
    return true;
  }
  return false;
}

bool TFrm_findcodepl::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() == QEvent::KeyPress && But_sureKeyDown(static_cast<QKeyEvent *>(e)->key()))
    return true;
  return QDialog::eventFilter(watched, e);
}

// Enter and Esc are the dialog's (a focused button takes Enter itself, as
// everywhere in the program: 全部选择 ticks, it does not confirm).
void TFrm_findcodepl::keyPressEvent(QKeyEvent *e) {
  // Esc and Enter are handled here even with no filtered child focused. Other keys go to QDialog
  // as usual.
  if (But_sureKeyDown(e->key()))
    return;
  QDialog::keyPressEvent(e);
}

TFrm_findcodepl *findCodeplDialog(TFrm_shopmanage *w) {
  // Looked up by the object name the constructor sets, so each main window keeps one instance.
  auto *d = w->findChild<TFrm_findcodepl *>(QStringLiteral("TFrm_findcodepl"), Qt::FindDirectChildrenOnly);
  if (!d)
    d = new TFrm_findcodepl(w);
  return d;
}
