/*
 * Sizes a window to its preferred size, cut in each dimension to its screen's available area.
 */
#include "platform/widgets/screenfit.h"

#include <QScreen>
#include <QWidget>

void resizeWithinScreen(QWidget *window, const QSize &preferred) {
  const QScreen *screen = window->screen();
  window->resize(screen ? preferred.boundedTo(screen->availableGeometry().size()) : preferred);
}
