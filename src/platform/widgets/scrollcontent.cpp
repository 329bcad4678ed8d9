/*
 * Wraps a sheet's content in a frameless, resizable scroll area and finds that content again
 * later. scrollContent gives the sheet a margin-free layout that holds the area. sheetContent
 * recognises the area and its widget by their object names, and otherwise returns the sheet.
 */
#include "platform/widgets/scrollcontent.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const char *const kContent = "sheetContent";
}

QWidget *sheetContent(QWidget *sheet) {
  auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("sheetScroll"), Qt::FindDirectChildrenOnly);
  return area && area->widget() && area->widget()->objectName() == QLatin1String(kContent) ? area->widget() : sheet;
}

QWidget *scrollContent(QWidget *sheet) {
  auto *outer = new QVBoxLayout(sheet);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *area = new QScrollArea(sheet);
  area->setObjectName(QStringLiteral("sheetScroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto *content = new QWidget(area);
  content->setObjectName(QLatin1String(kContent));
  area->setWidget(content);
  outer->addWidget(area);
  return content;
}
