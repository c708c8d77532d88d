// GradientPanel: a plain panel painted with a top-to-bottom gradient through
// three colours, the look of the program's Draw3D panels.
#pragma once

#include <QColor>
#include <QWidget>

class GradientPanel : public QWidget {
 public:
  GradientPanel(const QColor& top, const QColor& middle, const QColor& bottom,
                QWidget* parent = nullptr);

  QColor TopColor() const { return top_; }
  QColor MiddleColor() const { return middle_; }
  QColor BottomColor() const { return bottom_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor top_, middle_, bottom_;
};
