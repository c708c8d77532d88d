// The run's report: its figures, its text and its file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "xml/XmlDocument.h"
#include "jobs/ReportModel.h"
#include "jobs/RunReport.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using Kind = RunReport::Kind;

// Checks the counting, grouping and text of a report filled by hand.
TEST(RunReportTest, TextGroupsEntriesByKindAndReasonInTheirOrder) {
  RunReport report("Informe");
  report.SetFact("Documento", "centro.xml");
  report.SetFact("Documento", "otro.xml");  // set again: replaced
  // Rows are set PROFT first, but the text lists tables by name, ASIGT first. A table with no rows
  // is still listed.
  report.SetRows("PROFT", 2);
  report.SetRows("ASIGT", 0);
  report.Add(Kind::LeftOut, "de otra plantilla", "grupo 1ESOA, día 1, orden 1"_cp1252);
  report.Add(Kind::LeftOut, "clase que no está en el catálogo"_cp1252, "grupo 1ESOB");
  report.Add(Kind::LeftOut, "de otra plantilla", "grupo 1ESOA, día 2, orden 1"_cp1252);
  report.Add(Kind::Incomplete, "docente desconocido", "grupo 1ESOA, docente 999");

  EXPECT_EQ(report.Count(Kind::LeftOut), 3);
  // A count by kind covers all its reasons; a count by kind and reason covers only that one.
  EXPECT_EQ(report.Count(Kind::LeftOut, "de otra plantilla"), 2);
  EXPECT_EQ(report.Count(Kind::Changed), 0);
  // Reasons come in the order each first occurred, each with how many entries it has.
  EXPECT_EQ(report.Reasons(Kind::LeftOut),
            (std::vector<std::pair<std::string, long>>{
                {"de otra plantilla", 2}, {"clase que no está en el catálogo"_cp1252, 1}}));
  // The summary's part of a reason: its first items only.
  EXPECT_EQ(report.Items(Kind::LeftOut, "de otra plantilla", 1),
            (std::vector<std::string>{"grupo 1ESOA, día 1, orden 1"_cp1252}));
  // A limit above the number of items returns all of them, and an unused kind returns none.
  EXPECT_EQ(report.Items(Kind::LeftOut, "de otra plantilla", 10).size(), 2u);
  EXPECT_TRUE(report.Items(Kind::Changed, "de otra plantilla", 10).empty());
  EXPECT_EQ(report.Facts(),
            (std::vector<std::pair<std::string, std::string>>{{"Documento", "otro.xml"}}));
  // Lines end in CRLF. Each kind gets a heading with its total, then each reason with its count
  // and items. A kind without entries reads nada.
  EXPECT_EQ(report.Text(),
            "Informe\r\n"
            "Documento: otro.xml\r\n"
            "\r\n"
            "Filas escritas:\r\n"
            "  ASIGT: 0\r\n"
            "  PROFT: 2\r\n"
            "\r\n"
            "Dejado fuera: 3\r\n"
            "  de otra plantilla (2):\r\n"
            "    grupo 1ESOA, día 1, orden 1\r\n"
            "    grupo 1ESOA, día 2, orden 1\r\n"
            "  clase que no está en el catálogo (1):\r\n"
            "    grupo 1ESOB\r\n"
            "\r\n"
            "Escrito incompleto: 1\r\n"
            "  docente desconocido (1):\r\n"
            "    grupo 1ESOA, docente 999\r\n"
            "\r\n"
            "Guardado con cambios: nada\r\n"_cp1252);
}

