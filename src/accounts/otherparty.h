// Names of the other parties (KhGHS rows of kind 3, 往来单位) for the
// income and expense tab's combo, in the order the table holds them.
#pragma once

#include <QStringList>

namespace otherparty {

// Every other party, or those whose name contains `contains` (any case).
QStringList names(const QString &contains = {});

} // namespace otherparty
