#include "documents/tradingstate.h"
#include "core/TFrm_shopmanage.h"

#include <QTabWidget>

namespace {
const QString kObjectName = QStringLiteral("tradingState");
}

TradingState::TradingState(TFrm_shopmanage *w) : QObject(w) {
  setObjectName(kObjectName);
  // A line loaded on one tab is never the one a key acts on after a switch.
  if (QTabWidget *pages = w->pagecontrol_xz())
    connect(pages, &QTabWidget::currentChanged, this, [this] { curid.clear(); });
}

TradingState *TradingState::of(TFrm_shopmanage *w) {
  if (!w)
    return nullptr;
  if (auto *st = w->findChild<TradingState *>(kObjectName, Qt::FindDirectChildrenOnly))
    return st;
  return new TradingState(w);
}
