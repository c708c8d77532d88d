// SystemError: a failed file operation's reason in plain Spanish, for the end
// of a tz::Error message. The layer below keeps std::error_code; this is where
// it becomes words.
#pragma once

#include <string>
#include <system_error>

namespace tz {

// "no queda espacio en el disco", "no hay permiso", or the system's own text.
std::string SystemErrorText(int errnoValue);                // an errno value
std::string SystemErrorText(const std::error_code& error);  // errno or the system's own code

}  // namespace tz
