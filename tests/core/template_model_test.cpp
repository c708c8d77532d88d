// The template dialog's model: codes, labels, sessions and their lines, both modes, and
// what a failing event leaves behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "os/FileLock.h"
#include "zarbowin/WorkTables.h"
#include "support/TestSupport.h"
#include "templates/TemplateModel.h"

namespace tz {
namespace {

using test::TempDir;
using Lines = std::vector<std::string>;
using Sessions = std::vector<TemplateSession>;

// What ListBox1 shows.
Lines Listed(const TemplateModel& model) { return SessionLines(model.Sessions()); }

// Builds one plantilla_horario element and inserts each value as given, so tests can pass blanks,
// tabs and cp1252 text straight into the attributes.
std::string Template(const std::string& code, const std::string& val, const std::string& cas,
                     const std::string& shift) {
  return "<plantilla_horario codigo=\"" + code + "\" descripcion_val=\"" + val +
         "\" descripcion_cas=\"" + cas + "\" turno=\"" + shift + "\"/>";
}

// Builds one sesion_horario element. dia_semana "L" is the day the dialog lists, so sessions on
// other days only test that they are left out.
std::string Session(const std::string& templateCode, const std::string& day,
                    const std::string& order, const std::string& from, const std::string& to) {
  return "<sesion_horario plantilla=\"" + templateCode + "\" dia_semana=\"" + day +
         "\" sesion_orden=\"" + order + "\" hora_desde=\"" + from + "\" hora_hasta=\"" + to +
         "\"/>";
}

// Wraps the elements in a centro document declared as windows-1252, so the cp1252 literals are
// read back as the same bytes. The template block always comes before the session block.
std::string Document(const std::vector<std::string>& templates,
                     const std::vector<std::string>& sessions) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<centro>";
  xml += "<plantillas_horario>";
  for (const std::string& t : templates) xml += t;
  xml += "</plantillas_horario><sesiones_horario>";
  for (const std::string& s : sessions) xml += s;
  xml += "</sesiones_horario></centro>";
  return xml;
}

// Two templates; A1 has Monday sessions in the order 3, 1, 2 plus other days.
const std::vector<std::string> kTwoTemplates = {
    Template(" A1 ", "Horari de matí"_cp1252, "Horario de mañana"_cp1252, " Matí "_cp1252),
    Template("B2", "Horari de vesprada", "Horario de tarde", "Vesprada")};
// A1's Monday sessions come in the orders 3, 1 and a blank-padded 2 whose template, day, order and
// times all carry blanks or a tab. This forces the model to trim before it matches and sorts. The
// Tuesday (M) session and B2's session must stay out of A1's list.
const std::vector<std::string> kSessionsOfA1 = {
    Session("A1", "L", "3", "10:00", "10:55"), Session("A1", "M", "4", "07:00", "07:55"),
    Session("A1", "L", "1", "08:00", "08:55"), Session("B2", "L", "1", "15:00", "15:55"),
    Session(" A1\t", " L ", " 2 ", " 09:00 ", " 09:55 ")};

// Each test writes its own centro.xml into a fresh temporary folder, points MainState at that file
// and folder, and loads it into doc_.
class TemplateModelTest : public ::testing::Test {
 protected:
  // Loops call this again for each case: it overwrites centro.xml and reloads doc_, so each model
  // then sees the new document.
  void SetUpDocument(const std::string& xml) {
    test::WriteFile(dir_ / "centro.xml", xml);
    state_.XmlFileName = dir_ / "centro.xml";
    state_.WorkDir = dir_.path();
    ASSERT_NO_THROW(doc_.Load(state_.XmlFileName));
  }

  // Creates DIASHORAST.DBF in the work folder with the work-table layout, one row per code in the
  // order given. Post after each row stores it before the next Append. Export mode reads its
  // starting template from this table.
  void WriteDiasHoras(const std::vector<std::string>& templateCodes) {
    const auto file = dir_ / "DIASHORAST.DBF";
    DbfTable::Create(file, LayoutOf(WorkTable::DiasHorasT).fields);
    DbfTable table;
    table.Open(file, OpenMode::Shared);
    for (const std::string& code : templateCodes) {
      table.Append();
      table.SetText("PLANTILLA", code);
      table.Post();
    }
    table.Close();
  }

