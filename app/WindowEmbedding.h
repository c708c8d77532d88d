// WindowEmbedding: makes a top-level widget a borderless child of a foreign
// window (ZarboWin's), placed at 0,0 of the host's client area.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

// True when the widget now lives in the host window. Otherwise `error` says why
// (no such window, or a platform that cannot embed) and the widget is untouched.
bool EmbedInForeignWindow(QWidget& widget, std::uint64_t handle, QString* error);

// True when the window system knows a window of that handle. Platforms that
// cannot ask answer true and leave the verdict to QWindow::fromWinId.
bool ForeignWindowExists(std::uint64_t handle);
