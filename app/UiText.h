// UiText: the boundary between the core's Windows-1252 text and Qt's strings,
// and the program's fixed window texts.
#pragma once

#include <QFont>
#include <QString>
#include <string>

namespace ui {

// Caption of every plain message and error box.
inline const QString kAppTitle = QStringLiteral("DozadEravevUvadu");

// Core text to widget text; "\r\n" line breaks become "\n".
QString FromCore(const std::string& cp1252);
// Widget text to core text; characters Windows-1252 lacks become '?'.
std::string ToCore(const QString& text);

// Fonts by their design names, sized in pixels as the design's 96-dpi points
// give them (8 pt = 11 px), so that the layout is the same on every screen.
QFont DesignFont(const QString& family, int points, bool bold = false);
// Where "MS Sans Serif" or Arial are missing, the metric-compatible Liberation Sans.
void InstallFontSubstitutes();

}  // namespace ui