  TempDir dir_;
  MainState state_;
  XmlDocument doc_;  // the job's loaded document
};

// SessionLine pads a one-character order to two on the left and cuts a longer one to three. For
// example, "1" gives " 1 de 08:00 a 08:55" and "1234" gives "123 de …". An empty order leaves just
// the leading blank.
TEST(SessionLineTest, OrderIsRightAlignedInTwoAndCutToThree) {
  struct Case {
    TemplateSession session;
    const char* expected;
  };
  const Case cases[] = {{{"1", "08:00", "08:55"}, " 1 de 08:00 a 08:55"},
                        {{"10", "13:40", "14:35"}, "10 de 13:40 a 14:35"},
                        {{"07", "23:00", "00:30"}, "07 de 23:00 a 00:30"},
                        {{"123", "08:00", "08:55"}, "123 de 08:00 a 08:55"},
                        {{"1234", "08:00", "08:55"}, "123 de 08:00 a 08:55"},
                        {{"", "08:00", "08:55"}, " de 08:00 a 08:55"},
                        {{"1", "8:00", "9:00:00"}, " 1 de 8:00 a 9:00:00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SessionLine(c.session), c.expected) << "order '" << c.session.Order << "'";
    // A session that can be a time slot stands in the list's columns: order in
    // 1-2, start in 7-11, end in 15-19.
    const std::string line = SessionLine(c.session);
    // The expected order column: a single digit gets one leading blank, so "1" is compared with "
    // 1".
    const std::string order = c.session.Order.size() == 1 ? " " + c.session.Order : c.session.Order;
    bool usable = true;
    // Only sessions that CheckSessionFitsTimeSlots accepts are checked against the columns; every
    // case it refuses is skipped.
    try {
      CheckSessionFitsTimeSlots(c.session, "A1");
    } catch (const Error&) {
      usable = false;
    }
    if (!usable) continue;
    // Positions are zero-based. In " 1 de 08:00 a 08:55", characters 0–1 are " 1", 6–10 are
    // "08:00" and 14–18 are "08:55".
    EXPECT_EQ(line.substr(0, 2), order) << line;
    EXPECT_EQ(line.substr(6, 5), c.session.Start) << line;
    EXPECT_EQ(line.substr(14, 5), c.session.End) << line;
  }
  // SessionLines formats each session in the order given; it does no sorting of its own.
  EXPECT_EQ(SessionLines({{"1", "08:00", "08:55"}, {"2", "08:55", "09:50"}}),
            (Lines{" 1 de 08:00 a 08:55", " 2 de 08:55 a 09:50"}));
}

// In import mode, Activate lists the codes trimmed (" A1 " becomes "A1") and selects the first. It
// takes the Valencian description because the main window's language is kValencian, and trims the
// shift (" Matí " becomes "Matí"). Only A1's Monday sessions are listed, sorted by order, with the
// padded " 2 " session among them.
TEST_F(TemplateModelTest, ActivationListsCodesSelectsFirstAndSortsMondayLines) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  state_.TextLanguage = kValencian;
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();

  EXPECT_EQ(model.TemplateCodes(), (Lines{"A1", "B2"}));
  EXPECT_EQ(model.TemplateText(), "A1");
  EXPECT_EQ(model.LanguageText(), kValencian);
  EXPECT_EQ(model.LabelNombre(), "Horari de matí"_cp1252);
  EXPECT_EQ(model.LabelTurno(), "Matí"_cp1252);
  EXPECT_EQ(Listed(model),
            (Lines{" 1 de 08:00 a 08:55", " 2 de 09:00 a 09:55", " 3 de 10:00 a 10:55"}));

  // The choice carries the values, trimmed, in the list's order.
  const Sessions sessions = {
      {"1", "08:00", "08:55"}, {"2", "09:00", "09:55"}, {"3", "10:00", "10:55"}};
  // Sessions() holds the trimmed values in the same order as the listed lines.
  EXPECT_EQ(model.Sessions(), sessions);
  const TemplateChoice choice = model.Continue();
  EXPECT_EQ(choice.TemplateCode, "A1");
  EXPECT_EQ(choice.TemplateShift, "Matí"_cp1252);
  EXPECT_EQ(choice.Language, kValencian);
  EXPECT_EQ(choice.Sessions, sessions);
}

// descripcion_val is used only when the language equals kValencian exactly. An upper-case
// language, a different accent, another language or an empty text all fall back to
// descripcion_cas.
TEST_F(TemplateModelTest, DescriptionIsValencianOnlyForTheExactText) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  struct Case {
    std::string language;
    const char* nombre;
  };
  const Case cases[] = {{kValencian, "Horari de matí"_cp1252},
                        {"CASTELLANO", "Horario de mañana"_cp1252},
                        {"valenciá"_cp1252, "Horario de mañana"_cp1252},
                        {"Inglés"_cp1252, "Horario de mañana"_cp1252},
                        {"", "Horario de mañana"_cp1252}};
  for (const Case& c : cases) {
    TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
    model.Activate();
    // Changing the language after Activate relabels the selected template at once.
    model.SetLanguageText(c.language);
    EXPECT_EQ(model.LabelNombre(), c.nombre) << "language '" << c.language << "'";
    // Close hands back the language text as typed, even when it selected no Valencian label.
    EXPECT_EQ(model.Close().Language, c.language);
  }
}

