// The file format of saved grid column layouts: a small JSON document of our
// own naming the columns by field, in their shown order, with title, width,
// visibility and footer. Reading is all or nothing: a missing, unreadable,
// foreign or damaged file gives no columns at all.
#pragma once

#include "platform/grid/gridmodel.h"

#include <QList>
#include <QString>
#include <optional>

namespace grid {

struct LayoutColumn {
  QString field;
  QString title;
  int width = 0;
  bool visible = true;
  Footer footer = Footer::None;
  QString footerText;
  QString footerFormat = QStringLiteral("#0.##");
  Qt::Alignment footerAlignment;
};

// Writes the file (replacing it whole, platform/safefile.h); false with a
// reason when it cannot (its cause, such as "磁盘空间不足"), the file then as
// it was.
bool writeLayoutFile(const QString &path, const QList<LayoutColumn> &columns, QString *error = nullptr);
// The columns of a valid file; nothing otherwise, with the reason in *why.
std::optional<QList<LayoutColumn>> readLayoutFile(const QString &path, QString *why = nullptr);

} // namespace grid
