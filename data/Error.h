// Error: the one exception type of the core.
//
// Every failing table, document or conversion operation throws an Error whose
// message says in plain Spanish what is wrong and where (file, table, field,
// element, attribute). Messages are Windows-1252 text like the rest of the core.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace tz {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The system's reason for a failed file operation, in plain Spanish
// ("no queda espacio en el disco"), for the end of a message.
std::string SystemErrorText(int errnoValue);                // an errno value
std::string SystemErrorText(const std::error_code& error);  // errno or the system's own code

}  // namespace tz
