// Windows side of Os.h: share modes for table locks, a lock file for the work
// folder, positioned ReadFile/WriteFile, FlushFileBuffers and MoveFileExW with
// write-through. Paths are wide strings throughout.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <malloc.h>

#include <cerrno>
#include <cstring>

#include "text/CodePage.h"
#include "os/Os.h"
#include "os/Wide.h"

namespace tz::os {
namespace {

// Shared opens hold a shared lock on this byte (far beyond any table's end) so
// that turning one exclusive waits for no other open to be left; share modes
// cannot change on an open handle.
constexpr DWORD kGuardOffset = 0x7FFFFFF0;

// Whatever the other opens' share modes, every open lets the file be renamed or
// deleted: a run swaps tables that it holds open itself.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// An exclusive open denies read and write sharing but still allows deletion, so a file held
// exclusively can still be renamed or deleted. Any other open that wants read or write access then
// fails with a sharing violation.
constexpr DWORD kShareNone = FILE_SHARE_DELETE;

// GetLastError must be read right after the failing call; the code goes into the system category.
std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

HANDLE H(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Locks the one guard byte and fails at once instead of waiting. Shared opens hold it shared; an
// upgrade needs it exclusive, which succeeds only when no other open holds it.
bool LockGuard(HANDLE file, bool exclusive) {
  OVERLAPPED at{};
  at.Offset = kGuardOffset;
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  return ::LockFileEx(file, flags, 0, 1, 0, &at) != 0;
}

// The result is ignored; callers re-lock the byte right after this.
void UnlockGuard(HANDLE file) {
  OVERLAPPED at{};
  at.Offset = kGuardOffset;
  ::UnlockFileEx(file, 0, 1, 0, &at);
}

// Splits the 64-bit offset into its two halves. Example: 0x100000010 gives Offset 0x10 and
// OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// ReadFile and WriteFile take a DWORD count, so each call moves at most 1 GiB. Example: a 3 GiB
// write takes three calls.
constexpr std::size_t kChunk = 1u << 30;

}  // namespace

File::~File() { Close(); }

void File::Close() {
  if (handle_ != -1) {
    ::CloseHandle(H(handle_));  // releases the byte-range locks with it
    handle_ = -1;
  }
}

std::error_code File::LockedOpen(const std::filesystem::path& file, bool exclusive, File& out) {
  out.Close();
  // Exclusive opens deny sharing and take no guard lock; shared opens share everything and take
  // the guard shared. An exclusive open therefore fails with ERROR_SHARING_VIOLATION while any
  // other open exists. A shared open fails with ERROR_LOCK_VIOLATION while another open holds the
  // guard exclusive after an upgrade.
  const DWORD share = exclusive ? kShareNone : kShareAll;
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  out.writable_ = h != INVALID_HANDLE_VALUE;
  // Falls back to read-only only on access denied. A sharing violation is not retried and is
  // returned as it is.
  if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
    h = ::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  // The handle is closed before returning the error, so `out` stays not open.
  if (!exclusive && !LockGuard(h, /*exclusive=*/false)) {
    const std::error_code error = LastError();
    ::CloseHandle(h);
    return error;
  }
  out.handle_ = reinterpret_cast<std::intptr_t>(h);
  return {};
}

std::error_code File::CreateNew(const std::filesystem::path& file, File& out) {
  out.Close();
  // CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken; PortableErrno maps that to
  // EEXIST, and Stage retries on EEXIST.
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  out.handle_ = reinterpret_cast<std::intptr_t>(h);
  out.writable_ = true;
  return {};
}

std::error_code File::LockFolder(const std::filesystem::path& folder, File& out) {
  out.Close();
  // The folder must exist and be a folder before the lock file is made; a plain file gives
  // ERROR_DIRECTORY, which maps to ENOTDIR.
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {ERROR_DIRECTORY, std::system_category()};
  // A folder cannot be locked itself: a lock file inside it is held with
  // writing denied to everyone else, and goes away with the last handle.
  const std::filesystem::path lockFile = folder / L"~transzarbo.lock";
  // OPEN_ALWAYS reuses a lock file left behind. Because write sharing is denied, a second holder's
  // read-write open fails with ERROR_SHARING_VIOLATION, which IsHeldByAnother recognises.
  HANDLE h = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  out.handle_ = reinterpret_cast<std::intptr_t>(h);
  out.writable_ = true;
  return {};
}

std::error_code File::ReadAt(std::uint64_t offset, void* data, std::size_t size,
                             std::size_t& done) const {
  done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(size - done < kChunk ? size - done : kChunk);
    if (!::ReadFile(H(handle_), static_cast<char*>(data) + done, want, &n, &at)) {
      // Reading at or past the end returns ERROR_HANDLE_EOF; it ends the loop like a read of zero
      // bytes, leaving done < size.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return LastError();
    }
    if (n == 0) break;
    done += n;
  }
  return {};
}

std::error_code File::WriteAt(std::uint64_t offset, const void* data, std::size_t size) const {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(size - done < kChunk ? size - done : kChunk);
    if (!::WriteFile(H(handle_), static_cast<const char*>(data) + done, want, &n, &at))
      return LastError();
    // A write of zero bytes is reported as a full disk, so the loop cannot spin forever.
    if (n == 0) return {ERROR_DISK_FULL, std::system_category()};
    done += n;
  }
  return {};
}

