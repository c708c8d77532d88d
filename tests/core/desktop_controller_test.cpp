// The desktop windows' shared part, driven through a scripted window: the
// start from ZarboWin's command line, what a job leaves for the window, and
// the host-mode close that leaves the outcome in Zarbowin.ini.
#include "desktop/DesktopController.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/PathText.h"
#include "support/TestSupport.h"
#include "text/Cp1252Literal.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScriptedUi;
using test::TempDir;
using test::WriteFile;

// A template, a teacher and a group: enough for a finished run, whose
// template dialog answers unattended.
const std::string kSchool =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<centro><plantillas_horario>"
    "<plantilla_horario codigo=\"P1\" descripcion_val=\"Matí\" descripcion_cas=\"Mañana\" "
    "turno=\"M\"/></plantillas_horario><sesiones_horario>"
    "<sesion_horario plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"1\" "
    "hora_desde=\"08:00\" hora_hasta=\"08:55\"/></sesiones_horario><docentes>"
    "<docente apellido1=\"García\" apellido2=\"López\" nombre=\"Ana\" fecha_ingreso=\"\" "
    "documento=\"111A\" ensenanza=\"3\"/></docentes><grupos>"
    "<grupo codigo=\"1ESOA\" nombre=\"1r A\" turno=\"M\" ensenanza=\"3\" tutor_ppal=\"111A\" "
    "tutor_sec=\"\"/></grupos></centro>"_cp1252;

// Closes every message about settings that could not be saved. It starts with CRLF so it begins a
// line of its own.
const std::string kLostOutcome =
    "\r\nZarboWin no sabrá cómo ha terminado la transformación."_cp1252;

// The window and its folders: the program's (Zarbowin.ini), the work tables', the documents'.
struct Desk {
  // Members are built in declaration order, so program and window exist before controller is built
  // from them.
  TempDir program, work, docs;
  ScriptedUi window;
  DesktopController controller{window, program.path()};

  // WorkDir is set after Start, so later jobs use this temporary work folder whatever Start put
  // there.
  explicit Desk(const std::vector<std::string>& parameters) {
    controller.Start(parameters);
    controller.State().WorkDir = work.path();
  }
  fs::path Ini() const { return program / "Zarbowin.ini"; }
  // "(no existe)" lets an absent Zarbowin.ini be compared as text, like a written one.
  std::string IniText() const { return fs::exists(Ini()) ? ReadFile(Ini()) : "(no existe)"; }
};

// Two parameters with a valid hex handle: host mode, as the start table shows for "importar".
const std::vector<std::string> kHost = {"importar", "1A2B"};

// The table below shows the rules. Host mode needs exactly two parameters. The word is read
// without regard to case: "importar" shows ZarboToItacaOnly, "exportar" ItacaToZarboOnly, and any
// other word Both. The handle is hex in either case. A bad handle such as "XYZ" still gives host
// mode and the panel, with no handle and one error shown.
TEST(DesktopStart, CommandLineGivesTheModePanelAndHandle) {
  struct Case {
    std::vector<std::string> parameters;
    bool hostMode;
    JobPanel panels;
    std::optional<std::uint64_t> handle;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {{}, false, JobPanel::Both, std::nullopt, {}},
      {{"importar"}, false, JobPanel::Both, std::nullopt, {}},
      {{"importar", "1A2B", "x"}, false, JobPanel::Both, std::nullopt, {}},
      {{"importar", "1A2B"}, true, JobPanel::ZarboToItacaOnly, 0x1A2B, {}},
      {{"EXPORTAR", "1a2b"}, true, JobPanel::ItacaToZarboOnly, 0x1A2B, {}},
      {{"otro", "FFFF"}, true, JobPanel::Both, 0xFFFF, {}},
      {{"exportar", "XYZ"},
       true,
       JobPanel::ItacaToZarboOnly,
       std::nullopt,
       {"'$XYZ' no es un valor entero válido"_cp1252}},
  };
  for (const Case& c : cases) {
    Desk desk(c.parameters);
    // Labels a failing case by its first parameter, or "none" for an empty command line.
    const std::string what = c.parameters.empty() ? "none" : c.parameters[0];
    const StartRequest& request = desk.controller.Request();
    EXPECT_EQ(request.hostMode, c.hostMode) << what;
    EXPECT_EQ(desk.controller.State().HostMode, c.hostMode) << what;
    EXPECT_EQ(request.panels, c.panels) << what;
    EXPECT_EQ(request.handle, c.handle) << what;
    EXPECT_EQ(desk.window.errors, c.errors) << what;
    // Whatever the command line, a start leaves RunStatus 0, the job buttons on and the finished
    // line hidden.
    EXPECT_EQ(desk.controller.State().RunStatus, 0) << what;
    EXPECT_TRUE(desk.controller.JobButtonsEnabled()) << what;
    EXPECT_FALSE(desk.controller.FinishedLineShown()) << what;
  }
}

