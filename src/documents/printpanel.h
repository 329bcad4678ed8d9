// The print buttons of the purchase and sales tabs: 打印(F9) runs report
// printing and carries the drop-down MenuSpckPrint (报表打印, 单据打印,
// 打印信息设置, 打印设计器); 设计报表(F10) opens the designer. F9 and F10
// press the buttons anywhere on the tab, also while they are disabled.
#pragma once

#include <QObject>

class TFrm_shopmanage;
class TradingSheet;

class PrintPanel : public QObject {
  Q_OBJECT
public:
  explicit PrintPanel(TradingSheet *sheet);

private:
  TFrm_shopmanage *m_w;
};
