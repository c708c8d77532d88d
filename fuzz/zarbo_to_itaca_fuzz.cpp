// The ZarboWin to ITACA job with an arbitrary SOLUC beside a fixed school.
//
// The work tables come from one ITACA to ZarboWin run over the tests' small
// school, made once per process; each input is written as SOLUC.DBF next to them. A
// run either writes a document that loads again, changing no work table but
// DIASHORAST, or fails with a message and changes nothing at all.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "text/Error.h"
#include "xml/XmlDocument.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "support/SmallSchool.h"

namespace fs = std::filesystem;
using tz::fuzz::Require;

namespace {

const char* const kSchool = tz::test::kSmallSchool;

using Files = std::map<std::string, std::string>;

// The work tables of one import of the school, made once, from an older
// version of it (another end for the first session), so that a rebuilt
// DIASHORAST differs from the one in place.
const Files& WorkTables() {
  static const Files tables = [] {
    const fs::path root = tz::fuzz::Scratch::Get().Reset("base");
    const fs::path work = root / "ztemp";
    fs::create_directory(work);
    std::string older = kSchool;
    const std::string end = "hora_hasta=\"08:55\"";
    older.replace(older.find(end), end.size(), "hora_hasta=\"08:50\"");
    tz::fuzz::WriteBytes(root / "centro.xml", older);
    tz::MainState state;
    state.WorkDir = work;
    tz::fuzz::FuzzUi ui(root / "centro.xml", 0);
    const tz::ImportResult result = tz::RunItacaToZarbo(state, ui);
    Require(result.outcome == tz::JobOutcome::Finished, "the fixed school does not import",
            ui.lastError);
    return tz::fuzz::Snapshot(work);
  }();
  return tables;
}

std::time_t FixedMoment() { return 1709622489; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Files& tables = WorkTables();
  const fs::path root = tz::fuzz::Scratch::Get().Reset("run");
  const fs::path work = root / "ztemp";
  const fs::path docs = root / "docs";
  fs::create_directory(work);
  fs::create_directory(docs);
  const fs::path document = docs / "centro.xml";
  tz::fuzz::WriteBytes(document, kSchool);
  for (const auto& [name, bytes] : tables) tz::fuzz::WriteBytes(work / name, bytes);
  tz::fuzz::WriteBytes(work / "SOLUC.DBF",
                       std::string_view(reinterpret_cast<const char*>(data), size));

  tz::MainState state;
  state.WorkDir = work;
  tz::fuzz::FuzzUi ui(document, 0);
  const Files before = tz::fuzz::Snapshot(work);
  const tz::ExportResult result = tz::RunZarboToItaca(state, ui, FixedMoment);
  const Files after = tz::fuzz::Snapshot(work);
  const fs::path output = tz::OutputFileFor(document);

  Require(ui.waitDepth == 0, "the wait cursor stays on");
  switch (result.outcome) {
    case tz::JobOutcome::Finished: {
      Require(result.outputFile == output && fs::is_regular_file(output),
              "no document was written");
      Files expected = before;
      expected.erase("DIASHORAST.DBF");
      Files changed = after;
      changed.erase("DIASHORAST.DBF");
      Require(changed == expected, "a finished run changed a table other than DIASHORAST");
      Require(after.count("DIASHORAST.DBF") == 1, "DIASHORAST is gone");
      tz::XmlDocument written;
      try {
        written.Load(output);
      } catch (const tz::XmlLoadError& e) {
        Require(false, "the written document does not load", e.what());
      }
      Require(written.DocumentElement().Name() == "centro", "the written root is not centro");
      Require(written.CountNodes("/centro/horarios_grupo") == 1 &&
                  written.CountNodes("/centro/horarios_ocupaciones") == 1,
              "the written document lacks its two containers");
      break;
    }
    case tz::JobOutcome::Failed:
      Require(ui.errors >= 1 && !ui.lastError.empty(), "a failed run says nothing");
      Require(after == before, "a failed run changed the work folder", ui.lastError);
      Require(!fs::exists(output), "a failed run left a document", ui.lastError);
      break;
    case tz::JobOutcome::NoFile:
      Require(false, "the document or SOLUC was not found");
  }
  std::size_t inDocs = 0;
  for (const auto& entry : fs::directory_iterator(docs)) {
    (void)entry;
    ++inDocs;
  }
  Require(inDocs == (result.outcome == tz::JobOutcome::Finished ? 2u : 1u),
          "the document folder holds a leftover file");
  return 0;
}
