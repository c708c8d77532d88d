/*
 * Paints the whole widget with a vertical gradient through three colours. The gradient is rebuilt
 * from the current height on each paint, so after a resize the middle colour still sits halfway
 * down.
 */
#include "app/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

GradientPanel::GradientPanel(const QColor& top, const QColor& middle, const QColor& bottom,
                             QWidget* parent)
    : QWidget(parent), top_(top), middle_(middle), bottom_(bottom) {}

void GradientPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0.0, top_);
  gradient.setColorAt(0.5, middle_);
  gradient.setColorAt(1.0, bottom_);
  painter.fillRect(rect(), gradient);
}