// Elements are named only when the report is read, from the document the
// report keeps: the job's own handle on it is long gone by then.
TEST(RunReportTest, ElementsAreNamedWhenReadFromTheDocumentItKeeps) {
  // The attributes an element is named by, in the order they appear in its name.
  static constexpr const char* kNaming[] = {"grupo", "aula", "dia_semana", "sesion_orden"};
  RunReport report("Informe");
  {
    auto document = std::make_shared<XmlDocument>();
    // The items expected below show how an element is named. Values are trimmed, and empty or
    // blank attributes are left out, as are attributes outside the naming list. dia_semana reads
    // día and sesion_orden reads orden. The naming list sets the order, whatever order the element
    // uses. An element with nothing to name reads (sin datos).
    ASSERT_NO_THROW(
        document->LoadBytes("<h>"
                            "<s grupo=' 1ESOA ' aula='' dia_semana='2' sesion_orden='3' otro='x'/>"
                            "<s aula='Música' grupo='1B'/>"
                            "<s aula='  ' otro='x'/>"
                            "</h>",
                            "h.xml"));
    for (const XmlElement& s : document->SelectNodes("/h/s"))
      report.Add(Kind::LeftOut, "de otra plantilla", s, kNaming);
    // Keep holds the document, so the elements added above can still be named after the block ends
    // and the local pointer is gone.
    report.Keep(document);
  }
  // Plain string items mix with element items under the same reason, in the order they were added.
  report.Add(Kind::LeftOut, "de otra plantilla", "grupo 2C");
  const std::vector<std::string> items = {"grupo 1ESOA, día 2, orden 3"_cp1252,
                                          "grupo 1B, aula Música"_cp1252, "(sin datos)",
                                          "grupo 2C"};
  std::vector<std::string> read;
  for (const RunReport::Entry& e : report.Entries()) read.push_back(e.item);
  EXPECT_EQ(read, items);
  EXPECT_NE(
      report.Text().find("  de otra plantilla (4):\r\n    grupo 1ESOA, día 2, orden 3\r\n"
                         "    grupo 1B, aula Música\r\n    (sin datos)\r\n    grupo 2C\r\n"_cp1252),
      std::string::npos)
      << report.Text();
}

// The file is UTF-8 with LF line ends only, even though Text uses cp1252 and CRLF.
TEST(RunReportTest, FileIsUtf8WithOneLineEndEach) {
  test::TempDir dir;
  RunReport report("Informe");
  report.Add(Kind::LeftOut, "aula desconocida", "aula Música"_cp1252);
  WriteReportFile(report, dir / "informe.txt");
  const std::string bytes = test::ReadFile(dir / "informe.txt");
  EXPECT_NE(bytes.find(test::Utf8(u8"aula Música\n")), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find('\r'), std::string::npos);

  // A missing folder gives an Error whose message names both the report and the file.
  try {
    WriteReportFile(report, dir / "no-existe" / "informe.txt");
    FAIL() << "a report in a missing folder was written";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("No se puede escribir el informe"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("informe.txt"), std::string::npos) << e.what();
  }
}

// The windows show the model and save its text; the batch tool writes the same
// text. It must be the report's own, whatever the report holds.
TEST(ReportModelTest, TextIsTheReportsOwn) {
  // For each way of filling a report, the model's text, its counts per kind and its total of
  // notices must match the report itself.
  static constexpr const char* kNaming[] = {"grupo", "contenido"};
  auto document = std::make_shared<XmlDocument>();
  document->LoadBytes("<h><s grupo='1A' contenido='MAT'/><s grupo='2B'/></h>", "h.xml");
  const auto elements = document->SelectNodes("/h/s");

  // The fills are an empty report, an empty title, facts and rows only, and mixed entries whose
  // element items are named from a kept document.
  std::vector<std::function<void(RunReport&)>> fills = {
      [](RunReport&) {},
      [](RunReport& r) { r.SetTitle({}); },
      [](RunReport& r) {
        r.SetFact("Documento de ITACA", "C:\\centro.xml");
        r.SetRows("PROFT", 2);
        r.SetRows("AULAT", 0);
      },
      [&](RunReport& r) {
        // Kinds and reasons interleaved: grouped in the order each first occurred.
        r.Add(Kind::Changed, "código cambiado"_cp1252, "asignatura ÑU"_cp1252);
        r.Add(Kind::LeftOut, "de otra plantilla", elements[0], kNaming);
        r.Add(Kind::Incomplete, "docente desconocido", "grupo 1A, docente 9");
        r.Add(Kind::LeftOut, "sin grupo", elements[1], kNaming);
        r.Add(Kind::LeftOut, "de otra plantilla", "grupo 3C");
        r.Keep(document);
      },
  };
  for (std::size_t i = 0; i < fills.size(); ++i) {
    RunReport report("Informe de prueba");
    fills[i](report);
    const ReportModel model(report);
    EXPECT_EQ(model.Text(), report.Text()) << "caso " << i;
    long notices = 0;
    for (Kind kind : {Kind::LeftOut, Kind::Incomplete, Kind::Changed}) {
      EXPECT_EQ(model.Count(kind), report.Count(kind)) << "caso " << i;
      notices += report.Count(kind);
    }
    EXPECT_EQ(model.Notices(), notices) << "caso " << i;
  }
}

