/*
 * Connects a trading sheet's print and design buttons to the main window's Printing. The print
 * button runs report printing and carries a drop-down menu with report, document, header and
 * designer entries. The design button opens the designer. Both button routines are also registered
 * with the window by name.
 */
#include "documents/printpanel.h"
#include "core/TFrm_shopmanage.h"
#include "documents/printing.h"
#include "documents/tradingsheet.h"
#include "platform/messages.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

PrintPanel::PrintPanel(TradingSheet *sheet) : QObject(sheet), m_w(sheet->mainWindow()) {
  setObjectName(QStringLiteral("PrintPanel"));
  TFrm_shopmanage *w = m_w;
  QToolButton *print = sheet->widgets().print;
  QAbstractButton *design = sheet->widgets().design;
  Printing *p = Printing::of(w);
  // Report printing throws on a database or template error, so it and the header dialog run inside
  // msg::guarded; document printing and the designer show their own failure messages.
  auto report = [this, p] { msg::guarded(m_w, [p] { p->cButton_spintClick(); }); };
  auto document = [p] { p->MenuItem7Click(); };
  auto header = [this, p] { msg::guarded(m_w, [p] { p->N3Click(); }); };
  auto designer = [p] { p->N27Click(); };

  connect(print, &QToolButton::clicked, this, report);
  connect(design, &QAbstractButton::clicked, this, designer);

  QMenu *menu = print->menu();
  // A menu already on the button is reused, and the four entries are appended to it.
  if (!menu) {
    menu = new QMenu(print);
    menu->setObjectName(QStringLiteral("MenuSpckPrint"));
    print->setMenu(menu);
  }
  const struct {
    const char *name;
    const char *caption;
    std::function<void()> run;
  } items[]{
      {"N5", "报表打印（可以打印月报表，年报表，商品分类表等）", report},
      {"MenuItem7", "单据打印（先按\"查询\"按钮过滤选择客户后再打印）", document},
      {"N3", "打印信息设置（输入贵公司名称，联系方式等，将在打印的单据上体现）", header},
      {"N27", "打印设计器（根据自己的需求任意调整打印后的单据样式）", designer},
  };
  for (const auto &item : items) {
    QAction *a = menu->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(QString::fromLatin1(item.name));
    connect(a, &QAction::triggered, this, item.run);
  }

  // F9 and F10 (core/keyboard) run the two buttons by name.
  w->registerHandler(print->objectName() + QLatin1String("Click"), [p] { p->cButton_spintClick(); });
  // The handler name is the button's object name followed by "Click".
  w->registerHandler(design->objectName() + QLatin1String("Click"), designer);
}
