/*
 * Creates the controls the window designs call for. Each helper makes a child of the given parent,
 * gives it the design's name, font and fixed geometry, and returns the raw pointer, which the
 * parent owns.
 */
#include "app/DesignWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace ui {

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  // Both roles are set because a label draws its text with WindowText, while a list or edit field
  // draws its item text with Text.
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                 const QFont& font, const QColor& color) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  SetTextColor(label, color);
  label->move(x, y);
  // adjustSize comes after the font and text are set, so the label's size fits the text in that
  // font.
  label->adjustSize();
  return label;
}

QComboBox* AddComboBox(QWidget* parent, const char* name, int x, int y, int width,
                       const QFont& font) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setFont(font);
  box->setGeometry(x, y, width, 21);
  return box;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                       int width, int height) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, width, height);
  button->setAutoDefault(true);
  return button;
}

}  // namespace ui
