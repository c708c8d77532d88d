// ByteBuffer: a whole document's bytes in one block of memory, owned.
//
// Bytes it gains are left as they are, not zero-filled: a file read into it
// writes each byte once. It grows with realloc, so a large block moves by
// remapping its pages instead of being copied, and a decoder can widen the text
// within it, from the end backwards, without a second buffer. The block always
// exists (at least one byte), so data() is never null, even when empty.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace tz {

class ByteBuffer {
 public:
  ByteBuffer() : ByteBuffer(0) {}
  // `size` bytes of unspecified value. Throws std::bad_alloc.
  explicit ByteBuffer(std::size_t size) : block_(Allocate(size)), size_(size) {}
  static ByteBuffer CopyOf(std::string_view bytes) {
    ByteBuffer copy(bytes.size());
    if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
    return copy;
  }
  ~ByteBuffer() { std::free(block_); }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  // A moved-from buffer may only be destroyed or assigned to.
  ByteBuffer(ByteBuffer&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)),
        start_(std::exchange(other.start_, 0)),
        size_(std::exchange(other.size_, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(start_, other.start_);
    std::swap(size_, other.size_);
    return *this;
  }

  char* data() { return block_ + start_; }
  const char* data() const { return block_ + start_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data(), size_}; }

  // Keeps the first min(size(), size) bytes; those gained are unspecified.
  // Throws std::bad_alloc and then leaves the buffer as it was.
  void Resize(std::size_t size) {
    void* moved = std::realloc(block_, Bytes(start_ + size));
    if (!moved) throw std::bad_alloc();
    block_ = static_cast<char*>(moved);
    size_ = size;
  }
  // Drops the first `count` bytes (at most size()) without moving the rest.
  void RemovePrefix(std::size_t count) {
    start_ += count;
    size_ -= count;
  }

 private:
  static std::size_t Bytes(std::size_t size) { return size == 0 ? 1 : size; }
  static char* Allocate(std::size_t size) {
    void* block = std::malloc(Bytes(size));
    if (!block) throw std::bad_alloc();
    return static_cast<char*>(block);
  }

  char* block_;
  std::size_t start_ = 0;
  std::size_t size_;
};

}  // namespace tz
