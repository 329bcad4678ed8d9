/*
 * Drives the program as a user would. startProgram runs installProgram before it makes the login
 * form, and logIn fills that form and presses its button. salesShop fills a fresh database with
 * sales rows, and clickTitle clicks a grid's header section.
 */
#include "support/program.h"

#include "accounts/program.h"
#include "core/TFrm_shopmanage.h"
#include "core/Tfrmjxclogin.h"
#include "platform/dbconn.h"
#include "platform/grid/datagrid.h"
#include "support/fixtures.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

std::unique_ptr<Tfrmjxclogin> startProgram() {
  installProgram();
  return std::make_unique<Tfrmjxclogin>();
}

TFrm_shopmanage *logIn(Tfrmjxclogin *login, const QString &user, const QString &password) {
  login->Com_user()->setEditText(user);
  login->Edit_Password()->setText(password);
  login->Butto_inClick();
  TFrm_shopmanage *w = login->mainWindow();
  // The window is null when the login failed, so the clock is stopped only when one was made.
  if (w)
    w->Timer1()->stop();
  return w;
}

void salesShop(int n) {
  seed::freshDatabase();
  // All n rows go in one transaction. Row i = 3, for example, gets product 品3, quantity 39 = 3 *
  // 13 % 41, total and paid 78, customer 客户3, dated three days back.
  db::Transaction t;
  for (int i = 0; i < n; ++i)
    db::exec(QStringLiteral("INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, "
                            "欠款金额, 客户, 出库人, 出库日期) VALUES ('食品', ?, '', ?, 2, ?, ?, ?, 0, ?, '超级用户', ?)"),
             {QStringLiteral("品%1").arg(i % 7), QStringLiteral("P%1").arg(i % 7), (i * 13) % 41, ((i * 13) % 41) * 2.0,
              ((i * 13) % 41) * 2.0, QStringLiteral("客户%1").arg(i % 5),
              QDate::currentDate().addDays(-(i % 300)).toString(QStringLiteral("yyyy-MM-dd"))});
  t.commit();
  // The connection is closed only after the commit, so the rows are on file for the next opening.
  TFrmdataconn::instance()->close();
}

void clickTitle(DataGrid *g, const QString &field) {
  QHeaderView *h = g->horizontalHeader();
  const int logical = g->gridModel()->fieldIndex(field);
  // The click lands at the middle of the field's section, three quarters down the header's height.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() * 3 / 4));
}
