#include "app/CommandLine.h"

#include "app/UiText.h"
#include "data/Error.h"
#include "data/TextHelpers.h"

StartRequest ParseCommandLine(const QStringList& parameters) {
  StartRequest request;
  if (parameters.size() != 2) return request;
  request.hostMode = true;

  const std::string word = tz::LowerAscii(ui::ToCore(parameters[0]));
  if (word == "importar") request.panels = JobPanel::ZarboToItacaOnly;
  if (word == "exportar") request.panels = JobPanel::ItacaToZarboOnly;

  try {
    // "$" makes the conversion read the digits as hexadecimal.
    const long long handle = tz::StrToInt("$" + ui::ToCore(parameters[1]));
    // Window handles are 32-bit integers; the conversion reads at most that.
    if (handle >= 0 && handle <= 0xFFFFFFFFll)
      request.handle = static_cast<std::uint64_t>(handle);
    else
      request.handleError = QStringLiteral("'$%1' no es un valor entero válido").arg(parameters[1]);
  } catch (const tz::Error& error) {
    // The core's message is Windows-1252 text.
    request.handleError = ui::FromCore(error.what());
  }
  return request;
}
