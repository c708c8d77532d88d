// ItacaWriter: a School as the text of an ITACA document.
//
// The declaration names the encoding, as ITACA writes it; a comment stands
// before the root; one element per line. In ISO-8859-1 a Windows-1252
// character outside that set is written as a character reference.
#pragma once

#include <string>

#include "tools/lib/SchoolModel.h"

namespace tz::tools {

enum class XmlEncoding { Latin1, Utf8 };

std::string RenderItaca(const School& school, XmlEncoding encoding);

}  // namespace tz::tools
