// Both jobs driven through the real main window: its buttons clicked, its
// file dialog, message boxes and template dialog answered as a user would.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixtures.h"
#include "ModalScript.h"
#include "app/MainWindow.h"
#include "app/SpanishTranslations.h"
#include "app/UiText.h"

namespace fs = std::filesystem;

// Everything lives in one temporary tree: docs holds the fixture, ztemp is the work folder, and
// program holds Zarbowin.ini. Tests share the work tables; zarboWinToItacaInHostMode uses the
// tables written by itacaToZarboWin, or writes them itself when run alone.
class WindowJobsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  fs::path root_;

  fs::path Docs() const { return root_ / "docs"; }
  fs::path Work() const { return root_ / "ztemp"; }
  QString Program() const { return dir_.filePath("program"); }
  QString Document() const { return QString::fromStdString((Docs() / "centro.xml").string()); }
  QString Ini() const { return QDir(Program()).filePath("Zarbowin.ini"); }

  // A missing file reads as "(no existe)", so a check can tell "not written" apart from "written
  // empty".
  QString IniText() const {
    QFile f(Ini());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll())
                                       : QStringLiteral("(no existe)");
  }

  // An empty parameter list gives the standalone window; a job name plus a second value gives host
  // mode. The embed hook is replaced by one that returns true without touching the widget. The
  // work folder is set after construction but before show, so every job writes into ztemp.
  std::unique_ptr<MainWindow> Window(const QStringList& parameters) {
    MainWindowOptions options;
    options.parameters = parameters;
    options.programDir = Program();
    options.embed = [](QWidget&, std::uint64_t, QString*) { return true; };
    auto form = std::make_unique<MainWindow>(options);
    form->State().WorkDir = Work();
    form->show();
    return form;
  }

  static QPushButton* Button(MainWindow& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
  }

 private slots:
  // The Spanish Qt translations must load; fileDialogFolderAndLanguage expects "Cancelar" on Qt's
  // own file dialog. The failure message names the file that provides them.
  void initTestCase() {
    ui::InstallFontSubstitutes();
    QVERIFY2(ui::InstallSpanishTranslations(*qApp), "qtbase_es.qm (qt6-translations-l10n)");
    root_ = dir_.path().toStdString();
    fs::create_directories(Docs());
    fs::create_directories(Work());
    fs::create_directories(Program().toStdString());
    const std::string xml = guitest::SchoolXml();
    QFile f(Document());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml.data(), static_cast<qint64>(xml.size()));
  }

  // Each test starts with no ini, so IniText shows only what that test wrote.
  void init() { QFile::remove(Ini()); }

  // Standalone: the window stays open, the buttons are disabled, nothing is written.
  void itacaToZarboWin() {
    // The script answers the file dialog with the fixture, and sets CASTELLANO in the template
    // dialog before letting it close.
    auto form = Window({});
    ModalScript script;
    script.files.push_back(Document());
    script.templateDialog = [](TemplateDialog& dialog) {
      dialog.findChild<QComboBox*>("ComboBoxValCast")->setCurrentIndex(1);  // CASTELLANO
    };
    Button(*form, "BExportar")->click();

    QCOMPARE(script.log.first(), "file: " + Document());
    QCOMPARE(script.log[1], QStringLiteral("template: 0"));
    QCOMPARE(script.log.last(), QStringLiteral("message: Proceso finalizado"));
    QVERIFY2(script.log.filter("error:").isEmpty(), qPrintable(script.log.join('\n')));
    QCOMPARE(script.lastFileDialogTitle, QStringLiteral("Archivo XML"));
    QCOMPARE(script.lastFileDialogFilters, QStringList{"*.xml"});
    QCOMPARE(script.lastFileDialogSuffix, QStringLiteral("xml"));
    QCOMPARE(script.lastBoxTitle, QStringLiteral("DozadEravevUvadu"));
    // Nothing left out of the small school: the plain box, no report offered.
    QCOMPARE(script.lastBoxButtons, QStringList{"Aceptar"});
    // The confirmation may or may not appear; when it does, its buttons must be the Spanish ones.
    if (!script.log.filter("confirm:").isEmpty())
      QCOMPARE(script.lastConfirmButtons, (QStringList{"&Si", "&No"}));

    QVERIFY(form->isVisible());
    QVERIFY(!Button(*form, "BExportar")->isEnabled());
    QVERIFY(!Button(*form, "BImportar")->isEnabled());
    // The disabled buttons are explained.
    auto* done = form->findChild<QLabel*>("LabelTerminado");
    QVERIFY(done->isVisible());
    QCOMPARE(done->text(), QStringLiteral("Transformación terminada. Para hacer la otra, pulse "
                                          "«Salir» y vuelva a abrir el programa."));
    // The notice must be wide enough for its whole text, and it must lie entirely left of the
    // close button or entirely above it.
    QVERIFY(done->width() >= done->sizeHint().width());
    QVERIFY(done->geometry().right() < Button(*form, "BClose")->geometry().left() ||
            done->geometry().bottom() < Button(*form, "BClose")->geometry().top());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(form->State().RunStatus, 1);
    QCOMPARE(form->State().SelectedTemplate, std::string("P1"));
    // The dialog's language reached the main window and the work tables.
    QCOMPARE(form->findChild<QComboBox*>("ComboBoxValCast")->currentText(),
             QStringLiteral("CASTELLANO"));
    auto* planti = form->findChild<QListWidget*>("ListBoxPlanti");
    QCOMPARE(planti->count(), 3);
    QCOMPARE(planti->item(0)->text(), QStringLiteral(" 1 de 08:00 a 08:55"));
    // The row counts show the work tables the import wrote from the fixture.
    QCOMPARE(guitest::TableRows(Work() / "DIASHORAST.DBF").size(), size_t{21});
    QCOMPARE(guitest::TableRows(Work() / "PROFT.DBF").size(), size_t{2});
    QCOMPARE(guitest::TableRows(Work() / "AULAT.DBF").size(), size_t{2});
    QCOMPARE(
        ui::FromCore(guitest::Lookup(Work() / "ASIGNOMT.DBF", "ABREV_ITACA", "MAT1", "NOMBRE")),
        QStringLiteral("Matemáticas"));

    // Closing a standalone window writes no ini.
    form->close();
    QCOMPARE(IniText(), QStringLiteral("(no existe)"));
  }

  // Started by ZarboWin with "importar": the window closes itself and leaves 1.
  void zarboWinToItacaInHostMode() {
    // Running this test alone is supported: when the work tables are missing, an import run first
    // creates them.
    if (!fs::exists(Work() / "GRUPOST.DBF")) {  // run on its own: the import first
      auto importer = Window({});
      ModalScript script;
      script.files.push_back(Document());
      Button(*importer, "BExportar")->click();
      QCOMPARE(script.log.last(), QStringLiteral("message: Proceso finalizado"));
    }
    // Reads back the codes the import gave to each item, so the solution row refers to entries in
    // the work tables.
    const auto code = [this](const char* table, const char* key, const char* value,
                             const char* field) {
      return guitest::Lookup(Work() / table, key, value, field);
    };
    // One solution row that ties a subject, group 1A, a teacher and a room together.
    guitest::WriteSoluc(
        Work() / "SOLUC.DBF",
        {{code("ASIGNOMT.DBF", "ABREV_ITACA", "MAT1", "COD"), "X", 1, 1,
          code("GRUPOST.DBF", "CLAVE", "1A", "ABREV"), code("PROFT.DBF", "DNI", "111A", "ABREV"),
          code("AULAT.DBF", "ABREV_ITACA", "A01", "ABREV")}});
    // The old result is removed, so the checks below read only this run's output.
    fs::remove(Docs() / "ResultadoDivavacentro.xml");

    // Host mode with "importar": the first box asks for the document, the window hides itself at
    // the end, and the ini records 1 with CRLF line ends.
    auto form = Window({"importar", "1A2B"});
    ModalScript script;
    script.files.push_back(Document());
    Button(*form, "BImportar")->click();

    QCOMPARE(script.log.first(),
             QStringLiteral("message: Deberá Abrir el fichero XML de ITACA,\ndesde el cual realizó "
                            "la Importación a ZarboWin"));
    QCOMPARE(script.log[1], "file: " + Document());
    QCOMPARE(script.log[2], QStringLiteral("template: 2"));
    QCOMPARE(script.log.last(), QStringLiteral("message: Proceso finalizado"));
    QVERIFY(!form->isVisible());
    QCOMPARE(IniText(), QStringLiteral("[Transformadores]\r\nTransformado=1\r\n"));

    QFile out(QString::fromStdString((Docs() / "ResultadoDivavacentro.xml").string()));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray written = out.readAll();
    // The exported timetable must use template P1's first session for group 1A.
    QVERIFY2(written.contains("<horario_grupo plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"1\" "
                              "hora_desde=\"08:00\" hora_hasta=\"08:55\" grupo=\"1A\""),
             written.constData());
    QVERIFY(written.contains("codigo=\"46000001\""));
  }

  // Each job in host mode with the file dialog cancelled shows its own message, closes the window
  // and records -1.
  void noFileInHostModeClosesWithMinusOne_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("exportar") << "exportar"
                              << "BExportar"
                              << "message: No existe archivo";
    QTest::newRow("importar") << "importar"
                              << "BImportar"
                              << "message: No existe archivo XML o Solución.\n"
                                 "No se ha elegido ningún documento de ITACA.";
  }

  void noFileInHostModeClosesWithMinusOne() {
    QFETCH(QString, job);
    QFETCH(QString, button);
    QFETCH(QString, message);
    auto form = Window({job, "1A2B"});
    ModalScript script;
    script.files.push_back(std::nullopt);  // Cancel, no document chosen before
    Button(*form, qPrintable(button))->click();
    QCOMPARE(script.log.last(), message);
    QVERIFY(!form->isVisible());
    QCOMPARE(IniText(), QStringLiteral("[Transformadores]\r\nTransformado=-1\r\n"));
  }

  // Standalone, a file that does not exist ends the run with a message but leaves the buttons
  // enabled, the notice hidden and RunStatus at 0.
  void noFileStandaloneKeepsTheButtons() {
    auto form = Window({});
    ModalScript script;
    script.files.push_back(QString::fromStdString((Docs() / "no-existe.xml").string()));
    Button(*form, "BExportar")->click();
    QCOMPARE(script.log.last(), QStringLiteral("message: No existe archivo"));
    QVERIFY(form->isVisible());
    QVERIFY(Button(*form, "BExportar")->isEnabled());
    QVERIFY(!form->findChild<QLabel*>("LabelTerminado")->isVisible());
    QCOMPARE(form->State().RunStatus, 0);
  }

  // Qt's own file dialog speaks Spanish, starts in the home folder (never the
  // working folder), then in the last document's folder, and its names are readable.
  void fileDialogFolderAndLanguage() {
    auto form = Window({});
    ModalScript script;
    // Two answers are queued because both clicks below open the file dialog.
    script.files = {std::nullopt, std::nullopt};
    Button(*form, "BExportar")->click();
    QCOMPARE(script.lastFileDialogFolder, QDir::homePath());
    QVERIFY2(script.lastFileDialogButtons.contains(QStringLiteral("Cancelar")),
             qPrintable(script.lastFileDialogButtons.join('|')));
    QVERIFY(script.lastFileDialogNameWidth >= 300);

    // Once a document is known, the next file dialog starts in that document's folder.
    form->State().XmlFileName = Docs() / "centro.xml";
    Button(*form, "BImportar")->click();
    QCOMPARE(script.lastFileDialogFolder, QString::fromStdString(Docs().string()));
  }

  // A failing run: its message shown, the window open and usable, also in host mode.
  void failedRunKeepsTheHostWindowOpen() {
    // The work folder holds a SOLUC table but no work tables, so the import fails after the file
    // is chosen.
    const fs::path empty = root_ / "vacio";
    fs::create_directories(empty);
    guitest::WriteSoluc(empty / "SOLUC.DBF", {});
    auto form = Window({"importar", "1A2B"});
    form->State().WorkDir = empty;  // SOLUC but no work tables
    ModalScript script;
    script.files.push_back(Document());
    Button(*form, "BImportar")->click();
    QVERIFY2(!script.log.filter("error:").isEmpty(), qPrintable(script.log.join('\n')));
    QVERIFY(script.log.filter("Proceso finalizado").isEmpty());
    QVERIFY(form->isVisible());
    QVERIFY(Button(*form, "BImportar")->isEnabled());
    QVERIFY(!form->findChild<QLabel*>("LabelTerminado")->isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(form->State().RunStatus, 0);
    // A failed run in host mode writes no ini while the window is open.
    QCOMPARE(IniText(), QStringLiteral("(no existe)"));
    form->close();
    // The ini is written only when the window closes, and after a failure it records 0.
    QCOMPARE(IniText(), QStringLiteral("[Transformadores]\r\nTransformado=0\r\n"));
  }
};

QTEST_MAIN(WindowJobsTest)
#include "window_jobs_test.moc"
