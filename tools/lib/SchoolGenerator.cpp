/*
 * Turns generator options into an ITACA document. ParseEncoding maps a user-given name to an
 * encoding. GenerateSchool returns the rendered bytes. WriteSchool builds the school with
 * BuildSchool and renders it, writes the bytes to a ".tmp" file beside the target, renames that
 * file onto the target, and returns the school.
 */
#include "tools/lib/SchoolGenerator.h"

#include <fstream>
#include <system_error>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "os/PathText.h"

namespace fs = std::filesystem;

namespace tz::tools {

XmlEncoding ParseEncoding(std::string_view name) {
  // Lower-casing first lets "UTF-8", "Utf8" or "LATIN1" match; any other name, an empty one
  // included, throws.
  const std::string lower = LowerAscii(name);
  if (lower == "utf-8" || lower == "utf8") return XmlEncoding::Utf8;
  if (lower == "iso-8859-1" || lower == "latin1") return XmlEncoding::Latin1;
  throw Error("Codificación desconocida '"_cp1252 + std::string(name) +
              "': debe ser 'utf-8' o 'iso-8859-1'.");
}

std::string GenerateSchool(const GeneratorOptions& options) {
  return RenderItaca(BuildSchool(options.factor, options.seed), options.encoding);
}

School WriteSchool(const fs::path& file, const GeneratorOptions& options) {
  School school = BuildSchool(options.factor, options.seed);
  const std::string bytes = RenderItaca(school, options.encoding);
  // Only a completed write is renamed onto the file, so a failed write leaves any earlier file as
  // it was.
  fs::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // close() flushes, so checking the stream after it catches open, write and flush failures
    // alike.
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw Error("No se puede escribir el archivo " + PathText(file) + ".");
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  // The temporary is removed with its error ignored, so the message carries the rename's own
  // error.
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw Error("No se puede escribir el archivo " + PathText(file) + ": " + ec.message() + ".");
  }
  return school;
}

}  // namespace tz::tools
