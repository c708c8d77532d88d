// POSIX side of os::PrepareConsole: terminals and arguments are UTF-8 already.
#include "os/Os.h"

namespace tz::os {

std::vector<std::string> PrepareConsole(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace tz::os
