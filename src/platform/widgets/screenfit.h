// Initial window sizes that fit the screen: a window opens at the size it
// prefers, but never larger than the free area of its screen, so nothing of
// it starts out of sight on a small screen (1280x720 and up).
#pragma once

class QSize;
class QWidget;

void resizeWithinScreen(QWidget *window, const QSize &preferred);
