/*
 * Implements the stock alarm on a KcSheet. The constructor makes EDKCSL accept numbers, hooks the
 * box and the quantity edit, and gives DBGridEh3 a colour callback for each cell. RbkcbjClick and
 * EDKCSLChange write the box and the quantity to the Sys section of the main window's settings and
 * repaint. The callback reads the quantity back from the settings for each cell and colours the
 * cell red where the quantity exceeds the row's current stock.
 */
#include "documents/stockalarm.h"
#include "core/TFrm_shopmanage.h"
#include "documents/kcsheet.h"
#include "platform/grid/datagrid.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/numtext.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/keyfilter.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlRecord>

namespace {

const QString kSys = QStringLiteral("Sys");
const QString kBox = QStringLiteral("kcbj");
const QString kQuantity = QStringLiteral("kcsl");
const QString kStockNow = QStringLiteral("当前库存数");

} // namespace

namespace stockalarm {

bool isAlarmColumn(const QString &field) {
  static const QStringList columns{QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                                   QStringLiteral("商品编码"), kStockNow,                 QStringLiteral("库存数")};
  return columns.contains(field, Qt::CaseInsensitive);
}

// A lone "." counts as 0, so typing ".5" passes through "." without a message; any other text is
// trimmed and parsed by tryStrToFloat.
std::optional<double> typedQuantity(const QString &text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("."))
    return 0.0;
  return numtext::tryStrToFloat(t);
}

// Example: "abc" gives 1.0, "." gives 0.0 and " 3 " gives 3.0.
double storedQuantity(const QString &kcsl) { return typedQuantity(kcsl).value_or(1.0); }

} // namespace stockalarm

StockAlarm::StockAlarm(KcSheet *sheet, TFrm_shopmanage *w) : QObject(sheet), m_sheet(sheet), m_w(w) {
  QLineEdit *qty = sheet->EDKCSL();
  KeyFilter::install(qty, KeyFilter::Numeric);
  qty->installEventFilter(this);
  connect(sheet->Rbkcbj(), &QCheckBox::clicked, this, [this] { msg::guarded(m_sheet, [this] { RbkcbjClick(); }); });
  connect(qty, &QLineEdit::textChanged, this, [this] { msg::guarded(m_sheet, [this] { EDKCSLChange(); }); });
  sheet->DBGridEh3()->setCellColors(
      [this](const QSqlRecord &row, const QString &field) { return DBGridEh3DrawColumnCell(row, field); });
}

bool StockAlarm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_sheet->EDKCSL() && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
    // Losing focus only because the window was deactivated or a popup opened does not count as
    // leaving the edit, so the "1" is not forced in then.
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
      msg::guarded(m_sheet, [this] { EDKCSLExit(); });
  }
  return QObject::eventFilter(watched, event);
}

void StockAlarm::RbkcbjClick() {
  const bool on = m_sheet->Rbkcbj()->isChecked();
  if (QWidget *panel = m_sheet->findChild<QWidget *>(QStringLiteral("plkcbj")))
    panel->setEnabled(on);
  IniFile &ini = m_w->sysini();
  // A settings file not written yet starts with the alarm on.
  ini.writeBool(kSys, kBox, QFileInfo::exists(ini.fileName()) ? on : true);
  m_sheet->DBGridEh3()->refreshColors();
}

void StockAlarm::EDKCSLChange() {
  const QString text = m_sheet->EDKCSL()->text();
  if (text.isEmpty())
    return;
  const QString t = text.trimmed();
  if (!stockalarm::typedQuantity(t)) {
    msg::info(m_sheet, QStringLiteral("库存报警数量输入有误,应为数字！"));
    return;
  }
  IniFile &ini = m_w->sysini();
  // Written at every key stroke: a failed save is told once.
  constexpr auto once = IniFile::Tell::OncePerKey;
  // Without a settings file, "1" is stored whatever was typed; otherwise only a changed value is
  // written, and a lone "." is stored as "0".
  if (!QFileInfo::exists(ini.fileName()))
    ini.writeString(kSys, kQuantity, QStringLiteral("1"), once);
  else if (t != ini.readString(kSys, kQuantity, QStringLiteral("1")))
    ini.writeString(kSys, kQuantity, t == QLatin1String(".") ? QStringLiteral("0") : t, once);
  // The colours depend on the box, so there is nothing to repaint while it is off.
  if (m_sheet->Rbkcbj()->isChecked())
    m_sheet->DBGridEh3()->refreshColors();
}

void StockAlarm::EDKCSLExit() {
  if (m_sheet->EDKCSL()->text().isEmpty())
    m_sheet->EDKCSL()->setText(QStringLiteral("1"));
}

grid::CellColors StockAlarm::DBGridEh3DrawColumnCell(const QSqlRecord &row, const QString &field) const {
  // Default colours for rows without 当前库存数, an unticked box or a column outside the alarm set.
  // Example: with kcsl "5" and a current stock of 3, 5 > 3 gives red; with a stock of 5 the cell
  // stays plain.
  const int stock = row.indexOf(kStockNow);
  if (stock < 0 || !m_sheet->Rbkcbj()->isChecked() || !stockalarm::isAlarmColumn(field))
    return {};
  const double alarm = stockalarm::storedQuantity(m_w->sysini().readString(kSys, kQuantity, QStringLiteral("1")));
  if (alarm > row.value(stock).toDouble())
    return {QColor(), QColor(Qt::red)};
  return {};
}
