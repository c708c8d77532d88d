// Renders the program's windows to PNG files for the documentation:
//   gui_screenshots OUTPUT_DIR [DOCUMENT.xml]
// Without a document, the small school of the window tests is used.
// scripts/screenshots.sh runs it under Xvfb.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

#include "GuiFixtures.h"
#include "ModalScript.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/ReportWindow.h"
#include "app/UiText.h"
#include "app/TemplateDialog.h"

namespace {

// Shows the widget and waits 200 ms so it is laid out and painted before the grab. It then writes
// the picture as a PNG and prints "escrito" or "FALLO" with the path, so a run under Xvfb leaves a
// line per picture. It returns whether the save succeeded.
bool Save(QWidget& widget, const QString& file) {
  widget.show();
  QTest::qWait(200);
  const bool saved = widget.grab().save(file);
  std::printf("%s %s\n", saved ? "escrito" : "FALLO", qPrintable(file));
  return saved;
}

// Builds a main window with the given command-line parameters and a program folder in the
// temporary directory, then saves it. An empty list gives the standalone window.
bool SaveMainWindow(const QStringList& parameters, const QString& file) {
  MainWindowOptions options;
  options.parameters = parameters;
  options.programDir = QDir::tempPath();
  // The look inside ZarboWin's window, without a ZarboWin to live in.
  options.embed = [](QWidget& w, std::uint64_t, QString*) {
    w.setWindowFlags(w.windowFlags() | Qt::FramelessWindowHint);
    return true;
  };
  MainWindow form(options);
  return Save(form, file);
}

// After a finished ITACA -> ZarboWin run: the buttons disabled and the line saying so.
bool SaveFinishedWindow(const tz::MainState& state, const QString& file) {
  MainWindowOptions options;
  options.programDir = QDir::tempPath();
  MainWindow form(options);
  // The work folder lives until this function returns, which covers the whole run and the grab.
  QTemporaryDir work;
  form.State().WorkDir = work.path().toStdString();
  form.show();
  ModalScript script;
  // The document path is the file the script hands to the run started by "BExportar".
  script.files.push_back(QFile::decodeName(state.XmlFileName.c_str()));
  form.findChild<QPushButton*>(QStringLiteral("BExportar"))->click();
  // Only a RunStatus of 1 counts as a finished run; any other value prints the script's log to
  // stderr and returns false without a picture.
  if (form.State().RunStatus != 1) {
    std::fprintf(stderr, "%s\n", qPrintable(script.log.join('\n')));
    return false;
  }
  return Save(form, file);
}

// The report window after a run of `state`'s document, its first group opened.
// The document and the work folder go where a school might keep them, so that
// the picture shows no build folders.
bool SaveReportWindow(const tz::MainState& state, const QString& file) {
  // The folder is cleared first because QFile::copy fails when the destination already exists, so
  // leftovers from an earlier run would stop the copy.
  QDir home(QDir(QDir::tempPath()).filePath(QStringLiteral("jefatura")));
  home.removeRecursively();
  const QString document = home.filePath(QStringLiteral("horarios/centro.xml"));
  const QString work = home.filePath(QStringLiteral("ZTEMP"));
  // A failed mkpath or copy returns false before any window is built.
  if (!QDir().mkpath(home.filePath(QStringLiteral("horarios"))) || !QDir().mkpath(work) ||
      !QFile::copy(QFile::decodeName(state.XmlFileName.c_str()), document))
    return false;
  MainWindowOptions options;
  options.programDir = QDir::tempPath();
  MainWindow form(options);
  form.State().WorkDir = work.toStdString();
  form.show();
  ModalScript script;
  script.files.push_back(document);
  script.confirmations = {false, true};  // as the batch tool answers
  script.openReport = true;
  bool saved = false;
  // Runs while the report window is open: it expands the first child of the first top-level item,
  // if there is one, and saves. If this is never called, saved stays false and the log goes to
  // stderr.
  script.reportWindow = [&](ReportWindow& report) {
    auto* tree = report.findChild<QTreeWidget*>(QStringLiteral("ReportGroups"));
    if (QTreeWidgetItem* heading = tree->topLevelItem(0); heading && heading->childCount() > 0)
      heading->child(0)->setExpanded(true);
    saved = Save(report, file);
  };
  form.findChild<QPushButton*>(QStringLiteral("BExportar"))->click();
  if (!saved) std::fprintf(stderr, "%s\n", qPrintable(script.log.join('\n')));
  // Removed again so the copied document and work files do not stay in the temporary directory.
  home.removeRecursively();
  return saved;
}

// Returns false when the document cannot be loaded (tz::Error) or the dialog is not Activated
// within 5000 ms. firstCode, when given, receives the first template code only if there is at
// least one.
bool SaveTemplateDialog(tz::TemplateDialogMode mode, const tz::MainState& state,
                        const QString& file, std::string* firstCode = nullptr) {
  tz::XmlDocument doc;
  try {
    doc.Load(state.XmlFileName);
  } catch (const tz::Error&) {
    return false;
  }
  TemplateDialog dialog(mode, state, doc);
  dialog.show();
  if (!QTest::qWaitFor([&] { return dialog.Activated(); }, 5000)) return false;
  if (firstCode && !dialog.Model().TemplateCodes().empty())
    *firstCode = dialog.Model().TemplateCodes().front();
  return Save(dialog, file);
}

bool SaveHelpWindow(const QString& page, const QString& file) {
  // TZ_HELP_DIR is a build-time macro naming the help pages folder.
  HelpWindow help(QStringLiteral(TZ_HELP_DIR));
  help.ShowPage(page);
  return Save(help, file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::InstallFontSubstitutes();
  const QStringList args = QApplication::arguments();
  // Exit code 2 means missing arguments; 1 means a picture or the default document failed.
  if (args.size() < 2) {
    std::fprintf(stderr, "uso: gui_screenshots CARPETA [DOCUMENTO.xml]\n");
    return 2;
  }
  const QDir out(args[1]);
  QDir().mkpath(out.path());
  // Lives for the whole of main, so the written document and work files remain for every picture.
  QTemporaryDir work;

  tz::MainState state;
  state.WorkDir = work.path().toStdString();
  if (args.size() > 2) {
    state.XmlFileName = QFile::encodeName(args[2]).toStdString();
  } else {
    // Without a document argument, the fixture's school XML is written to centro.xml in the work
    // folder; failing to open it for writing ends the run with 1.
    const std::string xml = guitest::SchoolXml();
    QFile f(QDir(work.path()).filePath("centro.xml"));
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(xml.data(), static_cast<qint64>(xml.size()));
    f.close();
    state.XmlFileName = QFile::encodeName(f.fileName()).toStdString();
  }

  // ok is combined with &= so every picture is still attempted after one fails, and the exit code
  // reflects all of them.
  bool ok = SaveMainWindow({}, out.filePath("ventana-principal.png"));
  ok &= SaveMainWindow({"importar", "1"}, out.filePath("ventana-importar.png"));
  ok &= SaveMainWindow({"exportar", "1"}, out.filePath("ventana-exportar.png"));
  std::string firstCode;
  // This dialog must come first: its first template code is what WriteDiasHoras writes into the
  // work folder before the ZarboWin-to-ITACA dialog opens.
  ok &= SaveTemplateDialog(tz::TemplateDialogMode::ItacaToZarbo, state,
                           out.filePath("plantillas-itaca-a-zarbowin.png"), &firstCode);
  guitest::WriteDiasHoras(state.WorkDir, firstCode);
  ok &= SaveTemplateDialog(tz::TemplateDialogMode::ZarboToItaca, state,
                           out.filePath("plantillas-zarbowin-a-itaca.png"));
  // The finished window and the report both run the same document held in state.
  ok &= SaveFinishedWindow(state, out.filePath("ventana-terminada.png"));
  ok &= SaveReportWindow(state, out.filePath("informe.png"));
  ok &= SaveHelpWindow(QStringLiteral("itaca-a-zarbowin.html"), out.filePath("ayuda.png"));
  return ok ? 0 : 1;
}
