// Embedding on a real X server (run under xvfb-run): ZarboWin's side is played
// by a host window of this test; the program is started inside it as ZarboWin
// starts it, and closed as a window manager would close it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

#include "app/WindowEmbedding.h"

namespace {

// Uses the xcb connection Qt itself opened for this application.
xcb_connection_t* Connection() {
  return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Lists the direct children the server reports. A failed query, such as an id that names no
// window, gives an empty list. xcb allocates the reply and it is released with free.
QList<xcb_window_t> Children(xcb_window_t window) {
  QList<xcb_window_t> children;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), window), nullptr);
  if (tree == nullptr) return children;
  const xcb_window_t* ids = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) children << ids[i];
  std::free(tree);
  return children;
}

// Returns 0 when the query fails.
xcb_window_t Parent(xcb_window_t window) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), window), nullptr);
  const xcb_window_t parent = tree ? tree->parent : 0;
  std::free(tree);
  return parent;
}

// The position is relative to the parent. On failure the rect is empty and *border is left
// untouched.
QRect Geometry(xcb_window_t window, int* border = nullptr) {
  xcb_get_geometry_reply_t* g =
      xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), window), nullptr);
  if (g == nullptr) return {};
  const QRect rect(g->x, g->y, g->width, g->height);
  if (border) *border = g->border_width;
  std::free(g);
  return rect;
}

// only_if_exists is 0, so the server creates the atom when it is missing; a failed request gives
// XCB_ATOM_NONE.
xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      Connection(), xcb_intern_atom(Connection(), 0, static_cast<uint16_t>(qstrlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// What a window manager sends when the user clicks a window's close box.
void SendDeleteWindow(xcb_window_t window) {
  // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW and a CurrentTime timestamp. With an
  // empty event mask the server delivers it to the client that owns the window, and the flush
  // sends it at once instead of leaving it buffered.
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom("WM_PROTOCOLS");
  event.data.data32[0] = Atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(Connection(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(Connection());
}

}  // namespace

class EmbeddingX11Test : public QObject {
  Q_OBJECT

 private slots:
  // Every test here talks to the X server through xcb, so on other platforms the whole case is
  // skipped.
  void initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
      QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
  }

  void programLivesInTheHostWindowAndLeavesRunStatus() {
    QWidget host;
    host.setWindowTitle(QStringLiteral("ZarboWin"));
    host.resize(800, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The program gets this id in uppercase hexadecimal as its second argument, after "importar".
    const auto hostId = static_cast<xcb_window_t>(host.winId());
    // Children that exist before the start, so the program's window can be found as the new one.
    const QList<xcb_window_t> before = Children(hostId);

    // A copy of the program, so that its Zarbowin.ini lands in a folder of the test.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("TransZarboWinITACA"));
    QVERIFY(QFile::copy(QStringLiteral(TZ_PROGRAM), program));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {QStringLiteral("importar"), QString::number(hostId, 16).toUpper()});
    QVERIFY(process.waitForStarted());

    xcb_window_t embedded = 0;
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms for up to 15 s for a new child of exactly 632x266.
    while (embedded == 0 && clock.elapsed() < 15000) {
      QTest::qWait(50);
      for (xcb_window_t child : Children(hostId))
        if (!before.contains(child) && Geometry(child).size() == QSize(632, 266)) embedded = child;
    }
    QVERIFY2(embedded != 0, "the program's window never became a child of the host");
    int border = -1;
    QCOMPARE(Geometry(embedded, &border), QRect(0, 0, 632, 266));
    QCOMPARE(border, 0);

    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(hostId)});
    // Checked only when xwininfo runs and finishes within 5 s; otherwise the xcb checks above
    // stand alone.
    if (xwininfo.waitForFinished(5000)) {
      const QString tree = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
      QVERIFY2(
          tree.contains(QStringLiteral("1 child")) || tree.contains(QStringLiteral("children")),
          qPrintable(tree));
      QVERIFY2(tree.contains(QStringLiteral("632x266+0+0")), qPrintable(tree));
    }

    // Takes the close-box path. The process must then exit with status 0 and leave an INI whose
    // exact bytes, CRLF line ends included, record Transformado=0.
    SendDeleteWindow(embedded);
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitCode(), 0);
    QFile ini(QDir(folder.path()).filePath(QStringLiteral("Zarbowin.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), QByteArray("[Transformadores]\r\nTransformado=0\r\n"));
  }

  void embeddingAsksTheServerFirst() {
    QWidget host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QWidget guest;
    guest.resize(100, 50);
    QString why;
    QVERIFY(EmbedInForeignWindow(guest, host.winId(), &why));
    guest.show();
    // Reparenting reaches the server asynchronously, so the parent is polled until it becomes the
    // host.
    QTRY_COMPARE(Parent(static_cast<xcb_window_t>(guest.winId())),
                 static_cast<xcb_window_t>(host.winId()));
    QVERIFY(guest.windowFlags() & Qt::FramelessWindowHint);

    // A window that existed and is gone: its id names nothing any more.
    auto* gone = new QWidget;
    // Asking for the native id creates the X window and the delete destroys it; the wait lets that
    // reach the server before the id is tried.
    const WId goneId = gone->winId();
    delete gone;
    QTest::qWait(50);
    QWidget orphan;
    QVERIFY(!EmbedInForeignWindow(orphan, goneId, &why));
    // On failure the reason names the id in uppercase hexadecimal, and the window flags stay as
    // they were.
    QVERIFY2(why.contains(QString::number(goneId, 16).toUpper()), qPrintable(why));
    QVERIFY(!(orphan.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!EmbedInForeignWindow(orphan, 0x1'0000'0000ull, &why));  // beyond X's 32 bits
    // A zero id is refused as well.
    QVERIFY(!EmbedInForeignWindow(orphan, 0, &why));
  }
};

QTEST_MAIN(EmbeddingX11Test)
#include "embedding_x11_test.moc"
