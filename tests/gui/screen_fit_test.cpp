// Standalone windows stay whole on small screens. Runs under Xvfb with the
// screen given by ctest (800x600, 1366x768 at 125 %, a large one): the designed
// position holds where the window fits, otherwise it comes inside the
// available area.
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixtures.h"
#include "app/MainWindow.h"
#include "app/ScreenFit.h"
#include "app/TemplateDialog.h"
#include "app/UiText.h"

class ScreenFitTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  // Fails unless the whole frame, decorations included, lies inside the screen's available area;
  // the designed corner is required only when a frame of that size placed there would fit. For
  // example, with the dialog designed at 444,334 on an 800x600 screen, a frame taller than 266
  // pixels cannot fit, so only containment is checked.
  static void CheckPlaced(QWidget& window, QPoint designed) {
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);  // the second check, once the frame is known
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // The rectangle fits when intersecting it with the available area leaves it unchanged, that
    // is, when no part of it lies outside.
    const bool fits =
        QRect(designed, frame.size()).intersected(available) == QRect(designed, frame.size());
    qInfo("screen %dx%d, window %dx%d at %d,%d", available.width(), available.height(),
          frame.width(), frame.height(), frame.x(), frame.y());
    QVERIFY(available.contains(frame));
    if (fits) QCOMPARE(frame.topLeft(), designed);
  }

 private slots:
  void initTestCase() { ui::InstallFontSubstitutes(); }

  // Expected corners move the frame back by its overflow. "too far right": 194+640=834 passes 800,
  // so x becomes 800-640=160. "too low": 334+299=633 passes 600 and 444+378=822 passes 800, giving
  // 422,301. A frame larger than the area goes to the area's top-left corner. On the second
  // screen, 1900+300=2200 passes 800+1280=2080, giving 1780.
  void keepInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("corner");
    const QRect screen(0, 0, 800, 600);
    QTest::newRow("fits") << QRect(194, 167, 500, 300) << screen << QPoint(194, 167);
    QTest::newRow("too far right") << QRect(194, 167, 640, 290) << screen << QPoint(160, 167);
    QTest::newRow("too low") << QRect(444, 334, 378, 299) << screen << QPoint(422, 301);
    QTest::newRow("larger than the screen") << QRect(50, 50, 900, 700) << screen << QPoint(0, 0);
    QTest::newRow("task bar on the left")
        << QRect(10, 10, 300, 200) << QRect(48, 0, 752, 600) << QPoint(48, 10);
    QTest::newRow("second screen")
        << QRect(1900, 100, 300, 200) << QRect(800, 0, 1280, 1024) << QPoint(1780, 100);
  }

  void keepInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, corner);
    QCOMPARE(ui::KeepInside(frame, available), corner);
  }

  // The main window is designed at 194,167, and dir_ serves as its program folder.
  void mainWindow() {
    MainWindowOptions options;
    options.programDir = dir_.path();
    MainWindow form(options);
    form.show();
    CheckPlaced(form, QPoint(194, 167));
  }

  // The fixture document is written to disk first, so the dialog has templates to load and reaches
  // its activated state before the placement check.
  void templateDialog() {
    const std::string xml = guitest::SchoolXml();
    QFile f(dir_.filePath("centro.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml.data(), static_cast<qint64>(xml.size()));
    f.close();
    tz::MainState state;
    state.XmlFileName = dir_.filePath("centro.xml").toStdString();
    state.WorkDir = dir_.path().toStdString();
    tz::XmlDocument doc;
    doc.Load(state.XmlFileName);
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state, doc);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    CheckPlaced(dialog, QPoint(444, 334));
  }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
