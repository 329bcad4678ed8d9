/*
 * Keeps the hdmc list of income and expense items. The list statements share one column set and
 * filter by category or by a bound "contains" pattern on the name. save trims the texts, then
 * refuses an empty name, a duplicate name within the category, or a text longer than its column,
 * in that order, before updating or inserting. Database errors become an Outcome with the failure
 * text instead of escaping.
 */
#include "accounts/expenseitems.h"
#include "platform/dberror.h"
#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/rowchanges.h"
#include "platform/errors.h"

#include <QSqlQuery>

namespace expenseitems {

namespace {
const QString kSelect = QStringLiteral("SELECT id, 活动名称, 活动类型, 备注 FROM hdmc");
}

const QStringList &categories() {
  static const QStringList c{QStringLiteral("经营支出"), QStringLiteral("经营收入"), QStringLiteral("日常支出"),
                             QStringLiteral("日常收入"), QStringLiteral("银行支出"), QStringLiteral("银行存入")};
  return c;
}

QString allCategories() { return QStringLiteral("全部类别"); }

ListStatement byCategory(const QString &category) {
  // The root node of the tree counts as no filter, the same as an empty category.
  if (category.isEmpty() || category == allCategories())
    return {kSelect, {}};
  return {kSelect + QStringLiteral(" WHERE 活动类型 = ?"), {category}};
}

ListStatement byName(const QString &text) {
  return {kSelect + QStringLiteral(" WHERE 活动名称 LIKE ? ESCAPE '\\'"), {db::containsPattern(text)}};
}

Outcome save(qint64 id, const Item &typed, const QString &previousName) {
  const QString name = typed.name.trimmed();
  const QString category = typed.category.trimmed();
  if (name.isEmpty())
    return {false, QStringLiteral("活动名称不能为空！"), true};
  // The duplicate test matches name and category together, so the same name may exist in another
  // category. Renaming back to previousName is never tested.
  if (name != previousName &&
      db::scalar(QStringLiteral("SELECT 1 FROM hdmc WHERE 活动名称 = ? AND 活动类型 = ? LIMIT 1"), {name, category})
          .isValid())
    return {false, QStringLiteral("该活动名称已存在！"), true};
  const QString failed = QStringLiteral("数据处理失败！");
  // A text longer than its column: the dialog stays open on it.
  const std::pair<const char *, QString> texts[] = {{"活动类型", category}, {"活动名称", name}, {"备注", typed.memo}};
  const char *const captions[] = {"活动大类", "活动名称", "备注"};
  for (size_t i = 0; i < std::size(texts); ++i) {
    const QString column = QString::fromUtf8(texts[i].first);
    if (const QString r = schema::lengthRefusal(QStringLiteral("hdmc"), column, QString::fromUtf8(captions[i]),
                                                texts[i].second);
        !r.isEmpty())
      return {false, r, true};
  }
  try {
    // A nonzero id updates that row; id 0 inserts a new one.
    if (id) {
      const QSqlQuery q = db::exec(QStringLiteral("UPDATE hdmc SET 活动类型 = ?, 活动名称 = ?, 备注 = ? WHERE ID = ?"),
                                   {category, name, typed.memo, id});
      // Deleted meanwhile: nothing was changed.
      if (q.numRowsAffected() < 1)
        return {false, rowchanges::goneText()};
      return {true, QStringLiteral("活动修改成功！"), false, id};
    }
    QSqlQuery q = db::exec(QStringLiteral("INSERT INTO hdmc (活动类型, 活动名称, 备注) VALUES (?, ?, ?)"),
                           {category, name, typed.memo});
    // The new row's id is returned so the dialog can keep working on the inserted item.
    return {true, QStringLiteral("活动登记成功！"), false, q.lastInsertId().toLongLong()};
  } catch (const Error &err) {
    // Errors from the database go back as the failure text. stayOpen stays false, unlike refused
    // input.
    return {false, dberror::failure(failed, err)};
  }
}

int remove(const QVariantList &ids) { return db::execEach(QStringLiteral("DELETE FROM hdmc WHERE ID = ?"), ids); }

} // namespace expenseitems
