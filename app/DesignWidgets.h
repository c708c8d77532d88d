// DesignWidgets: controls placed where the window designs put them, at fixed
// pixel positions, with the look the designs give them. Each returns a child
// of `parent`, owned by it, and named `name` (the design's control name, which
// the tests look up).
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {

// Sets the colour of a widget's text (window text and, for lists, item text).
void SetTextColor(QWidget* widget, const QColor& color);

// A label sized to its text at x,y.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                 const QFont& font, const QColor& color = Qt::black);

// An editable combo box, 21 pixels high, whose typed text is never added to its items.
QComboBox* AddComboBox(QWidget* parent, const char* name, int x, int y, int width,
                       const QFont& font);

// A push button that Enter, as well as Space, presses while it has the focus.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                       int width, int height);

}  // namespace ui
