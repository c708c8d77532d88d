#include <windows.h>

#include <utility>

#include "os/ReadFile.h"

namespace tz::os {
namespace {

std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

std::error_code ReadOpen(HANDLE h, ByteBuffer& bytes) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) return LastError();
  ByteBuffer read(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < read.size()) {
    constexpr std::size_t kMostAtOnce = 1u << 30;  // ReadFile counts in 32 bits
    const std::size_t left = read.size() - done;
    DWORD n = 0;
    if (!::ReadFile(h, read.data() + done,
                    static_cast<DWORD>(left < kMostAtOnce ? left : kMostAtOnce), &n, nullptr))
      return LastError();
    if (n == 0) return std::make_error_code(std::errc::io_error);  // cut while we read it
    done += n;
  }
  bytes = std::move(read);
  return {};
}

}  // namespace

std::error_code ReadWholeFile(const std::filesystem::path& file, ByteBuffer& bytes) {
  // Others may go on reading, writing, renaming or deleting it while we read.
  HANDLE h = ::CreateFileW(
      file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const std::error_code error = LastError();
    // Opening a folder is refused as access denied; say what it is instead.
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return std::make_error_code(std::errc::is_a_directory);
    return error;
  }
  const std::error_code error = ReadOpen(h, bytes);
  ::CloseHandle(h);
  return error;
}

}  // namespace tz::os
