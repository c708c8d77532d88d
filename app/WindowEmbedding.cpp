/*
 * Checks that a host window handle is real, then makes the widget's native window a frameless
 * child of it at the host's origin. EmbedInForeignWindow calls ForeignWindowExists first and turns
 * each failure into a Spanish message for the caller.
 */
#include "app/WindowEmbedding.h"

#include <QGuiApplication>
#include <QWindow>

#if TZ_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#endif

bool ForeignWindowExists(std::uint64_t handle) {
  // A zero handle is never taken for a window.
  if (handle == 0) return false;
#if TZ_HAVE_XCB
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    if (handle > 0xFFFFFFFFull) return false;  // X window ids are 32 bits
    xcb_connection_t* connection = x11->connection();
    xcb_generic_error_t* failure = nullptr;
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(handle)), &failure);
    // A missing window yields a null reply or an error, and either one means false; both are then
    // freed, since free accepts null.
    const bool exists = reply != nullptr && failure == nullptr;
    std::free(reply);
    std::free(failure);
    return exists;
  }
#endif
  return true;
}

bool EmbedInForeignWindow(QWidget& widget, std::uint64_t handle, QString* error) {
  // The handle in upper-case hexadecimal, used only in the messages.
  const QString hex = QString::number(handle, 16).toUpper();
  if (!ForeignWindowExists(handle)) {
    *error = QStringLiteral(
                 "No existe la ventana %1 en la que insertar el programa; "
                 "se abre en una ventana propia.")
                 .arg(hex);
    return false;
  }
  QWindow* host = QWindow::fromWinId(static_cast<WId>(handle));
  if (host == nullptr) {
    *error = QStringLiteral(
                 "Este sistema de ventanas no permite insertar el programa en la "
                 "ventana %1; se abre en una ventana propia.")
                 .arg(hex);
    return false;
  }
  // The host QWindow goes with the widget; ZarboWin's window itself is never touched.
  QObject::connect(&widget, &QObject::destroyed, host, &QObject::deleteLater);
  widget.setWindowFlags(widget.windowFlags() | Qt::FramelessWindowHint);
  widget.winId();  // the native window must exist before it can change parent
  // Making the widget's native window a child of the host's is what embeds it.
  widget.windowHandle()->setParent(host);
  widget.move(0, 0);
  return true;
}
