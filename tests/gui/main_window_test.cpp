// The main window without running a job: what the user sees, the command line,
// the settings file at close, the help.
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ModalScript.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/UiText.h"

namespace {

// Records whether the embed callback ran and the handle it received; Options resets it for each
// window.
struct EmbedCall {
  bool called = false;
  std::uint64_t handle = 0;
};

// A file that cannot be opened reads as "(no existe)", so tests compare a missing file as an
// ordinary string. Latin-1 keeps every byte as one character.
QString ReadAll(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(no existe)");
  return QString::fromLatin1(f.readAll());
}

}  // namespace

// programDir_ is one temporary folder shared by every test; the settings file lives there and init
// removes it before each test function.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir programDir_;
  EmbedCall embed_;

  // Resets embed_ so each window starts with an empty record. When embedSucceeds is false, the
  // callback fills why with "No existe la ventana" and returns false, which is the text the
  // failed-embedding test expects after "error: ".
  MainWindowOptions Options(const QStringList& parameters, bool embedSucceeds = true) {
    embed_ = {};
    MainWindowOptions options;
    options.parameters = parameters;
    options.programDir = programDir_.path();
    options.embed = [this, embedSucceeds](QWidget&, std::uint64_t handle, QString* why) {
      embed_ = {true, handle};
      if (!embedSucceeds) *why = QStringLiteral("No existe la ventana");
      return embedSucceeds;
    };
    return options;
  }

  QString IniFile() const { return QDir(programDir_.path()).filePath("Zarbowin.ini"); }

 private slots:
  void initTestCase() { ui::InstallFontSubstitutes(); }
  // Removes the settings file so the close tests start without one. A folder of that name is not
  // removed here.
  void init() { QFile::remove(IniFile()); }

  // The window has a fixed size (minimum equals maximum, 632x266), no minimize or maximize
  // buttons, and a frame.
  void designedLayout() {
    MainWindow form(Options({}));
    QCOMPARE(form.windowTitle(),
             QStringLiteral("Exportar e importar datos entre ZarboWin e ITACA"));
    QCOMPARE(form.size(), QSize(632, 266));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.pos(), QPoint(194, 167));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::FramelessWindowHint));

    struct Expected {
      const char* name;
      QRect geometry;
      QString parent;
    };
    const Expected widgets[] = {
        {"Draw3D2", {0, 0, 315, 169}, "MForm"},
        {"Draw3D3", {316, 0, 317, 169}, "MForm"},
        {"Draw3D1", {0, 168, 633, 97}, "MForm"},
        {"ComboBoxValCast", {168, 68, 133, 21}, "Draw3D2"},
        {"BExportar", {96, 120, 89, 25}, "Draw3D2"},
        {"BImportar", {96, 120, 89, 25}, "Draw3D3"},
        {"Button1", {48, 40, 75, 25}, "Draw3D1"},
        {"BClose", {256, 32, 89, 25}, "Draw3D1"},
    };
    // Each widget is looked up by object name; its geometry is checked relative to its parent, and
    // the parent's name is checked too.
    for (const Expected& e : widgets) {
      auto* w = form.findChild<QWidget*>(QString::fromLatin1(e.name));
      QVERIFY2(w != nullptr, e.name);
      QCOMPARE(w->geometry(), e.geometry);
      QCOMPARE(w->parentWidget()->objectName(), e.parent);
    }
    auto* list = form.findChild<QListWidget*>("ListBoxPlanti");
    QVERIFY(list);
    QCOMPARE(list->pos(), QPoint(576, 4));
    // The template list exists but stays hidden.
    QVERIFY(list->isHidden());

    auto* combo = form.findChild<QComboBox*>("ComboBoxValCast");
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("VALENCIÁ"));
    QCOMPARE(combo->itemText(1), QStringLiteral("CASTELLANO"));
    QCOMPARE(combo->currentText(), QStringLiteral("VALENCIÁ"));

    for (const char* name : {"BExportar", "BImportar"}) {
      auto* b = form.findChild<QPushButton*>(name);
      QCOMPARE(b->text(), QStringLiteral("Aceptar"));
      QVERIFY(!b->icon().isNull());
      QVERIFY(b->isEnabled());
    }
    QCOMPARE(form.findChild<QPushButton*>("Button1")->text(), QStringLiteral("F1 Ayuda"));
    QCOMPARE(form.findChild<QPushButton*>("BClose")->text(), QStringLiteral("&Salir"));

    // Every text is shown whole, inside its panel.
    const std::pair<const char*, QString> labels[] = {
        {"LabelItacaZarbo", "Transformar datos desde ITACA hacia ZarboWin "},
        {"LabelRecoger", "Recoger Textos en:"},
        {"LabelZarboItaca", "Transformar datos desde ZarboWin hacia ITACA"},
        {"LabelVersion", "TransZarboWinITACA para ZR21 V-1.1"},
    };
    // Shown before the labels are checked because isVisible is false for widgets of a hidden
    // window.
    form.show();
    for (const auto& [name, text] : labels) {
      auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
      QVERIFY2(label, name);
      QCOMPARE(label->text(), text);
      QVERIFY2(label->isVisible(), name);
      QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), name);
      // A wrapped label needs the height heightForWidth gives at its current width; an unwrapped
      // one needs its sizeHint. A label that is too small in either dimension fails.
      const QSize needed = label->wordWrap()
                               ? QSize(label->width(), label->heightForWidth(label->width()))
                               : label->sizeHint();
      QVERIFY2(label->width() >= needed.width() && label->height() >= needed.height(), name);
    }

    QCOMPARE(form.property("HelpContext").toInt(), 1);
    QCOMPARE(combo->property("HelpContext").toInt(), 1);
    QCOMPARE(form.findChild<QWidget*>("BClose")->property("HelpContext").toInt(), 3);
    // Without command-line parameters the window is not in host mode and nothing has run
    // (RunStatus 0).
    QVERIFY(!form.State().HostMode);
    QCOMPARE(form.State().RunStatus, 0);
  }

  // TextLanguage follows the combo box on an index change, on setEditText and on each typed key.
  void languageBoxFeedsTheState() {
    MainWindow form(Options({}));
    auto* combo = form.findChild<QComboBox*>("ComboBoxValCast");
    combo->setCurrentIndex(1);
    QCOMPARE(form.State().TextLanguage, std::string("CASTELLANO"));
    combo->setEditText(QStringLiteral("VALENCIÁ"));
    // The accented Á is stored as the single byte 0xC1, as in Latin-1, not as UTF-8.
    QCOMPARE(form.State().TextLanguage, std::string("VALENCI\xC1"));
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Otro"));
    QCOMPARE(form.State().TextLanguage, std::string("Otro"));
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("hostMode");
    QTest::addColumn<bool>("embedCalled");
    QTest::addColumn<bool>("leftShown");
    QTest::addColumn<bool>("rightShown");
    QTest::addColumn<QRect>("leftGeometry");
    QTest::addColumn<QRect>("rightGeometry");
    QTest::addColumn<QString>("message");

    // all is the whole window: when one panel is hidden, the other takes the full 632x266.
    const QRect left(0, 0, 315, 169), right(316, 0, 317, 169), all(0, 0, 632, 266);
    QTest::newRow("none") << QStringList{} << false << false << true << true << left << right << "";
    // The job word is matched without regard to case and the handle is read as hexadecimal, so
    // "1A2B" and "1a2b" both give 0x1A2B.
    QTest::newRow("importar") << QStringList{"importar", "1A2B"} << true << true << false << true
                              << left << all << "";
    QTest::newRow("IMPORTAR lower-case handle")
        << QStringList{"IMPORTAR", "1a2b"} << true << true << false << true << left << all << "";
    QTest::newRow("exportar") << QStringList{"Exportar", "1A2B"} << true << true << true << false
                              << all << right << "";
    // An unknown job word still means host mode and embedding, but both panels stay shown.
    QTest::newRow("otro") << QStringList{"otro", "1A2B"} << true << true << true << true << left
                          << right << "";
    // Anything other than exactly two parameters leaves the window standalone and skips embedding.
    QTest::newRow("one parameter")
        << QStringList{"importar"} << false << false << true << true << left << right << "";
    QTest::newRow("three parameters") << QStringList{"importar", "1A2B", "x"} << false << false
                                      << true << true << left << right << "";
    // An unreadable handle keeps host mode but skips embedding. The error quotes the handle with a
    // '$' prefix, so an empty handle shows as '$'.
    QTest::newRow("handle not hexadecimal")
        << QStringList{"importar", "XYZ"} << true << false << false << true << left << all
        << "error: '$XYZ' no es un valor entero válido";
    QTest::newRow("empty handle") << QStringList{"exportar", ""} << true << false << true << false
                                  << all << right << "error: '$' no es un valor entero válido";
    QTest::newRow("handle wider than 32 bits")
        << QStringList{"importar", "FFFFFFFFFF"} << true << false << false << true << left << all
        << "error: '$FFFFFFFFFF' no es un valor entero válido";
    // 100000000 hexadecimal is 4294967296, one past the 32-bit range, so it is rejected like
    // FFFFFFFFFF.
    QTest::newRow("handle of nine digits")
        << QStringList{"exportar", "100000000"} << true << false << true << false << all << right
        << "error: '$100000000' no es un valor entero válido";
    // "ÍMPORTAR" does not match the job word, so it behaves like "otro".
    QTest::newRow("accented job word is no job word")
        << QStringList{"ÍMPORTAR", "1A2B"} << true << true << true << true << left << right << "";
  }

  void commandLine() {
    QFETCH(QStringList, parameters);
    QFETCH(bool, hostMode);
    QFETCH(bool, embedCalled);
    QFETCH(bool, leftShown);
    QFETCH(bool, rightShown);
    QFETCH(QRect, leftGeometry);
    QFETCH(QRect, rightGeometry);
    QFETCH(QString, message);

    ModalScript script;
    MainWindow form(Options(parameters));
    form.show();
    // The script's log joined with '|' must equal the row's message, which is empty when no box
    // appeared.
    QCOMPARE(script.log.join('|'), message);
    if (!message.isEmpty()) {
      QCOMPARE(script.lastBoxTitle, QStringLiteral("DozadEravevUvadu"));
      QCOMPARE(script.lastBoxButtons, QStringList{"Aceptar"});
    }
    QCOMPARE(form.State().HostMode, hostMode);
    QCOMPARE(embed_.called, embedCalled);
    // Every row that embeds passes 1A2B or 1a2b, so the handle is always 0x1A2B there.
    if (embedCalled) QCOMPARE(embed_.handle, std::uint64_t{0x1A2B});
    QCOMPARE(form.Embedded(), embedCalled);
    auto* d2 = form.findChild<QWidget*>("Draw3D2");
    auto* d3 = form.findChild<QWidget*>("Draw3D3");
    auto* d1 = form.findChild<QWidget*>("Draw3D1");
    QCOMPARE(d2->isVisible(), leftShown);
    QCOMPARE(d3->isVisible(), rightShown);
    if (leftShown) QCOMPARE(d2->geometry(), leftGeometry);
    if (rightShown) QCOMPARE(d3->geometry(), rightGeometry);
    // The bottom panel stays visible over a panel that fills the window.
    QVERIFY(d1->isVisible());
    // Point (500, 180) is inside both Draw3D1 (y 168 to 265) and a right panel filling the whole
    // window; childAt returns Draw3D1 only if the bottom panel is on top.
    QCOMPARE(form.childAt(500, 180), form.findChild<QWidget*>("Draw3D1"));
  }

  // As on Windows, Enter (either key) presses the focused button.
  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Four buttons times two keys gives eight rows.
    for (const char* name : {"BExportar", "BImportar", "Button1", "BClose"}) {
      QTest::addRow("%s Return", name) << name << int(Qt::Key_Return);
      QTest::addRow("%s Enter", name) << name << int(Qt::Key_Enter);
    }
  }

  void enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    ModalScript script;  // cancels the file dialog, answers the boxes
    MainWindow form(Options({}));
    form.show();
    auto* target = form.findChild<QPushButton*>(button);
    // The spy counts clicks; exactly one is expected per key press.
    QSignalSpy clicked(target, &QPushButton::clicked);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicked.count(), 1);
  }

  void failedEmbeddingIsReportedAndTheWindowStaysStandalone() {
    ModalScript script;
    // Embedding fails: the reason is logged as an error, but host mode stays set because the
    // parameters were valid.
    MainWindow form(Options({"importar", "FFFF"}, false));
    QCOMPARE(script.log, QStringList{"error: No existe la ventana"});
    QVERIFY(!form.Embedded());
    QVERIFY(form.State().HostMode);
  }

  // In host mode, closing writes "Transformado=" followed by RunStatus, with CRLF line ends. A bad
  // handle still counts as host mode. Standalone windows write nothing, so the file stays missing.
  void closeWritesRunStatusInHostModeOnly_data() {
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<int>("runStatus");
    QTest::addColumn<QString>("written");
    QTest::newRow("host, nothing done")
        << QStringList{"importar", "1A2B"} << 0 << "[Transformadores]\r\nTransformado=0\r\n";
    QTest::newRow("host, no file")
        << QStringList{"exportar", "1A2B"} << -1 << "[Transformadores]\r\nTransformado=-1\r\n";
    QTest::newRow("host with a bad handle")
        << QStringList{"importar", "zz"} << 1 << "[Transformadores]\r\nTransformado=1\r\n";
    QTest::newRow("standalone") << QStringList{} << 1 << "(no existe)";
    QTest::newRow("single parameter") << QStringList{"importar"} << 0 << "(no existe)";
  }

  void closeWritesRunStatusInHostModeOnly() {
    QFETCH(QStringList, parameters);
    QFETCH(int, runStatus);
    QFETCH(QString, written);
    ModalScript script;
    MainWindow form(Options(parameters));
    form.show();
    // RunStatus is set directly to stand for a job's outcome before closing.
    form.State().RunStatus = runStatus;
    form.findChild<QPushButton*>("BClose")->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadAll(IniFile()), written);
  }

  // The existing section header is lower case but is still matched. Only Transformado changes (1
  // to 0, since nothing ran), and the other keys and the LF line ends are kept.
  void closeKeepsTheRestOfZarboWinsSettings() {
    {
      QFile f(IniFile());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[Rutas]\nDatos=C:\\ZTEMP\n[transformadores]\nTransformado=1\nOtro=2\n");
    }
    MainWindow form(Options({"importar", "1A2B"}));
    form.show();
    form.close();
    QCOMPARE(
        ReadAll(IniFile()),
        QStringLiteral("[Rutas]\nDatos=C:\\ZTEMP\n[transformadores]\nTransformado=0\nOtro=2\n"));
  }

  // ZarboWin must learn when the outcome could not be left for it.
  void closeSaysWhenTheSettingsFileCannotBeWritten() {
    // A folder named like the settings file makes writing it fail.
    QVERIFY(QDir(programDir_.path()).mkdir("Zarbowin.ini"));
    ModalScript script;
    {
      // The window is in its own scope so it is destroyed before the folder is removed.
      MainWindow form(Options({"importar", "1A2B"}));
      form.show();
      form.close();
    }
    // Removed before checking so later tests do not find a folder, which init's QFile::remove
    // would leave behind.
    QVERIFY(QDir(programDir_.path()).rmdir("Zarbowin.ini"));
    QCOMPARE(
        script.log,
        QStringList{"error: No se ha podido guardar el resultado en " +
                    QDir::toNativeSeparators(IniFile()) +
                    ": es una carpeta.\nZarboWin no sabrá cómo ha terminado la transformación."});
    QCOMPARE(script.lastBoxTitle, QStringLiteral("DozadEravevUvadu"));
  }

  // "F1 Ayuda" shows the contents; F1 the topic of the focused control's context.
  void helpOpensTheContentsAndTheFocusedControlsTopic() {
    ModalScript script;
    MainWindowOptions options = Options({});
    options.helpDir = QStringLiteral(TZ_HELP_DIR);
    MainWindow form(options);
    form.show();
    // The window must be active for key presses to reach the focused control.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    form.findChild<QPushButton*>("Button1")->click();
    QVERIFY(form.Help() && form.Help()->isVisible());
    QCOMPARE(form.Help()->CurrentPage(), QStringLiteral("index.html"));
    QCOMPARE(form.Help()->CurrentTitle(), QStringLiteral("Ayuda de TransZarboWinITACA"));

    struct Case {
      const char* control;
      const char* page;
      const char* title;
    };
    const Case cases[] = {
        {"BClose", "paneles-y-botones.html", "Paneles y botones"},
        {"BExportar", "paneles-y-botones.html", "Paneles y botones"},
        {"ComboBoxValCast", "ventana-principal.html", "La ventana principal"},
        {"Button1", "ventana-principal.html", "La ventana principal"},
    };
    for (const Case& c : cases) {
      // The form is made active again each round so focus and F1 reach it rather than the help
      // window opened earlier.
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      auto* control = form.findChild<QWidget*>(QString::fromLatin1(c.control));
      control->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
      QCOMPARE(form.Help()->CurrentPage(), QString::fromLatin1(c.page));
      QCOMPARE(form.Help()->CurrentTitle(), QString::fromLatin1(c.title));
    }
    // No error box appeared along the way.
    QVERIFY(script.log.isEmpty());
  }

  // Where the help pages are found from the program's folder: installed, in the
  // build tree, or in a Windows-style folder beside the program.
  void helpFolderBesideTheProgram_data() {
    QTest::addColumn<QString>("helpFolder");
    QTest::newRow("installed") << "usr/share/transzarbowinitaca/ayuda";
    QTest::newRow("build tree") << "usr/help/html";
    QTest::newRow("beside the program") << "usr/bin/ayuda";
  }

  void helpFolderBesideTheProgram() {
    QFETCH(QString, helpFolder);
    QTemporaryDir root;
    const QDir dir(root.path());
    // An empty index.html is all that marks the folder as holding help pages.
    QVERIFY(dir.mkpath("usr/bin") && dir.mkpath(helpFolder));
    QFile index(dir.filePath(helpFolder + "/index.html"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.close();
    // An empty or nonexistent explicit folder falls back to searching from the program's folder;
    // from opt/bin, no layout matches and the result is an empty string.
    QCOMPARE(ui::FindHelpFolder({}, dir.filePath("usr/bin")), dir.filePath(helpFolder));
    QCOMPARE(ui::FindHelpFolder(dir.filePath("nada"), dir.filePath("usr/bin")),
             dir.filePath(helpFolder));
    QCOMPARE(ui::FindHelpFolder({}, dir.filePath("opt/bin")), QString());
  }

  // programDir_ holds no help folder, so both the button and F1 give an error each (two log
  // entries). Each entry lists where it looked, including the program folder's "ayuda", and no
  // help window is created.
  void missingHelpIsSaid() {
    ModalScript script;
    MainWindow form(Options({}));  // nothing beside the program
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.findChild<QPushButton*>("Button1")->click();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.findChild<QWidget*>("BClose")->setFocus();
    QTest::keyClick(form.findChild<QWidget*>("BClose"), Qt::Key_F1);
    QCOMPARE(script.log.size(), 2);
    for (const QString& entry : script.log) {
      QVERIFY2(entry.startsWith(QStringLiteral("error: No se encuentra la ayuda del programa.\n"
                                               "Se ha buscado en:\n")),
               qPrintable(entry));
      QVERIFY(entry.contains(QDir::cleanPath(programDir_.path() + "/ayuda")));
    }
    QCOMPARE(form.Help(), nullptr);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
