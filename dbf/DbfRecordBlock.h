// DbfRecordBlock: the records of an open table, in one block of memory.
//
// The block is a ByteBuffer with room ahead: it grows with realloc, so a large
// table moves by remapping its pages instead of being copied, and is never
// resident twice while it grows; the room reserved ahead costs nothing until
// it is written. Owns its memory.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "text/ByteBuffer.h"

namespace tz::dbf {

class RecordBlock {
 public:
  char* data() { return block_.data(); }
  const char* data() const { return block_.data(); }
  std::size_t size() const { return size_; }

  void Append(const char* bytes, std::size_t count) {
    if (count == 0) return;
    Reserve(size_ + count);
    std::memcpy(block_.data() + size_, bytes, count);
    size_ += count;
  }
  void Reserve(std::size_t bytes) {
    const std::size_t capacity = block_.size();
    if (bytes <= capacity) return;
    block_.Resize(bytes > 2 * capacity ? bytes : 2 * capacity);
  }
  // Keeps the first `bytes` and gives the rest of the block back. Never
  // throws: should the system refuse even to shrink it, the block stays larger.
  void Truncate(std::size_t bytes) {
    if (bytes >= size_) return;
    size_ = bytes;
    try {
      block_.Resize(bytes);
    } catch (const std::bad_alloc&) {
    }
  }
  void Release() { *this = RecordBlock(); }

 private:
  ByteBuffer block_;
  std::size_t size_ = 0;
};

}  // namespace tz::dbf
