#include "accounts/sheetexports.h"
#include "accounts/gridoutput.h"
#include "accounts/statsheet.h"
#include "core/TFrm_shopmanage.h"
#include "core/navigation.h"
#include "platform/grid/datagrid.h"
#include "platform/messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <functional>

namespace {

using Title = std::function<QString(QWidget *sheet, TFrm_shopmanage *w)>;

// The caption of a group box of the sheet (the trading and stock sheets name
// their mode there).
Title boxTitle(const char *box) {
  return [box](QWidget *sheet, TFrm_shopmanage *) {
    const auto *b = sheet->findChild<QGroupBox *>(QString::fromLatin1(box));
    return b ? b->title() : QString();
  };
}

Title fixedTitle(const char *title) {
  return [title](QWidget *, TFrm_shopmanage *) { return QString::fromUtf8(title); };
}

// The statistics sheets export under their chart's title, as they print.
QString chartTitle(QWidget *sheet, TFrm_shopmanage *) {
  const auto *s = qobject_cast<StatSheet *>(sheet);
  return s ? s->chart()->title() : QString();
}

// The partner list under the kind of partner it shows, as it prints.
QString partnerTitle(QWidget *, TFrm_shopmanage *w) {
  const Navigation *nav = Navigation::of(w);
  return (nav ? nav->dwlxmc() : QString()) + QStringLiteral("清单");
}

struct SheetExport {
  const char *sheet;
  const char *button;
  const char *grid;
  const char *caption;    // the sheet's tab caption: the title when the sheet gives none
  Title title;
  const char *importItem; // a 导入/出 button's drop-down items; nullptr: a plain button
  const char *exportItem;
};

const std::vector<SheetExport> &sheetExports() {
  static const std::vector<SheetExport> table{
      {"spSkinTabSheet1", "Btn_ExcelRK", "DBGridEh1", "采购进货", boxTitle("spSkinGroupBox12"), "MenuDREXECEL",
       "Mdcexcel"},
      {"spSkinTabSheet2", "Btn_ExcelcK", "DBGridEh2", "销售出货", boxTitle("spSkinGroupBox13"), "MenuDREXECEL",
       "Mdcexcel"},
      {"spSkinTabSheet3", "spSkinButton10", "DBGridEh3", "库存利润", boxTitle("spSkinGroupBox19"), nullptr, nullptr},
      {"spSkinTabSheet7", "SBKHGLExcel", "DBGridEh5", "客户管理", partnerTitle, "MenuKHGLDRExcel",
       "MenuKHGLDCExcel"},
      {"spSkinTabSheet8", "szexcelbtn", "DBGridEh6", "收入支出", fixedTitle("经营收支清单"), nullptr, nullptr},
      {"spSkinTabSheet6", "btxstjexcel", "DBGridEh9", "月销售统计", chartTitle, nullptr, nullptr},
      {"spSkinTabSheet10", "btRTJExcel", "DBGridEh11", "日销售统计", chartTitle, nullptr, nullptr},
      {"spSkinTabSheet5", "btygtlexcel", "DBGridEh8", "员工销售统计", chartTitle, nullptr, nullptr},
      {"spSkinTabSheet9", "btkhtjEXcel", "DBGridEh10", "客户销售统计", chartTitle, nullptr, nullptr},
  };
  return table;
}

// The action of that name on the menu, made when the menu lacks it.
QAction *menuItem(QMenu *menu, const char *name, const char *caption) {
  if (auto *a = menu->findChild<QAction *>(QString::fromLatin1(name)))
    return a;
  QAction *a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

} // namespace

void installSheetExport(const QString &objectName, QWidget *sheet, TFrm_shopmanage *w) {
  for (const SheetExport &e : sheetExports()) {
    if (objectName != QLatin1String(e.sheet))
      continue;
    auto *button = sheet->findChild<QAbstractButton *>(QString::fromLatin1(e.button));
    auto *grid = sheet->findChild<DataGrid *>(QString::fromLatin1(e.grid));
    if (!button || !grid)
      return;
    auto run = [sheet, w, grid, e] {
      if (w->rights().DCexcelright) {
        msg::info(sheet, QStringLiteral("对不起，您无此权限"));
        return;
      }
      QString title = e.title(sheet, w).trimmed();
      if (title.isEmpty())
        title = QString::fromUtf8(e.caption);
      exportShownGrid(grid, title);
    };
    w->registerHandler(button->objectName() + QLatin1String("Click"), run);
    if (!e.importItem) {
      QObject::connect(button, &QAbstractButton::clicked, sheet, msg::guardedSlot(sheet, run));
      return;
    }
    // A 导入/出 button opens its drop-down; its key runs the export.
    QMenu *menu = button->findChild<QMenu *>();
    if (!menu) {
      menu = new QMenu(button);
      if (auto *tool = qobject_cast<QToolButton *>(button))
        tool->setMenu(menu);
      else if (auto *push = qobject_cast<QPushButton *>(button))
        push->setMenu(menu);
    }
    menu->setToolTipsVisible(true);
    QAction *import = menuItem(menu, e.importItem, "导入EXCEL");
    import->setEnabled(false);
    import->setToolTip(QStringLiteral("本程序不提供从 Excel 导入"));
    QAction *exportItem = menuItem(menu, e.exportItem, "导出EXCEL");
    exportItem->setEnabled(true);
    QObject::connect(exportItem, &QAction::triggered, sheet, msg::guardedSlot(sheet, run));
    return;
  }
}