TEST(DesktopStart, LanguageBoxFeedsTheState) {
  Desk desk({});
  // Valencian is the language until ChooseLanguage replaces it.
  EXPECT_EQ(desk.controller.State().TextLanguage, kValencian);
  desk.controller.ChooseLanguage(kCastilian);
  EXPECT_EQ(desk.controller.State().TextLanguage, kCastilian);
}

// What each way a job can end leaves for the window.
struct JobCase {
  const char* name;
  DesktopJob job;
  bool host;
  // GoodDocument writes kSchool, and BrokenDocument writes XML that stops before its root closes.
  // MissingDocument offers a path to the dialog with no file behind it. Cancelled offers the
  // dialog nothing.
  enum { GoodDocument, MissingDocument, BrokenDocument, Cancelled } answer;
  JobOutcome outcome;
  int runStatus;
  bool buttonsEnabled;  // and the finished line hidden
  bool closeWindow;
};

class DesktopJobTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(DesktopJobTest, LeavesButtonsLineAndClose) {
  const JobCase& c = GetParam();
  Desk desk(c.host ? kHost : std::vector<std::string>{});
  const fs::path document = desk.docs / "centro.xml";
  if (c.answer == JobCase::GoodDocument) WriteFile(document, kSchool);
  if (c.answer == JobCase::BrokenDocument) WriteFile(document, "<centro><docentes>");
  // A missing document is still queued, so the dialog hands back a path whose file does not exist.
  if (c.answer != JobCase::Cancelled) desk.window.files.push_back(document);

  const JobEnd end = desk.controller.Run(c.job);
  EXPECT_EQ(end.outcome, c.outcome);
  EXPECT_EQ(end.closeWindow, c.closeWindow);
  EXPECT_EQ(desk.controller.State().RunStatus, c.runStatus);
  EXPECT_EQ(desk.controller.JobButtonsEnabled(), c.buttonsEnabled);
  EXPECT_EQ(desk.controller.FinishedLineShown(), !c.buttonsEnabled);
  // Errors appear only for a Failed job; NoFile is not shown as an error.
  EXPECT_EQ(desk.window.errors.empty(), c.outcome != JobOutcome::Failed);
  // Every wait cursor set during the job has been taken back by the time Run returns.
  EXPECT_EQ(desk.window.waitCursorDepth, 0);
  // Nothing reaches ZarboWin before the window closes.
  EXPECT_EQ(desk.IniText(), "(no existe)");
}

