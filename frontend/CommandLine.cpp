#include "frontend/CommandLine.h"

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"

namespace tz {

StartRequest ParseCommandLine(const std::vector<std::string>& parameters) {
  StartRequest request;
  if (parameters.size() != 2) return request;
  request.hostMode = true;

  const std::string word = LowerAscii(parameters[0]);
  if (word == "importar") request.panels = JobPanel::ZarboToItacaOnly;
  if (word == "exportar") request.panels = JobPanel::ItacaToZarboOnly;

  const std::string digits = "$" + parameters[1];
  try {
    // "$" makes the conversion read the digits as hexadecimal.
    const long long handle = StrToInt(digits);
    // Window handles are 32-bit integers; more digits are not one.
    if (handle >= 0 && handle <= 0xFFFFFFFFll)
      request.handle = static_cast<std::uint64_t>(handle);
    else
      request.handleError = "'" + digits + "' no es un valor entero válido"_cp1252;
  } catch (const Error& error) {
    request.handleError = error.what();
  }
  return request;
}

}  // namespace tz