std::error_code File::Size(std::uint64_t& size) const {
  LARGE_INTEGER value{};
  if (!::GetFileSizeEx(H(handle_), &value)) return LastError();
  size = static_cast<std::uint64_t>(value.QuadPart);
  return {};
}

std::error_code File::Truncate(std::uint64_t size) const {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  // Setting the end-of-file position either shrinks the file or extends it.
  if (!::SetFileInformationByHandle(H(handle_), FileEndOfFileInfo, &end, sizeof end))
    return LastError();
  return {};
}

std::error_code File::Flush() const {
  if (!::FlushFileBuffers(H(handle_))) return LastError();
  return {};
}

bool File::TryExclusive() {
  // The open's own shared guard is dropped first, because otherwise it would block its own
  // exclusive lock. When the exclusive lock fails, the shared one is taken again and false is
  // returned.
  UnlockGuard(H(handle_));
  if (LockGuard(H(handle_), /*exclusive=*/true)) return true;
  LockGuard(H(handle_), /*exclusive=*/false);
  return false;
}

void File::BackToShared() {
  // Swaps the exclusive guard for a shared one; neither result is checked.
  UnlockGuard(H(handle_));
  LockGuard(H(handle_), /*exclusive=*/false);
}

// A new file takes the folder's permissions; there is no mode to copy.
void File::CopyPermissionsFrom(const std::filesystem::path&) const {}

bool IsHeldByAnother(const std::error_code& error) {
  // The category is checked because a Windows code could equal an unrelated errno value in the
  // generic category.
  return error.category() == std::system_category() &&
         (error.value() == ERROR_SHARING_VIOLATION || error.value() == ERROR_LOCK_VIOLATION);
}

std::error_code MoveReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // REPLACE_EXISTING overwrites the target. WRITE_THROUGH returns only once the move is on disk,
  // which is why FlushFolder does nothing here. Without MOVEFILE_COPY_ALLOWED, a move to another
  // volume fails instead of copying.
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return LastError();
  return {};
}

// A read-only file gives access denied. The attribute is cleared and the delete retried; if that
// delete still fails, the attribute is put back so the file stays protected, and the second error
// is returned. Any other first failure is returned at once.
std::error_code RemoveFile(const std::filesystem::path& file) {
  if (::DeleteFileW(file.c_str())) return {};
  const std::error_code error = LastError();
  // A read-only file refuses deletion until the attribute goes.
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (error.value() != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_READONLY))
    return error;
  if (!::SetFileAttributesW(file.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return error;
  if (::DeleteFileW(file.c_str())) return {};
  const std::error_code again = LastError();
  ::SetFileAttributesW(file.c_str(), attributes);
  return again;
}

// FlushFileBuffers carries the file's metadata, its entry in the folder
// included, to the disk with its content.
std::error_code FlushFile(const std::filesystem::path& file) {
  // FlushFileBuffers needs a handle with write access, so the file is reopened for writing.
  // Sharing everything lets this open coexist with the other opens of a staged file.
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  std::error_code error;
  if (!::FlushFileBuffers(h)) error = LastError();
  ::CloseHandle(h);
  return error;
}

// A folder's entries reach the disk with FlushFile and the write-through moves.
std::error_code FlushFolder(const std::filesystem::path&) { return {}; }

void CopyProtection(const std::filesystem::path& model, const std::filesystem::path& file) {
  // Only the read-only attribute is copied, and only ever set. A model that is missing, a folder
  // or writable leaves the file unchanged.
  const DWORD old = ::GetFileAttributesW(model.c_str());
  if (old == INVALID_FILE_ATTRIBUTES || (old & FILE_ATTRIBUTE_DIRECTORY) ||
      !(old & FILE_ATTRIBUTE_READONLY))
    return;
  const DWORD now = ::GetFileAttributesW(file.c_str());
  if (now != INVALID_FILE_ATTRIBUTES)
    ::SetFileAttributesW(file.c_str(), now | FILE_ATTRIBUTE_READONLY);
}

// TerminateProcess on the current process stops it without unwinding or exit handlers; ExitProcess
// only satisfies [[noreturn]].
void EndProcessAtOnce(int exitCode) {
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(exitCode));
  ::ExitProcess(static_cast<UINT>(exitCode));  // never reached
}

std::filesystem::path WinePrefix() { return {}; }

// _heapmin hands the CRT heap's unused memory back to the system.
void ReturnFreedMemory() { ::_heapmin(); }

unsigned long ProcessId() { return ::GetCurrentProcessId(); }

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  ::localtime_s(&local, &moment);
  return local;
}

int PortableErrno(const std::error_code& error) {
  // Codes outside the system category, such as those made from std::errc, are already errno
  // values.
  if (error.category() != std::system_category()) return error.value();
  switch (error.value()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return EIO;
    default:
      // 0 means no match; Reason in FileReplacement then uses the system's own text.
      return 0;
  }
}

std::string SystemMessage(const std::error_code& error) {
  wchar_t* text = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, so the pointer's address is
  // passed cast as the buffer and the text is freed with LocalFree. Language 0 lets the system
  // choose.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
  if (text) ::LocalFree(text);
  // Trailing line breaks, periods and spaces go, so that callers can add their own ".". Example:
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L'.' || message.back() == L' '))
    message.pop_back();
  // Without system text, the message names the code, such as "error 5 de Windows".
  if (message.empty()) return "error " + std::to_string(error.value()) + " de Windows";
  // The wide text goes through UTF-8 to Windows-1252, the encoding of every message.
  return Utf8ToCp1252(WideToUtf8(message));
}

}  // namespace tz::os
