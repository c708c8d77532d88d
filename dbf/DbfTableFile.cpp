/*
 * Carries out the file side of an open table: reading all its bytes, refusing writes to in-memory
 * or read-only tables, and writing records, the record count and the date either at once or later.
 * When atClose is set, WriteAt, WriteCount and StampDate return without touching disk, and
 * StampDate only marks the table dirty; WriteWhole then writes header, records and end mark in one
 * pass. The record count sits at kCountOffset as a 4-byte little-endian number, read by ReadCount
 * and written by WriteCount and WriteWhole.
 */
#include "dbf/DbfTableFile.h"

#include <cstdint>

#include "dbf/DbfFormat.h"
#include "os/SystemError.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"

namespace tz::dbf {
namespace {

// Folds the bytes from the last to the first, so p[0] ends up lowest: bytes 10 00 00 00 give 16.
std::uint32_t Le32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

// Inverse of Le32: the lowest byte goes first, so 16 becomes 10 00 00 00.
void PutLe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<char>(v & 0xFF);
}

}  // namespace

std::string TableFile::ReadAll() const {
  const os::File& file = lock.File();
  std::uint64_t size = 0;
  std::size_t done = 0;
  std::string bytes;
  std::error_code error = file.Size(size);
  if (!error) {
    bytes.resize(static_cast<std::size_t>(size));
    error = file.ReadAt(0, bytes.data(), bytes.size(), done);
  }
  if (error) throw Error("No se puede leer la tabla " + name + ": " + SystemErrorText(error) + ".");
  // Keeps only the bytes the read returned, so a file shorter than Size reported yields a shorter
  // string, not trailing zeros.
  bytes.resize(done);
  return bytes;
}

void TableFile::CheckWritable(bool writable) const {
  // In-memory and read-only opens are refused before the format check, so their message says
  // read-only even for a foreign format.
  if (inMemory || !lock.Writable())
    throw Error("No se puede escribir en la tabla " + name +
                ": está abierta solo para lectura."_cp1252);
  if (!writable)
    throw Error("No se puede escribir en la tabla " + name +
                ": la hizo otro programa en un formato que solo se lee.");
}

void TableFile::WriteAt(std::size_t offset, const char* data, std::size_t size) const {
  if (atClose) return;
  if (const std::error_code error = lock.File().WriteAt(offset, data, size))
    throw Error("No se puede escribir en la tabla " + name + ": " + SystemErrorText(error) + ".");
}

void TableFile::WriteCount(long count) const {
  if (atClose) return;
  char bytes[4];
  PutLe32(bytes, static_cast<std::uint32_t>(count));
  WriteAt(kCountOffset, bytes, sizeof bytes);
}

void TableFile::StampDate() {
  if (atClose) {
    dirty = true;
    return;
  }
  // Stamped once per open; Clear resets the flag for the next open.
  if (dateStamped) return;
  char date[3];
  StampToday(date);
  WriteAt(kDateOffset, date, sizeof date);
  dateStamped = true;
}

void TableFile::WriteWhole(const RowStore& rows) {
  // A clean AtClose table is left as it is on disk, and a Through table has nothing to do here.
  if (!atClose || !dirty) return;
  std::string head = header;
  PutLe32(head.data() + kCountOffset, static_cast<std::uint32_t>(rows.count));
  StampToday(head.data() + kDateOffset);
  const char end = kEndOfFile;
  const std::size_t start = rows.layout.headerLength;
  atClose = false;  // WriteAt below goes to disk
  WriteAt(0, head.data(), head.size());
  WriteAt(start, rows.records.data(), rows.records.size());
  WriteAt(start + rows.records.size(), &end, 1);
  // After Pack the new end lies before the old one, so the file is cut just past the end mark.
  if (shrunk)
    if (const std::error_code error = lock.File().Truncate(start + rows.records.size() + 1))
      throw Error("No se puede acortar la tabla " + name + ": " + SystemErrorText(error) + ".");
  // Reached only when every write succeeded; a throw above leaves dirty set while atClose is
  // already off.
  dirty = shrunk = false;
}

bool TableFile::ReadCount(long& count) const {
  char bytes[4];
  std::size_t got = 0;
  // A read error or a short header gives false instead of a throw, and count is left as it was.
  if (lock.File().ReadAt(kCountOffset, bytes, sizeof bytes, got) || got != sizeof bytes)
    return false;
  count = static_cast<long>(Le32(bytes));
  return true;
}

void TableFile::Clear() {
  // The path and name stay: a closed table still names itself in messages.
  lock.Release();
  inMemory = atClose = dirty = shrunk = dateStamped = false;
  header.clear();
}

}  // namespace tz::dbf