// Activate copies MainState's TextLanguage into the language box; it does not keep the model's
// default.
TEST_F(TemplateModelTest, ActivationTakesTheMainWindowsLanguage) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  state_.TextLanguage = "CASTELLANO";
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();
  EXPECT_EQ(model.LanguageText(), "CASTELLANO");
  EXPECT_EQ(model.LabelNombre(), "Horario de mañana"_cp1252);
}

TEST_F(TemplateModelTest, TypedCodesUpdateLabelsAndLines) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();

  // Typing another code swaps the labels and the list to that template's Monday sessions.
  model.SetTemplateText("B2");
  EXPECT_EQ(model.LabelTurno(), "Vesprada");
  EXPECT_EQ(Listed(model), (Lines{" 1 de 15:00 a 15:55"}));

  // Codes are compared exactly: another case, or an unknown code, selects nothing.
  for (const char* typed : {"b2", "ZZ", ""}) {
    // A code that matches nothing shows "-" on both labels and leaves the list empty.
    model.SetTemplateText(typed);
    EXPECT_EQ(model.LabelNombre(), "-") << typed;
    EXPECT_EQ(model.LabelTurno(), "-") << typed;
    EXPECT_TRUE(Listed(model).empty()) << typed;
  }

  // A code typed with blanks around it (codes 0 to 32) is the code.
  model.SetTemplateText("\tB2 ");
  EXPECT_EQ(model.LabelTurno(), "Vesprada");
  EXPECT_EQ(Listed(model), (Lines{" 1 de 15:00 a 15:55"}));
  // Continue hands back the trimmed code, not the typed text with its blanks.
  const TemplateChoice choice = model.Continue();
  EXPECT_EQ(choice.TemplateCode, "B2");
  EXPECT_EQ(choice.TemplateShift, "Vesprada");
}

TEST_F(TemplateModelTest, ContinueRefusesACodeTheDocumentLacks) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  // Only the name is set, so the message quotes "centro.xml" rather than the temporary path; doc_
  // is already loaded and is unaffected.
  state_.XmlFileName = "centro.xml";
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();
  for (const char* typed : {"ZZ", "b2", ""}) {
    model.SetTemplateText(typed);
    try {
      // Continue validates the code against the document. The error lists every code the document
      // offers, in document order.
      model.Continue();
      ADD_FAILURE() << "'" << typed << "' was taken";
    } catch (const UnknownTemplateError& e) {
      // An empty code is no template, and is not quoted as one.
      EXPECT_EQ(std::string(e.what()),
                (*typed ? "La plantilla horaria '" + std::string(typed) +
                              "' no está en el documento centro.xml."_cp1252
                        : std::string("No se ha elegido ninguna plantilla horaria del documento "
                                      "centro.xml.")) +
                    " Las plantillas del documento son: 'A1', 'B2'.");
    }
  }
  // The dialog stays open on the refusal: another code is then taken.
  model.SetTemplateText(" A1 ");
  // The blank-padded " A1 " is trimmed and accepted, so an earlier refusal leaves no state behind.
  EXPECT_EQ(model.Continue().TemplateCode, "A1");

  // Without a person to choose again, the refusal ends the dialog's run.
  test::ScriptedUi ui;
  // RunTemplateDialogUnattended types "ZZ", which cannot be corrected without a person, so the
  // UnknownTemplateError propagates to the caller.
  EXPECT_THROW(RunTemplateDialogUnattended(TemplateDialogMode::ItacaToZarbo, state_, doc_, ui,
                                           std::string("ZZ"), std::nullopt),
               UnknownTemplateError);
  // The refusal is thrown, not shown: nothing reaches the UI's error list.
  EXPECT_TRUE(ui.errors.empty());
}

