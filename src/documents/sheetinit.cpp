/*
 * Runs the start-up queries of the trading tabs through the db helpers: the fkc option, partner
 * names of one type, clerk names and the distinct purchase classes, the lists sorted with the
 * pinyin collation.
 */
#include "documents/sheetinit.h"
#include "core/login.h"
#include "platform/dbconn.h"

namespace sheetinit {

bool fkcOption() {
  QSqlQuery q = db::exec(QStringLiteral("SELECT fkc FROM cjyhpwd LIMIT 1"));
  return db::next(q) && q.value(0).toInt() != 0;
}

// Equal names keep a fixed order by PeoId.
QStringList partnerNames(int peotype) {
  return db::column(QStringLiteral("SELECT peocode FROM KhGHS WHERE peotype = ? ORDER BY peocode COLLATE pinyin, PeoId"),
                    {QString::number(peotype)});
}

QStringList clerkNames() {
  return QStringList{login::builtinUser()} + db::column(QStringLiteral("SELECT userName FROM userinfo"));
}

QStringList purchaseClasses() {
  return db::column(QStringLiteral("SELECT 商品大类 FROM yprk GROUP BY 商品大类 ORDER BY 商品大类 COLLATE pinyin"));
}

} // namespace sheetinit
