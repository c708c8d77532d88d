/*
 * Turns an errno value or std::error_code into Spanish text for messages. Generic and system codes
 * that match a listed errno get a fixed Spanish reason. Other generic codes use strerror, other
 * system codes use os::SystemMessage, and any other category uses its own message().
 */
#include "os/SystemError.h"

#include <cerrno>
#include <cstring>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "os/Os.h"

namespace tz {
namespace {

// Reasons worth saying in plain Spanish; 0 when the errno value is not one.
const char* PlainReason(int code) {
  // EACCES and EPERM share a reason, as do EBUSY and ETXTBSY; accented reasons use the _cp1252
  // literal to match the converted library text.
  switch (code) {
    case EACCES:
    case EPERM:
      return "no hay permiso";
    case ENOENT:
      return "no existe";
    case ENOSPC:
      return "no queda espacio en el disco";
    case EFBIG:
      return "el archivo sería demasiado grande"_cp1252;
    case EROFS:
      return "el disco es de solo lectura";
    case EISDIR:
      return "es una carpeta";
    case ENOTDIR:
      return "una parte de la ruta no es una carpeta";
    case EEXIST:
      return "ya existe";
    case EBUSY:
    case ETXTBSY:
      return "está en uso"_cp1252;
    case EIO:
      return "error de lectura o escritura en el disco";
    case ENAMETOOLONG:
      return "el nombre es demasiado largo";
    default:
      return nullptr;
  }
}

}  // namespace

std::string SystemErrorText(int code) {
  return SystemErrorText(std::error_code(code, std::generic_category()));
}

std::string SystemErrorText(const std::error_code& error) {
  const bool generic = error.category() == std::generic_category();
  if (!generic && error.category() != std::system_category()) return Utf8ToCp1252(error.message());
  if (const char* reason = PlainReason(os::PortableErrno(error))) return reason;
  return generic ? Utf8ToCp1252(std::strerror(error.value())) : os::SystemMessage(error);
}

}  // namespace tz
