#include "documents/tradingstate.h"
#include "core/TFrm_shopmanage.h"

namespace {
const QString kObjectName = QStringLiteral("tradingState");
}

TradingState::TradingState(TFrm_shopmanage *w) : QObject(w) { setObjectName(kObjectName); }

TradingState *TradingState::of(TFrm_shopmanage *w) {
  if (!w)
    return nullptr;
  if (auto *st = w->findChild<TradingState *>(kObjectName, Qt::FindDirectChildrenOnly))
    return st;
  return new TradingState(w);
}
