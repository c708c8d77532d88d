/*
 * Loads Qt's Spanish base translation from the first folder that has it, trying Qt's own
 * translation path before the folder beside the program.
 */
#include "app/SpanishTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool InstallSpanishTranslations(QCoreApplication& app) {
  const QStringList folders = {
      QLibraryInfo::path(QLibraryInfo::TranslationsPath),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
  };
  for (const QString& folder : folders) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_es"), folder)) {
      QCoreApplication::installTranslator(translator);
      return true;
    }
    // A translator that failed to load is deleted rather than left owned by the application.
    delete translator;
  }
  return false;
}

}  // namespace ui
