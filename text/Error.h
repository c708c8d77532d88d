// Error: the one exception type of the core.
//
// Every failing table, document or conversion operation throws an Error whose
// message says in plain Spanish what is wrong and where (file, table, field,
// element, attribute). Messages are Windows-1252 text like the rest of the core.
#pragma once

#include <stdexcept>
#include <string>

namespace tz {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tz