// A session that cannot be a time slot is refused at "Continuar", where
// another template can still be chosen, with the words the job would use.
TEST_F(TemplateModelTest, ContinueRefusesATemplateWhoseSessionsCannotBeTimeSlots) {
  // An order of three or four digits, or an end time that includes seconds, is listed as it is but
  // cannot become a time slot.
  struct Case {
    TemplateSession bad;
    const char* fault;
  };
  const Case cases[] = {
      {{"123", "10:00", "10:55"},
       "el orden (sesion_orden) debe ser un número de una o dos cifras."},
      {{"1000", "10:00", "10:55"},
       "el orden (sesion_orden) debe ser un número de una o dos cifras."},
      {{"3", "10:00", "10:55:00"},
       "la hora de fin (hora_hasta) '10:55:00' no es una hora válida: debe tener la forma hh:mm, "
       "por ejemplo 08:05."},
  };
  for (const Case& c : cases) {
    // A1 has one valid session and the bad one; B2 has only a valid one. This lets the test switch
    // to B2 after the refusal.
    SetUpDocument(Document(kTwoTemplates, {Session("A1", "L", "1", "08:00", "08:55"),
                                           Session("A1", "L", c.bad.Order, c.bad.Start, c.bad.End),
                                           Session("B2", "L", "1", "15:00", "15:55")}));
    // The fault text is written in UTF-8 in this source and converted; the prefix is already
    // cp1252, so the whole expected message is in cp1252.
    const std::string expected = "Plantilla horaria 'A1', día L (lunes), sesión de orden '"_cp1252 +
                                 c.bad.Order + "': " + Utf8ToCp1252(c.fault);
    TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
    model.Activate();
    // Listing does not validate, so both of A1's sessions appear, the bad one unchanged.
    ASSERT_EQ(model.Sessions().size(), 2u) << c.bad.Order;
    EXPECT_EQ(model.Sessions()[1], c.bad);  // listed as it is
    try {
      model.Continue();
      ADD_FAILURE() << "'" << c.bad.Order << "' was taken";
    } catch (const UnusableSessionError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    // The close box still hands the selection back; the job then stops at the same words.
    EXPECT_EQ(model.Close().Sessions.size(), 2u);
    // The dialog stays open: another template is then taken.
    model.SetTemplateText("B2");
    EXPECT_EQ(model.Continue().Sessions, (Sessions{{"1", "15:00", "15:55"}}));

    // Without a person, the refusal ends the run, which is no refusal of the code.
    test::ScriptedUi ui;
    // With no typed code the unattended run takes the first code, A1. It must fail on the session,
    // not on the code.
    try {
      RunTemplateDialogUnattended(TemplateDialogMode::ItacaToZarbo, state_, doc_, ui, std::nullopt,
                                  std::nullopt);
      ADD_FAILURE() << "'" << c.bad.Order << "' was taken unattended";
    } catch (const UnknownTemplateError&) {
      ADD_FAILURE() << "refused as an unknown code";
    } catch (const UnusableSessionError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    EXPECT_TRUE(ui.errors.empty());
  }
}

// One template with its sessions listed out of order: it is selected and sorted like any other.
TEST_F(TemplateModelTest, SingleTemplateIsReadLikeAnyOther) {
  SetUpDocument(Document(
      {Template("A1", "Matí"_cp1252, "Mañana"_cp1252, "M")},
      {Session("A1", "L", "2", "09:00", "09:55"), Session("A1", "L", "1", "08:00", "08:55")}));
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();
  EXPECT_EQ(model.TemplateCodes(), (Lines{"A1"}));
  EXPECT_EQ(model.TemplateText(), "A1");
  EXPECT_EQ(model.LabelNombre(), "Matí"_cp1252);
  EXPECT_EQ(Listed(model), (Lines{" 1 de 08:00 a 08:55", " 2 de 09:00 a 09:55"}));
  EXPECT_EQ(model.Continue().TemplateShift, "M");
}

TEST_F(TemplateModelTest, SingleSessionIsListed) {
  SetUpDocument(Document(kTwoTemplates, {Session("A1", "L", "1", "08:00", "08:55")}));
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();
  EXPECT_EQ(model.LabelTurno(), "Matí"_cp1252);
  EXPECT_EQ(Listed(model), (Lines{" 1 de 08:00 a 08:55"}));
}

// Duplicate codes are all listed in document order. Selecting "A1" shows the labels of the last A1
// element ("Segunda", shift "2"), not the first.
TEST_F(TemplateModelTest, DuplicateCodeTakesTheLastTemplatesLabels) {
  SetUpDocument(Document({Template("A1", "Primera", "Primera", "1"), Template("B2", "B", "B", "B"),
                          Template("A1", "Segunda", "Segunda", "2")},
                         {}));
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();
  EXPECT_EQ(model.TemplateCodes(), (Lines{"A1", "B2", "A1"}));
  EXPECT_EQ(model.LabelNombre(), "Segunda");
  EXPECT_EQ(model.LabelTurno(), "2");
}

// The expected order is "10", then "a2", then "B1", which holds only when letter case is ignored.
TEST_F(TemplateModelTest, LinesAreSortedIgnoringLetterCase) {
  // Sorted by byte value "B1" would come before "a2".
  SetUpDocument(Document(kTwoTemplates, {Session("A1", "L", "B1", "08:00", "08:55"),
                                         Session("A1", "L", "a2", "09:00", "09:55"),
                                         Session("A1", "L", "10", "13:40", "14:35")}));
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();
  EXPECT_EQ(Listed(model),
            (Lines{"10 de 13:40 a 14:35", "a2 de 09:00 a 09:55", "B1 de 08:00 a 08:55"}));
}

// The codes offered: the template elements' or, without any, those the
// sessions name; each once, in document order, an empty one never.
TEST_F(TemplateModelTest, CodesComeFromTheElementsOrElseFromTheSessions) {
  // "elements without a code" shows that blank codes trim to empty and are dropped. With no usable
  // element code the sessions are used instead, and a session with an empty template names
  // nothing. In "nothing names one" no code remains at all.
  struct Case {
    const char* name;
    std::vector<std::string> templates;
    std::vector<std::string> sessions;
    Lines codes;
  };
  const Case cases[] = {
      {"elements", kTwoTemplates, kSessionsOfA1, {"A1", "B2"}},
      {"elements, a session naming another", {Template("B2", "", "", "")},
       {Session("A1", "L", "1", "08:00", "08:55")}, {"B2"}},
      {"no element", {}, kSessionsOfA1, {"A1", "B2"}},
      {"elements without a code", {Template(" ", "", "", ""), Template("", "", "", "")},
       {Session("", "L", "1", "08:00", "08:55"), Session("C3", "M", "1", "08:00", "08:55")},
       {"C3"}},
      {"nothing names one", {}, {Session(" ", "L", "1", "08:00", "08:55")}, {}},
  };
  for (const Case& c : cases) {
    SetUpDocument(Document(c.templates, c.sessions));
    // The free function TemplateCodesOf must give the same list the model offers after Activate.
    EXPECT_EQ(TemplateCodesOf(doc_), c.codes) << c.name;
    TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
    model.Activate();
    EXPECT_EQ(model.TemplateCodes(), c.codes) << c.name;
    if (c.codes.empty()) {
      // With no code offered, CheckDocumentHasTemplates refuses the document.
      EXPECT_THROW(CheckDocumentHasTemplates(doc_, state_.XmlFileName), NoTemplateError) << c.name;
      continue;
    }
    EXPECT_NO_THROW(CheckDocumentHasTemplates(doc_, state_.XmlFileName)) << c.name;
    // When codes exist, the first is preselected and Continue accepts it without further typing.
    EXPECT_EQ(model.TemplateText(), c.codes.front()) << c.name;
    EXPECT_EQ(model.Continue().TemplateCode, c.codes.front()) << c.name;
  }
}

// No codes are offered and the template text stays empty. Sessions with an empty plantilla still
// match that empty code and are listed.
TEST_F(TemplateModelTest, DocumentWithoutTemplatesListsNoCode) {
  SetUpDocument(Document(
      {}, {Session("", "L", "1", "08:00", "08:55"), Session("", "L", "2", "09:00", "09:55")}));
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  model.Activate();
  EXPECT_TRUE(model.TemplateCodes().empty());
  EXPECT_EQ(model.TemplateText(), "");
  // Sessions without a template belong to the empty code.
  EXPECT_EQ(Listed(model).size(), 2u);
}

// Captions and the language box depend only on the mode. Neither model is activated and doc_ was
// never loaded, so construction alone is enough to read them.
TEST_F(TemplateModelTest, CaptionsDependOnTheMode) {
  const MainState state;
  const TemplateModel importing(TemplateDialogMode::ItacaToZarbo, state, doc_);
  const TemplateModel exporting(TemplateDialogMode::ZarboToItaca, state, doc_);
  EXPECT_EQ(importing.HeadingCaption(), "Recoger Textos en: -------------->");
  EXPECT_EQ(importing.LabelPlantillasCaption(),
            "Seleccione la Plantilla Horaria que quiere aplicar a su Horario en Zarbowin.");
  EXPECT_TRUE(importing.LanguageBoxVisible());
  EXPECT_EQ(exporting.HeadingCaption(), "EXPORTACIÓN A ITACA"_cp1252);
  EXPECT_EQ(exporting.LabelPlantillasCaption(),
            "Seleccione la Plantilla Horaria que quiere aplicar para Exportar su Horario a "
            "ITACA.");
  EXPECT_FALSE(exporting.LanguageBoxVisible());
}

// Export mode starts from the first row of DIASHORAST.DBF, B2, even though A1 comes first in the
// document.
TEST_F(TemplateModelTest, ExportModeStartsFromTheRecordedTemplateAndHoldsTheTable) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  WriteDiasHoras({"B2", "A1"});
  {
    TemplateModel model(TemplateDialogMode::ZarboToItaca, state_, doc_);
    model.Activate();
    EXPECT_EQ(model.TemplateCode(), "B2");
    EXPECT_EQ(model.TemplateText(), "B2");
    EXPECT_EQ(model.LabelTurno(), "Vesprada");
    EXPECT_EQ(Listed(model), (Lines{" 1 de 15:00 a 15:55"}));

    // Held exclusively until Continue.
    EXPECT_THROW(FileLock::Acquire(dir_ / "DIASHORAST.DBF", true), Error);
    EXPECT_EQ(model.Continue().TemplateCode, "B2");
    // Continue releases the table, so the lock can now be taken.
    EXPECT_NO_THROW(FileLock::Acquire(dir_ / "DIASHORAST.DBF", true));
  }
  {
    // This model is activated but never continued; leaving the block destroys it, which also
    // releases the table.
    TemplateModel model(TemplateDialogMode::ZarboToItaca, state_, doc_);
    model.Activate();
    EXPECT_THROW(FileLock::Acquire(dir_ / "DIASHORAST.DBF", true), Error);
  }
  // ...or until the dialog goes.
  EXPECT_NO_THROW(FileLock::Acquire(dir_ / "DIASHORAST.DBF", true));
}

// An empty DIASHORAST gives an empty code. Only the session with an empty plantilla is listed, and
// both labels show "-".
TEST_F(TemplateModelTest, ExportModeWithEmptyTableListsSessionsOfNoTemplate) {
  SetUpDocument(Document(kTwoTemplates, {Session("", "L", "1", "08:00", "08:55"),
                                         Session("A1", "L", "2", "09:00", "09:55")}));
  WriteDiasHoras({});
  TemplateModel model(TemplateDialogMode::ZarboToItaca, state_, doc_);
  model.Activate();
  EXPECT_EQ(model.TemplateText(), "");
  EXPECT_EQ(model.LabelNombre(), "-");
  EXPECT_EQ(model.LabelTurno(), "-");
  EXPECT_EQ(Listed(model), (Lines{" 1 de 08:00 a 08:55"}));
}

// Without DIASHORAST.DBF, Activate throws. Close still returns an empty code, a "-" shift and no
// sessions.
TEST_F(TemplateModelTest, ExportModeWithoutTableFailsButStillYieldsAChoice) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  TemplateModel model(TemplateDialogMode::ZarboToItaca, state_, doc_);
  EXPECT_THROW(model.Activate(), Error);
  const TemplateChoice choice = model.Close();
  EXPECT_EQ(choice.TemplateCode, "");
  EXPECT_EQ(choice.TemplateShift, "-");
  EXPECT_TRUE(choice.Sessions.empty());
  // A later event must not crash on the document it never loaded.
  EXPECT_NO_THROW(model.SetTemplateText("A1"));
  // After the failed Activate, typing a code still selects it from doc_, and Continue accepts it.
  EXPECT_EQ(model.Continue().TemplateCode, "A1");
}

