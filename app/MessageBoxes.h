// MessageBoxes: the program's three kinds of message box.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Title "DozadEravevUvadu", no icon, one button "Aceptar".
void ShowPlainMessage(QWidget* parent, const QString& text);
// A failed operation: the same box with the error icon.
void ShowErrorMessage(QWidget* parent, const QString& text);
// Title "Confirmación", buttons "&Si" and "&No"; true for Sí.
bool AskYesNo(QWidget* parent, const QString& text);

}  // namespace ui
