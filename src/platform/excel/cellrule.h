// The one rule by which every workbook the program writes (the lists'
// Excel buttons, the statistics dialogs, the print preview's save to
// Excel) turns a value into a cell. The kind of a cell is decided by its
// field, the column it stands in, never by whether its text happens to look
// like a number:
//   - codes, phone numbers, specifications, document numbers and the other
//     identifiers are text cells (number format "@"), whatever their digits:
//     6901234567892 and 013800000000 stay as typed; so are names and notes
//     (a product named 8848 is a name);
//   - dates and moments are date cells ("yyyy-mm-dd", "yyyy-mm-dd
//     hh:mm:ss"), also when the list holds them as text; a text that is no
//     date stays text;
//   - amounts, quantities and any other field: the value's own type, so
//     numbers are number cells and words stay text.
#pragma once

#include "platform/excel/workbook.h"

#include <QString>
#include <QVariant>

namespace excel {

enum class FieldKind { Text, Date, Other };

// By the field's name: text for identifiers (names holding 编码, 条码, 编号,
// 卡号, 号码, 电话, 手机, 传真, 规格, 单据号, 邮编, QQ, ... and the raw
// column names that hold them) and for the names and notes of the lists
// (商品名称, 客户, 经手人, 备注, ...); dates for names holding 日期 or 时间
// and the raw HKRQ and RQ; other fields. A grid title such as
// "进货|商品编码" counts by its last part.
FieldKind fieldKind(const QString &field);

// A date or a moment written as text ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"
// or "yyyy-MM-dd HH:mm"): a QDate or QDateTime; anything else: null.
QVariant dateOf(const QString &text);

// Writes one value of a field by the rule; style gives the font (its number
// format is replaced for identifiers and dates).
void writeValue(Workbook &book, int row, int column, const QString &field, const QVariant &value,
                const Style &style = {});

// Writes a printed text (what a page shows) of a field by the rule, field
// empty for a text that shows no one field (a title, a sum, a page number).
// A text field's text stays text; a date field's text is a date when it reads as
// one; any other plain number ("-12.50", at most 15 digits, no leading
// zeros) is a number cell showing as many decimals as the text, and a text
// of the program's date forms a date cell.
void writePrinted(Workbook &book, int row, int column, const QString &field, const QString &text,
                  const Style &style = {});

} // namespace excel
