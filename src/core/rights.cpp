/*
 * Builds the current user's rights column by column from the userinfo row of the login id, then
 * overrides them for the built-in account.
 */
#include "core/rights.h"
#include "core/login.h"
#include "platform/dbconn.h"

#include <QSqlRecord>

Rights builtinRights() {
  Rights g;
  // The restrictions keep their false defaults.
  g.rkright = g.ckright = g.statright = g.kcright = g.khglright = g.yhright = g.Sjbfright = g.Sjhyright =
      g.Zxsjright = g.SZright = g.splrright = true;
  return g;
}

CurrentUser loadCurrentUser(const QString &loginText) {
  CurrentUser u;
  u.curuserid = loginText.trimmed();
  QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM userinfo WHERE userId = ?"), {u.curuserid});
  // Only the first row returned is read; without a row every flag stays false and dqyhm stays
  // empty.
  if (db::next(q)) {
    const QSqlRecord r = q.record();
    auto flag = [&](const char *column) {
      const int i = r.indexOf(QString::fromLatin1(column));
      // A missing column or a zero reads as false.
      return i >= 0 && q.value(i).toInt() != 0;
    };
    u.dqyhm = q.value(r.indexOf(QStringLiteral("userName"))).toString();
    Rights &g = u.rights;
    g.Noeditright = flag("Noeditright");
    g.NoHKright = flag("NoHKright");
    g.Nockqtyhright = flag("Nockqtyhright");
    g.rkright = flag("rkright");
    g.ckright = flag("ckright");
    g.kcright = flag("kcright");
    g.yhright = flag("yhright");
    g.khglright = flag("khglright");
    g.DRexcelright = flag("DRexcelright");
    g.DCexcelright = flag("DCexcelright");
    g.statright = flag("statright");
    g.Sjbfright = flag("Sjbfright");
    g.Sjhyright = flag("Sjhyright");
    g.Zxsjright = flag("Zxsjright");
    g.SZright = flag("SZright");
    g.splrright = flag("splrright");
    g.ggyhright = flag("ggyhright");
    g.ggrqright = flag("ggrqright");
  }
  // Matched on the trimmed id, so " 超级用户 " also gets every grant.
  if (u.curuserid == login::builtinUser())
    u.rights = builtinRights();
  // The login text exactly "超级用户" names the built-in account.
  if (loginText == login::builtinUser())
    u.dqyhm = login::builtinUser();
  return u;
}