// Checks the model's groups and their lines after the report is gone.
TEST(ReportModelTest, GroupsHoldTheirItemsAndOutliveTheDocument) {
  static constexpr const char* kNaming[] = {"grupo"};
  RunReport report("Informe");
  {
    auto document = std::make_shared<XmlDocument>();
    document->LoadBytes("<h><s grupo='1A'/><s grupo='2B'/></h>", "h.xml");
    for (const XmlElement& s : document->SelectNodes("/h/s"))
      report.Add(Kind::LeftOut, "de otra plantilla", s, kNaming);
    report.Keep(document);
  }
  // This Incomplete entry is added before the last two LeftOut entries.
  report.Add(Kind::Incomplete, "aula desconocida", "aula 9");
  report.Add(Kind::LeftOut, "sin grupo", "grupo 3C");
  report.Add(Kind::LeftOut, "de otra plantilla", "grupo 4D");

  auto model = std::make_unique<ReportModel>(report);
  // The model must hold copies: the report is replaced here, and the document it kept goes with
  // it.
  report = RunReport();  // the model is a copy: the report and its document may go
  // Groups of one kind stay together. sin grupo, added after the Incomplete entry, still comes
  // before it, and the late 4D joins the first group.
  ASSERT_EQ(model->Groups().size(), 3u);
  const auto& groups = model->Groups();
  EXPECT_EQ(groups[0].kind, Kind::LeftOut);
  EXPECT_EQ(GroupLine(groups[0]), "de otra plantilla (3)");
  EXPECT_EQ(groups[0].items, (std::vector<std::string>{"grupo 1A", "grupo 2B", "grupo 4D"}));
  EXPECT_EQ(GroupLine(groups[1]), "sin grupo (1)");
  EXPECT_EQ(groups[2].kind, Kind::Incomplete);
  EXPECT_EQ(groups[2].items, std::vector<std::string>{"aula 9"});
  // A kind's line gives its count, four here; with no entries it reads nada.
  EXPECT_EQ(KindLine(Kind::LeftOut, model->Count(Kind::LeftOut)), "Dejado fuera: 4");
  EXPECT_EQ(KindLine(Kind::Changed, model->Count(Kind::Changed)), "Guardado con cambios: nada");
}

// WriteReportFile writes the same bytes from a model as from its report, and fails the same way in
// a missing folder.
TEST(ReportModelTest, FileIsTheReportsFile) {
  test::TempDir dir;
  RunReport report("Informe");
  report.SetFact("Idioma", "VALENCIÁ"_cp1252);
  report.Add(Kind::LeftOut, "aula desconocida", "aula Música"_cp1252);
  WriteReportFile(report, dir / "informe.txt");
  WriteReportFile(ReportModel(report), dir / "modelo.txt");
  EXPECT_EQ(test::ReadFile(dir / "modelo.txt"), test::ReadFile(dir / "informe.txt"));
  EXPECT_THROW(WriteReportFile(ReportModel(report), dir / "no-existe" / "informe.txt"), Error);
}

}  // namespace
}  // namespace tz
