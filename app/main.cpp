// TransZarboWinITACA: carries a school's data between ITACA and ZarboWin.
//
//   TransZarboWinITACA                    standalone, both jobs
//   TransZarboWinITACA importar|exportar HANDLE
//                                         started by ZarboWin: inside its window
//                                         HANDLE (hexadecimal), one job, and the
//                                         outcome left in Zarbowin.ini on close
#include <QApplication>

#include "app/MainWindow.h"
#include "app/SpanishTranslations.h"
#include "app/UiText.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(ui::kAppTitle);
  ui::InstallFontSubstitutes();
  ui::InstallSpanishTranslations(app);

  QStringList parameters = QApplication::arguments();
  parameters.removeFirst();

  MainWindowOptions options;
  options.parameters = parameters;
  MainWindow window(options);
  QObject::connect(&window, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
  window.show();
  return app.exec();
}