// In these cases a Finished job gives RunStatus 1 and hides the buttons. NoFile gives -1 and
// closes only in host mode, and 0 standalone. A Failed job in host mode leaves 0 and keeps the
// window open. "NoSolution" runs the export in an empty work folder, so SOLUC is absent.
INSTANTIATE_TEST_SUITE_P(
    Ends, DesktopJobTest,
    ::testing::Values(JobCase{"FinishedStandaloneStaysOpen", DesktopJob::ItacaToZarbo, false,
                              JobCase::GoodDocument, JobOutcome::Finished, 1, false, false},
                      JobCase{"FinishedInHostModeCloses", DesktopJob::ItacaToZarbo, true,
                              JobCase::GoodDocument, JobOutcome::Finished, 1, false, true},
                      JobCase{"MissingDocumentInHostModeCloses", DesktopJob::ItacaToZarbo, true,
                              JobCase::MissingDocument, JobOutcome::NoFile, -1, true, true},
                      JobCase{"MissingDocumentStandalone", DesktopJob::ItacaToZarbo, false,
                              JobCase::MissingDocument, JobOutcome::NoFile, 0, true, false},
                      JobCase{"CancelledDialogInHostModeCloses", DesktopJob::ItacaToZarbo, true,
                              JobCase::Cancelled, JobOutcome::NoFile, -1, true, true},
                      JobCase{"BrokenDocumentInHostModeStaysOpen", DesktopJob::ItacaToZarbo, true,
                              JobCase::BrokenDocument, JobOutcome::Failed, 0, true, false},
                      JobCase{"NoSolutionInHostModeCloses", DesktopJob::ZarboToItaca, true,
                              JobCase::GoodDocument, JobOutcome::NoFile, -1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A window whose file dialog fails: what escapes the job is shown, and the
// window stays as it was, also in host mode.
TEST(DesktopJob, WhatEscapesTheJobIsShown) {
  // The dialog throws instead of answering, so the controller itself must catch the failure and
  // show the exception's text.
  struct FailingDialog : ScriptedUi {
    std::optional<fs::path> ChooseXmlFile() override {
      throw std::runtime_error("no se puede abrir el cuadro");
    }
  };
  TempDir program;
  FailingDialog window;
  DesktopController controller(window, program.path());
  // Host mode, yet the window is not closed after the failure.
  controller.Start(kHost);
  const JobEnd end = controller.Run(DesktopJob::ItacaToZarbo);
  EXPECT_EQ(end.outcome, JobOutcome::Failed);
  EXPECT_FALSE(end.closeWindow);
  EXPECT_EQ(window.errors, std::vector<std::string>{"no se puede abrir el cuadro"});
  EXPECT_TRUE(controller.JobButtonsEnabled());
}

// Close writes the outcome only in host mode, even with an unusable handle, and nothing
// standalone. A second Close with another RunStatus must not write again.
TEST(DesktopClose, HostModeLeavesRunStatusOnceStandaloneNothing) {
  struct Case {
    std::vector<std::string> parameters;
    int runStatus;
    std::string written;
  };
  const Case cases[] = {
      {kHost, 0, "[Transformadores]\r\nTransformado=0\r\n"},
      {{"exportar", "1A2B"}, -1, "[Transformadores]\r\nTransformado=-1\r\n"},
      {{"importar", "zz"}, 1, "[Transformadores]\r\nTransformado=1\r\n"},  // a bad handle
      {{}, 1, "(no existe)"},
      {{"importar"}, 0, "(no existe)"},
  };
  for (const Case& c : cases) {
    Desk desk(c.parameters);
    // RunStatus is set by hand so that Close can be checked without running a job.
    desk.controller.State().RunStatus = c.runStatus;
    desk.controller.Close();
    EXPECT_EQ(desk.IniText(), c.written) << c.runStatus;
    // The window may close twice (WM_CLOSE, then WM_DESTROY): one write.
    desk.controller.State().RunStatus = 7;
    desk.controller.Close();
    EXPECT_EQ(desk.IniText(), c.written) << c.runStatus;
  }
}

// The settings file already holds another section and LF line ends. Only Transformado's value
// changes (0 becomes 1), and every other byte, line ends included, stays.
TEST(DesktopClose, FinishedRunInHostModeReachesZarboWinBesideItsOwnSettings) {
  Desk desk({"exportar", "1A2B"});
  WriteFile(desk.Ini(), "[Rutas]\nDatos=C:\\ZTEMP\n[Transformadores]\nTransformado=0\n");
  WriteFile(desk.docs / "centro.xml", kSchool);
  desk.window.files.push_back(desk.docs / "centro.xml");
  // A finished run in host mode must ask to close before Close is called.
  ASSERT_TRUE(desk.controller.Run(DesktopJob::ItacaToZarbo).closeWindow);
  desk.controller.Close();
  EXPECT_EQ(desk.IniText(), "[Rutas]\nDatos=C:\\ZTEMP\n[Transformadores]\nTransformado=1\n");
  EXPECT_TRUE(desk.window.errors.empty());
}

// A settings file that cannot be written is said, never passed over: ZarboWin
// would read an earlier run's outcome.
struct UnwritableCase {
  const char* name;
  // Returns false when the restriction cannot be made to bind this process, and the case is then
  // skipped.
  std::function<bool(const fs::path& program)> arrange;  // false: cannot be arranged here
  const char* reason;
};

class UnwritableSettingsTest : public ::testing::TestWithParam<UnwritableCase> {};

// Each place must give exactly one error, naming the path and the reason, and the program folder
// must stay byte for byte as it was.
TEST_P(UnwritableSettingsTest, CloseShowsWhyAndKeepsTheFile) {
  const UnwritableCase& c = GetParam();
  Desk desk(kHost);
  // Status 1 differs from the -1 in kEarlierRun, so any write that got through would show in the
  // snapshot.
  desk.controller.State().RunStatus = 1;
  if (!c.arrange(desk.program.path()))
    GTEST_SKIP() << "a folder closed to writing does not bind this process";
  const auto before = test::Snapshot(desk.program.path());
  desk.controller.Close();
  EXPECT_EQ(desk.window.errors,
            std::vector<std::string>{"No se ha podido guardar el resultado en " +
                                     PathText(desk.Ini()) + ": " + c.reason + "." + kLostOutcome});
  EXPECT_EQ(test::Snapshot(desk.program.path()), before);
  // The error_code overloads keep the restoring of permissions from throwing, so the temporary
  // folder and file can be removed again.
  std::error_code ec;
  fs::permissions(desk.program.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  if (fs::is_regular_file(desk.Ini(), ec))
    fs::permissions(desk.Ini(), fs::perms::owner_write, fs::perm_options::add, ec);
}

// Read bits only, for owner, group and others; no one may write.
const fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// An earlier run's -1, unlike the status 1 that Close tries to write.
const char* const kEarlierRun = "[Transformadores]\r\nTransformado=-1\r\n";

// A read-only file gives "no hay permiso". A folder closed to writing gives the folder reason, and
// is skipped where it cannot be arranged. A folder under the file's name gives "es una carpeta".
INSTANTIATE_TEST_SUITE_P(
    Places, UnwritableSettingsTest,
    ::testing::Values(UnwritableCase{"ReadOnlyFile",
                                     [](const fs::path& program) {
                                       WriteFile(program / "Zarbowin.ini", kEarlierRun);
                                       fs::permissions(program / "Zarbowin.ini", kReadOnly);
                                       return true;
                                     },
                                     "no hay permiso"},
                      UnwritableCase{"ReadOnlyFolder",
                                     [](const fs::path& program) {
                                       WriteFile(program / "Zarbowin.ini", kEarlierRun);
                                       return test::CloseToWriting(program);
                                     },
                                     "no hay permiso para escribir en la carpeta"},
                      UnwritableCase{"FolderInPlaceOfTheFile",
                                     [](const fs::path& program) {
                                       fs::create_directory(program / "Zarbowin.ini");
                                       return true;
                                     },
                                     "es una carpeta"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Only outside Windows: a second process holds Zarbowin.ini. Close must report "está en uso", and
// once the file is released it still holds the earlier run's text.
TEST(DesktopClose, SettingsHeldByAnotherProgramAreSaid) {
  Desk desk(kHost);
  WriteFile(desk.Ini(), kEarlierRun);
  test::HeldByAnotherProcess zarbowin(desk.Ini());
  desk.controller.Close();
  EXPECT_EQ(desk.window.errors, std::vector<std::string>{
                                    "No se ha podido guardar el resultado en " +
                                    PathText(desk.Ini()) + ": está en uso."_cp1252 + kLostOutcome});
  zarbowin.Release();
  EXPECT_EQ(ReadFile(desk.Ini()), kEarlierRun);
}
#endif

}  // namespace
}  // namespace tz
