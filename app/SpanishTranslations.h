// SpanishTranslations: Qt's own dialog texts (file dialog, context menus,
// standard buttons) in Spanish, from the translations Qt ships (on Debian the
// package qt6-translations-l10n; on Windows the translations/ folder beside
// the program).
#pragma once

class QCoreApplication;

namespace ui {

// Installs the Spanish translation of Qt's base texts into `app`, which owns
// it. False when no translation file was found; the texts then stay English.
bool InstallSpanishTranslations(QCoreApplication& app);

}  // namespace ui
