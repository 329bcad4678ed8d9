// The look-ups the purchase and sales tabs make when they are initialised:
// the shop option, the partner, clerk and product-class lists.
#pragma once

#include <QStringList>

namespace sheetinit {

// The option "no sales below zero stock": fkc of the first cjyhpwd row; no
// when the table has no row.
bool fkcOption();
// The partner names (peocode) of one kind, in name order: 1 customers,
// 2 suppliers.
QStringList partnerNames(int peotype);
// The clerk list: "超级用户" first, then every user's name.
QStringList clerkNames();
// The product classes of the purchases, each once, in order.
QStringList purchaseClasses();

} // namespace sheetinit
