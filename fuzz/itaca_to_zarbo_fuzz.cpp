// The ITACA to ZarboWin job on an arbitrary document, in a fresh work folder.
//
// Input: byte 0 answers the questions (bit i: the i-th question, set = "Sí"),
// byte 1 picks the language typed in the template dialog (none, "CASTELLANO",
// "VALENCIÁ"), the rest is the document. A run either finishes with every work
// table readable, or fails with a message and leaves the work folder as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "zarbowin/WorkTables.h"
#include "import/ItacaToZarbo.h"

namespace fs = std::filesystem;
using tz::fuzz::Require;

namespace {

std::optional<std::string> TypedLanguage(std::uint8_t byte) {
  switch (byte % 3) {
    case 1:
      return tz::kCastilian;
    case 2:
      return tz::kValencian;
    default:
      return std::nullopt;
  }
}

void CheckTablesReadable(const fs::path& work, const tz::ImportResult& result) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(work)) {
    (void)entry;
    ++files;
  }
  Require(files == tz::RebuiltTables().size(), "the work folder holds other files than the tables");
  for (tz::WorkTable which : tz::RebuiltTables()) {
    const std::string& name = tz::TableName(which);
    tz::DbfTable table;
    table.Open(work / (name + ".DBF"), tz::OpenMode::Shared);
    const std::vector<std::string> fields = table.FieldNames();
    long rows = 0;
    for (table.First(); !table.Eof(); table.Next(), ++rows)
      for (const std::string& field : fields) (void)table.GetText(field);
    const auto counted = result.rowsPerTable.find(name);
    Require(counted != result.rowsPerTable.end() && counted->second == rows,
            "a table's rows differ from the run's count", name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const fs::path root = tz::fuzz::Scratch::Get().Reset("run");
  const fs::path work = root / "ztemp";
  const fs::path document = root / "centro.xml";
  fs::create_directory(work);
  tz::fuzz::WriteBytes(document,
                       std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

  tz::MainState state;
  state.WorkDir = work;
  tz::fuzz::FuzzUi ui(document, data[0], TypedLanguage(data[1]));
  const auto before = tz::fuzz::Snapshot(work);
  const tz::ImportResult result = tz::RunItacaToZarbo(state, ui);

  Require(ui.waitDepth == 0, "the wait cursor stays on");
  switch (result.outcome) {
    case tz::JobOutcome::Finished:
      Require(state.RunStatus == 1 && !state.JobButtonsEnabled,
              "a finished run leaves the wrong state");
      try {
        CheckTablesReadable(work, result);
      } catch (const tz::Error& e) {
        Require(false, "a finished run wrote a table that cannot be read", e.what());
      }
      break;
    case tz::JobOutcome::Failed:
      Require(ui.errors >= 1 && !ui.lastError.empty(), "a failed run says nothing");
      Require(tz::fuzz::Snapshot(work) == before, "a failed run changed the work folder",
              ui.lastError);
      Require(state.RunStatus == 0 && state.JobButtonsEnabled,
              "a failed run changed the run status");
      break;
    case tz::JobOutcome::NoFile:
      Require(false, "the chosen document was not found");
  }
  return 0;
}
