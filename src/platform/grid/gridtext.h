// Number tests of the data grid; number texts come from platform/numtext.
#pragma once

#include <QVariant>

namespace gridtext {

// True for the number types a query returns (integers, reals, booleans).
bool isNumber(const QVariant &v);

} // namespace gridtext
