// DbfTableFile: an open table's file, its lock, and when changes reach it.
//
// Written through, every change is written at once (record, then count), so
// that another open of the file sees it. Written at close, the changes wait in
// memory and Close writes header, records and end mark in one pass. A table
// over bytes in memory has no file at all and refuses every write.
//
// Every failure throws tz::Error naming the table.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "dbf/DbfRowStore.h"
#include "os/FileLock.h"

namespace tz::dbf {

struct TableFile {
  // Where the table came from: the file, or for bytes in memory their name.
  std::filesystem::path path;

  // How messages name the table.
  std::string name;

  // Holds the open file and its lock. Invariant: held while a table opened
  // from disk is open, and exclusive whenever atClose is set.
  FileLock lock;

  // Opened from bytes in memory: nothing is ever written, and there is no lock.
  bool inMemory = false;

  // Writes::AtClose: WriteAt, WriteCount and StampDate only take note, and
  // WriteWhole does the writing.
  bool atClose = false;

  // At close: memory holds something the file does not yet have. Also left
  // set when WriteWhole fails half-way, so the owner knows the file is not whole.
  bool dirty = false;

  // At close: Pack dropped rows, so the file must also be cut to its new end.
  // Invariant: shrunk implies dirty.
  bool shrunk = false;

  // Written through: today's date is already in the header, so the many
  // writes of a run stamp it once.
  bool dateStamped = false;

  // The header bytes as read; at close they are written again with the count
  // and date brought up to date.
  std::string header;

  // The file's bytes, read through the lock's handle.
  std::string ReadAll() const;

  // Throws unless rows may be written: a disk file opened for writing, of a
  // layout the engine writes (`writable`).
  void CheckWritable(bool writable) const;

  void WriteAt(std::size_t offset, const char* data, std::size_t size) const;
  void WriteCount(long count) const;
  void StampDate();

  // At close and dirty: the whole file from `rows`. Clears atClose first, so
  // a failure leaves dirty set and the file known to be incomplete.
  void WriteWhole(const RowStore& rows);

  // The number of records the header on disk announces; false when it cannot
  // be read (the owner then keeps what it has).
  bool ReadCount(long& count) const;

  // Back to a closed table: the lock released, every flag cleared.
  void Clear();
};

}  // namespace tz::dbf
