// Items of income and expenses (hdmc): a name within one of six fixed
// categories, with a note. A name is unique within its category. Deleting
// an item leaves the zjsz rows that name it as they are. Nothing here shows
// a message; the outcomes carry the texts the dialogs show.
#pragma once

#include "documents/recordlists.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace expenseitems {

// The six categories in the order the category trees show them.
const QStringList &categories();
// The root node of the picker's tree.
QString allCategories(); // 全部类别

// Columns id, 活动名称, 活动类型, 备注. category: one category, or empty or
// allCategories() for every item.
ListStatement byCategory(const QString &category);
// Items whose name contains the text, in any category.
ListStatement byName(const QString &text);

struct Item {
  QString category, name, memo;
};

struct Outcome {
  bool ok = false;
  QString text;
  bool stayOpen = false; // the editing dialog stays open (input refused)
  qint64 id = 0;
};

// Saves a new item (id 0) or over row id. previousName: the trimmed name
// when the dialog opened; an unchanged name skips the uniqueness test.
// Texts: 活动名称不能为空！, 该活动名称已存在！, a field longer than its
// column (schema::tooLongText; the dialog stays open), 活动登记成功！,
// 活动修改成功！, rowchanges::goneText() when row id is no longer there,
// 数据处理失败！.
Outcome save(qint64 id, const Item &item, const QString &previousName);
// Deletes the rows; returns how many went. Throws Error.
int remove(const QVariantList &ids);

} // namespace expenseitems
