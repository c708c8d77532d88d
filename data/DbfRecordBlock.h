// DbfRecordBlock: the records of an open table, in one block of memory.
//
// The block grows with realloc, so a large table moves by remapping its pages
// instead of being copied, and is never resident twice while it grows; the
// room reserved ahead costs nothing until it is written. Owns its memory.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tz::dbf {

class RecordBlock {
 public:
  RecordBlock() = default;
  ~RecordBlock() { std::free(data_); }
  RecordBlock(const RecordBlock&) = delete;
  RecordBlock& operator=(const RecordBlock&) = delete;
  RecordBlock(RecordBlock&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  RecordBlock& operator=(RecordBlock&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

  void Append(const char* bytes, std::size_t count) {
    if (count == 0) return;
    Reserve(size_ + count);
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
  }
  void Reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    const std::size_t grown = bytes > 2 * capacity_ ? bytes : 2 * capacity_;
    void* moved = std::realloc(data_, grown);
    if (!moved) throw std::bad_alloc();
    data_ = static_cast<char*>(moved);
    capacity_ = grown;
  }
  // Keeps the first `bytes` and gives the rest of the block back.
  void Truncate(std::size_t bytes) {
    if (bytes >= size_) return;
    size_ = bytes;
    if (bytes == 0) return Release();
    if (void* shrunk = std::realloc(data_, bytes)) {
      data_ = static_cast<char*>(shrunk);
      capacity_ = bytes;
    }
  }
  void Release() { *this = RecordBlock(); }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tz::dbf
