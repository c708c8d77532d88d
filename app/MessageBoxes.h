// MessageBoxes: the program's three kinds of message box.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Title "DozadEravevUvadu", no icon, one button "Aceptar".
void ShowPlainMessage(QWidget* parent, const QString& text);
// A failed operation: the same box with the error icon.
void ShowErrorMessage(QWidget* parent, const QString& text);
// Title "Confirmación", buttons "&Si" and "&No"; true for Sí. Enter means Sí
// unless `noByDefault`.
bool AskYesNo(QWidget* parent, const QString& text, bool noByDefault = false);

}  // namespace ui
