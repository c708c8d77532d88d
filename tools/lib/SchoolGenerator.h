// SchoolGenerator: invented ITACA documents of any size, for the sample
// school, the tests and the benchmarks. The same factor and seed always give
// the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/lib/ItacaWriter.h"
#include "tools/lib/SchoolBuilder.h"
#include "tools/lib/SchoolModel.h"

namespace tz::tools {

struct GeneratorOptions {
  double factor = 1.0;
  std::uint64_t seed = 1;
  XmlEncoding encoding = XmlEncoding::Latin1;
};

// "utf-8" or "iso-8859-1" (letter case ignored); tz::Error otherwise.
XmlEncoding ParseEncoding(std::string_view name);

// The document's bytes.
std::string GenerateSchool(const GeneratorOptions& options);

// Writes the document to `file` (through a temporary file beside it) and
// returns the school it holds. Throws tz::Error naming the file on failure.
School WriteSchool(const std::filesystem::path& file, const GeneratorOptions& options);

}  // namespace tz::tools
