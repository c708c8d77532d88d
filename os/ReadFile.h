// ReadFile: a whole file read into memory at once, for the documents that are
// read from start to end and then let go (the ITACA document). Tables are
// read through FileLock instead, since they stay open and locked.
//
// Failures come back as std::error_code, as everywhere in the os layer; a
// folder gives std::errc::is_a_directory on every system, so that callers can
// say so without asking the file system a second time.
#pragma once

#include <filesystem>
#include <system_error>

#include "text/ByteBuffer.h"

namespace tz::os {

// The whole of `file` in `bytes`, which is replaced only on success. A file
// that gives fewer bytes than its size (cut while being read) is a failure.
std::error_code ReadWholeFile(const std::filesystem::path& file, ByteBuffer& bytes);

}  // namespace tz::os
