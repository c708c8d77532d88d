/*
 * Checks that SystemErrorText gives the same plain Spanish phrase for a file failure whether it
 * gets a raw errno or a generic-category std::error_code, and that codes outside that set still
 * get some text.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "os/SystemError.h"

namespace tz {
namespace {

TEST(SystemErrorText, FileFailuresReadAsPlainSpanish) {
  // Each errno paired with the exact phrase expected for it; EFBIG's text holds a Windows-1252
  // accent.
  const std::pair<int, const char*> cases[] = {
      {ENOSPC, "no queda espacio en el disco"},
      {EFBIG, "el archivo sería demasiado grande"_cp1252},
      {EACCES, "no hay permiso"},
      {EROFS, "el disco es de solo lectura"},
      {EISDIR, "es una carpeta"},
  };
  // Both overloads must give the same phrase for the same number.
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(SystemErrorText(code), text) << code;
    EXPECT_EQ(SystemErrorText(std::error_code(code, std::generic_category())), text) << code;
  }
  // EPROTO is not among the phrases above, so only some non-empty text is required.
  EXPECT_FALSE(SystemErrorText(EPROTO).empty());  // any other reason still says something
}

}  // namespace
}  // namespace tz
