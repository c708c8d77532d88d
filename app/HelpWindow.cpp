/*
 * Finds the folder that holds the help pages and shows those pages in a window of their own.
 * FindHelpFolder checks the folders from HelpFolderCandidates in order and keeps the first one
 * that contains the contents page. HelpWindow loads pages from that folder into a text browser.
 * The back button follows the browser's history, and the window title follows the title of each
 * page that loads.
 */
#include "app/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ScreenFit.h"
#include "help/HelpTopics.h"

namespace ui {

QStringList HelpFolderCandidates(const QString& givenFolder, const QString& programDir) {
  QStringList folders;
  if (!givenFolder.isEmpty()) folders << givenFolder;
  const QDir program(programDir);
  folders << program.filePath(QStringLiteral("ayuda"))
          << program.filePath(QStringLiteral("../help/html"))
          << program.filePath(QStringLiteral("../share/transzarbowinitaca/ayuda"));
  // cleanPath removes the ".." steps, so "../help/html" under a program folder "/opt/x/bin"
  // becomes "/opt/x/help/html".
  for (QString& folder : folders) folder = QDir::cleanPath(folder);
  return folders;
}

QString FindHelpFolder(const QString& givenFolder, const QString& programDir) {
  // Only the contents page is checked, so a folder that has it but lacks another page still wins.
  for (const QString& folder : HelpFolderCandidates(givenFolder, programDir))
    if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(help::kContentsPage))))
      return folder;
  return {};
}

}  // namespace ui

HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(folder) {
  setObjectName(QStringLiteral("Ayuda"));
  setWindowTitle(QStringLiteral("Ayuda de TransZarboWinITACA"));
  resize(760, 560);

  auto* contents = new QPushButton(QStringLiteral("&Contenido"), this);
  contents->setObjectName(QStringLiteral("HelpContents"));
  back_ = new QPushButton(QStringLiteral("&Atrás"), this);
  back_->setObjectName(QStringLiteral("HelpBack"));
  // It stays disabled until the browser reports, through backwardAvailable, that it has history to
  // go back to.
  back_->setEnabled(false);
  pages_ = new QTextBrowser(this);
  pages_->setObjectName(QStringLiteral("HelpPages"));
  // Links to other sites open in the desktop's browser instead of inside the help window.
  pages_->setOpenExternalLinks(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(pages_);

  connect(contents, &QPushButton::clicked, this,
          [this] { ShowPage(QString::fromLatin1(help::kContentsPage)); });
  connect(back_, &QPushButton::clicked, pages_, &QTextBrowser::backward);
  connect(pages_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  // When a page has no title, the bare program title is used.
  connect(pages_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = CurrentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Ayuda de TransZarboWinITACA")
                                   : QStringLiteral("%1 - Ayuda de TransZarboWinITACA").arg(title));
  });
}

void HelpWindow::ShowPage(const QString& page) {
  pages_->setSource(QUrl::fromLocalFile(QDir(folder_).filePath(page)));
  // KeepOnScreen runs only when the window was not already visible, so a window the user has moved
  // is not pulled back each time another page is asked for.
  if (!isVisible()) {
    show();
    ui::KeepOnScreen(*this);
  }
  raise();
  activateWindow();
}

QString HelpWindow::CurrentPage() const {
  return QFileInfo(pages_->source().toLocalFile()).fileName();
}

QString HelpWindow::CurrentTitle() const { return pages_->documentTitle(); }
