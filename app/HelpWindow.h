// HelpWindow: the program's help, the HTML pages of help/ shown in a window of
// their own beside the main window, with "Contenido" and "Atrás".
//
// HelpFolder: where those pages are. The first folder holding the contents
// page wins, in this order: the one given, "ayuda" beside the program (a
// Windows-style folder), the build tree's help/html, and the installed
// share/transzarbowinitaca/ayuda beside the program's bin/.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace ui {

QStringList HelpFolderCandidates(const QString& givenFolder, const QString& programDir);
// Empty when no candidate holds the contents page.
QString FindHelpFolder(const QString& givenFolder, const QString& programDir);

}  // namespace ui

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

  // Shows `page` (a file name of the help folder) and brings the window up.
  void ShowPage(const QString& page);
  // The page shown, as a file name, and its title.
  QString CurrentPage() const;
  QString CurrentTitle() const;

 private:
  QString folder_;
  QTextBrowser* pages_ = nullptr;
  QPushButton* back_ = nullptr;
};
