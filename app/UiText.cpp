/*
 * Converts text between the core's Windows-1252 strings and QString by way of UTF-8, and sets up
 * the design fonts at fixed pixel sizes, with substitutes for families that are missing.
 */
#include "app/UiText.h"

#include <QFontDatabase>
#include <QStringList>

#include "text/CodePage.h"

namespace ui {

QString FromCore(const std::string& cp1252) {
  QString text = QString::fromUtf8(tz::Cp1252ToUtf8(cp1252));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

std::string ToCore(const QString& text) { return tz::Utf8ToCp1252(text.toUtf8().toStdString()); }

QFont DesignFont(const QString& family, int points, bool bold) {
  QFont font(family);
  // Points become 96-dpi pixels rounded to the nearest: 8 pt gives 804/72 = 11 and 12 pt gives
  // 1188/72 = 16.
  font.setPixelSize((points * 96 + 36) / 72);
  font.setBold(bold);
  return font;
}

void InstallFontSubstitutes() {
  const QStringList families = QFontDatabase::families();
  for (const QString& design : {QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")}) {
    if (!families.contains(design, Qt::CaseInsensitive))
      QFont::insertSubstitution(design, QStringLiteral("Liberation Sans"));
  }
}

}  // namespace ui
