/*
 * Builds the --language validator. The UTF-8 input is converted to Windows-1252, folded and
 * compared with the two names. On a match, the value is rewritten in place to the exact constant
 * in UTF-8; otherwise an error text is returned.
 */
#include "cli/LanguageOption.h"

#include <string>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "frontend/MainState.h"

namespace tz::cli {
namespace {

// Upper case, the accents of the two names' vowels dropped (Windows-1252).
std::string Folded(const std::string& cp1252) {
  std::string folded;
  for (unsigned char c : cp1252) {
    // Only ASCII letters are uppercased and only A-accents are folded, so "valenciá" becomes
    // "VALENCIA".
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c == 0xC1 || c == 0xC0 || c == 0xE1 || c == 0xE0) c = 'A';  // Á À á à
    folded += static_cast<char>(c);
  }
  return folded;
}

}  // namespace

CLI::Validator LanguageValidator() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const std::string folded = Folded(Utf8ToCp1252(value));
        if (folded == "VALENCIA") {
          value = Cp1252ToUtf8(kValencian);
          // An empty string tells CLI11 that the value is accepted.
          return {};
        }
        if (folded == "CASTELLANO") {
          value = Cp1252ToUtf8(kCastilian);
          return {};
        }
        return Cp1252ToUtf8("el idioma '" + Utf8ToCp1252(value) +
                            "' no existe: escriba VALENCIÁ o CASTELLANO (en mayúsculas o "
                            "minúsculas, con o sin acento)"_cp1252);
      },
      Cp1252ToUtf8("VALENCIÁ|CASTELLANO"_cp1252), "idioma");
}

}  // namespace tz::cli
