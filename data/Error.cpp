/*
 * Turns an errno value or an error_code into a short Spanish reason in Windows-1252. Common codes
 * have fixed texts; any other code takes the C library's text, converted as UTF-8.
 */
#include "data/Error.h"

#include <cerrno>
#include <cstring>

#include "data/CodePage.h"

namespace tz {

std::string SystemErrorText(int code) {
  switch (code) {
    case EACCES:
    case EPERM: return "no hay permiso";
    case ENOENT: return "no existe";
    case ENOSPC:
    case EDQUOT: return "no queda espacio en el disco";
    case EFBIG: return "el archivo sería demasiado grande";
    case EROFS: return "el disco es de solo lectura";
    case EISDIR: return "es una carpeta";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EEXIST: return "ya existe";
    case EBUSY:
    case ETXTBSY: return "está en uso";
    case EIO: return "error de lectura o escritura en el disco";
    case ENAMETOOLONG: return "el nombre es demasiado largo";
    // strerror's text is read as UTF-8 and converted, so characters outside Windows-1252 become
    // '?'.
    default: return Utf8ToCp1252(std::strerror(code));
  }
}

std::string SystemErrorText(const std::error_code& error) {
  // For both categories the value is read as an errno value; any other category gives its own
  // message.
  if (error.category() == std::generic_category() || error.category() == std::system_category())
    return SystemErrorText(error.value());
  return Utf8ToCp1252(error.message());
}

}  // namespace tz
