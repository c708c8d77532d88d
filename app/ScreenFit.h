// ScreenFit: keeps a top-level window whole on its screen. The designed
// position holds wherever the window fits there; otherwise the window moves
// just enough to come inside the screen's available area (the area without
// task bars), and to its top-left corner when it is larger than that area.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Where the top-left corner of `frame` (the window with its frame) goes.
QPoint KeepInside(const QRect& frame, const QRect& available);

// Moves a top-level window so that its frame lies inside the available area
// of the screen it is on. Not for a window living inside ZarboWin's.
void KeepOnScreen(QWidget& window);

}  // namespace ui
