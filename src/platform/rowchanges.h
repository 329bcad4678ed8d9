// What the user is told after a change of rows that were chosen in a list:
// a statement that touched no row never reports success (the row was deleted
// meanwhile, by another window or another user of the file).
#pragma once

#include <QString>

namespace rowchanges {

// A modify of one row that changed none: "这条记录已经不在了，修改没有保存。".
QString goneText();
// A delete of `asked` rows of which `removed` went: `success` when every
// one went; "选中的记录已经不在了，没有删除任何记录。" when none did; else
// `success` followed by how many were gone already.
QString deletedText(int asked, int removed, const QString &success);

} // namespace rowchanges
