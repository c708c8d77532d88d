/*
 * Works out where a window's frame must go to lie within the screen's available area, and moves a
 * top-level window only when that place differs from where it is.
 */
#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ui {

QPoint KeepInside(const QRect& frame, const QRect& available) {
  const int right = available.left() + available.width() - frame.width();
  const int bottom = available.top() + available.height() - frame.height();
  // With the area at 0,0 and 1024x768, a 300x200 frame at 900,100 gives right 724, so the corner
  // becomes 724,100; a frame 1200 wide gives right -176, which max raises to 0.
  return {std::max(available.left(), std::min(frame.left(), right)),
          std::max(available.top(), std::min(frame.top(), bottom))};
}

void KeepOnScreen(QWidget& window) {
  if (!window.isWindow()) return;
  QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // With no screen at all, nothing is moved.
  if (screen == nullptr) return;
  const QRect frame = window.frameGeometry();
  const QPoint corner = KeepInside(frame, screen->availableGeometry());
  // A window's position is its frame's.
  if (corner != frame.topLeft()) window.move(corner);
}

}  // namespace ui
