/*
 * Builds every message box on one modal QMessageBox with Spanish buttons: the plain and error
 * boxes share one helper, and the yes/no question reports which button ended it.
 */
#include "app/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/UiText.h"

namespace ui {
namespace {

// Enter and Escape both land on "Aceptar", so the box closes only one way and the result of exec
// is not needed.
void ShowWithAceptar(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, kAppTitle, text, QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

void ShowPlainMessage(QWidget* parent, const QString& text) {
  ShowWithAceptar(parent, QMessageBox::NoIcon, text);
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
  ShowWithAceptar(parent, QMessageBox::Critical, text);
}

bool AskYesNo(QWidget* parent, const QString& text, bool noByDefault) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmación"), text,
                  QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("&Si"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  box.setDefaultButton(noByDefault ? no : yes);
  box.setEscapeButton(no);
  box.exec();
  // Escape or the close box counts as No, since only a click on the yes button returns true.
  return box.clickedButton() == yes;
}

}  // namespace ui
