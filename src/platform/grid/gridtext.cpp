/*
 * Tells a query's number values from others by their type alone; a text holding digits does not
 * count as a number here.
 */
#include "platform/grid/gridtext.h"

namespace gridtext {

bool isNumber(const QVariant &v) {
  switch (v.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Double:
  case QMetaType::Float:
  // Booleans count as numbers too.
  case QMetaType::Bool:
    return true;
  default:
    return false;
  }
}

} // namespace gridtext