// The second session in document order lacks hora_hasta.
TEST_F(TemplateModelTest, MissingAttributeStopsTheEventAndKeepsWhatWasListed) {
  SetUpDocument(Document(kTwoTemplates,
                         {Session("A1", "L", "1", "08:00", "08:55"),
                          "<sesion_horario plantilla=\"A1\" dia_semana=\"L\" sesion_orden=\"2\" "
                          "hora_desde=\"09:00\"/>",
                          Session("A1", "L", "3", "10:00", "10:55")}));
  TemplateModel model(TemplateDialogMode::ItacaToZarbo, state_, doc_);
  try {
    model.Activate();
    FAIL() << "a session without hora_hasta must fail";
  } catch (const Error& e) {
    // The message names the missing attribute.
    EXPECT_NE(std::string(e.what()).find("hora_hasta"), std::string::npos) << e.what();
  }
  // The labels set before the failure stay. Only the session read before the failing element is
  // listed; the one after it is not.
  EXPECT_EQ(model.LabelTurno(), "Matí"_cp1252);
  EXPECT_EQ(Listed(model), (Lines{" 1 de 08:00 a 08:55"}));
  EXPECT_EQ(model.Close().TemplateCode, "A1");
}

// With no typed code or language the unattended run takes the preselected A1 and its three Monday
// sessions. Typed texts replace the selection and the language.
TEST_F(TemplateModelTest, UnattendedRunTakesTypedTextsAndReportsErrors) {
  SetUpDocument(Document(kTwoTemplates, kSessionsOfA1));
  test::ScriptedUi ui;

  TemplateChoice choice = RunTemplateDialogUnattended(TemplateDialogMode::ItacaToZarbo, state_,
                                                      doc_, ui, std::nullopt, std::nullopt);
  EXPECT_EQ(choice.TemplateCode, "A1");
  EXPECT_EQ(choice.Sessions.size(), 3u);

  choice = RunTemplateDialogUnattended(TemplateDialogMode::ItacaToZarbo, state_, doc_, ui,
                                       std::string("B2"), std::string("CASTELLANO"));
  EXPECT_EQ(choice.TemplateCode, "B2");
  EXPECT_EQ(choice.TemplateShift, "Vesprada");
  EXPECT_EQ(choice.Language, "CASTELLANO");
  EXPECT_TRUE(ui.errors.empty());

  // Export mode without DIASHORAST: the error is shown, the typed code still counts.
  choice = RunTemplateDialogUnattended(TemplateDialogMode::ZarboToItaca, state_, doc_, ui,
                                       std::string("B2"), std::nullopt);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_NE(ui.errors[0].find("DIASHORAST"), std::string::npos) << ui.errors[0];
  EXPECT_EQ(choice.TemplateCode, "B2");
}

}  // namespace
}  // namespace tz
