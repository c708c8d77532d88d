// CommandLine: what ZarboWin asks for when it starts the desktop program.
//
// No parameters, or exactly two: the job word ("importar" / "exportar", ASCII
// letter case ignored) and the host window's handle in hexadecimal digits.
// Any other count starts the program standalone. Shared by both desktop
// programs; text is Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tz {

enum class JobPanel { Both, ZarboToItacaOnly, ItacaToZarboOnly };

struct StartRequest {
  bool hostMode = false;             // exactly two parameters
  JobPanel panels = JobPanel::Both;  // "importar" keeps BImportar's panel, "exportar" BExportar's
  std::optional<std::uint64_t> handle;  // the host window, when the digits were hexadecimal
  std::string handleError;              // the conversion message otherwise
};

StartRequest ParseCommandLine(const std::vector<std::string>& parameters);

}  // namespace tz
