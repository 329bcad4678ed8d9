/*
 * Builds the messages shown after a modify or delete of chosen rows, counting the rows that were
 * already gone.
 */
#include "platform/rowchanges.h"

namespace rowchanges {

QString goneText() { return QStringLiteral("这条记录已经不在了，修改没有保存。"); }

QString deletedText(int asked, int removed, const QString &success) {
  if (removed >= asked)
    return success;
  if (removed <= 0)
    return QStringLiteral("选中的记录已经不在了，没有删除任何记录。");
  // Some rows removed: asked 5 and removed 3 appends 2 as the count already gone.
  return success + QStringLiteral("（其中%1条记录已经不在了）").arg(asked - removed);
}

} // namespace rowchanges
