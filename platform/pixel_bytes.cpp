#include "platform/pixel_bytes.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace nupe {

namespace {

std::uint8_t* Zeroed(std::size_t size) {
  if (size == 0) return nullptr;
  void* p = std::calloc(size, 1);
  if (!p) throw std::bad_alloc();
  return static_cast<std::uint8_t*>(p);
}

// Written over at once: no need to clear it first.
std::uint8_t* CopyOf(const std::uint8_t* from, std::size_t size) {
  if (size == 0) return nullptr;
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  std::memcpy(p, from, size);
  return static_cast<std::uint8_t*>(p);
}

}  // namespace

PixelBytes::PixelBytes(std::size_t size) : data_(Zeroed(size)), size_(size) {}

PixelBytes::PixelBytes(const PixelBytes& other) : data_(CopyOf(other.data_, other.size_)), size_(other.size_) {}

PixelBytes::PixelBytes(PixelBytes&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

PixelBytes& PixelBytes::operator=(const PixelBytes& other) {
  if (this != &other) {
    std::uint8_t* copy = CopyOf(other.data_, other.size_);
    std::free(data_);
    data_ = copy;
    size_ = other.size_;
  }
  return *this;
}

PixelBytes& PixelBytes::operator=(PixelBytes&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

PixelBytes::~PixelBytes() { std::free(data_); }

void PixelBytes::resize(std::size_t size) {
  if (size == size_) return;
  std::uint8_t* grown = Zeroed(size);
  if (size_ != 0 && size != 0) std::memcpy(grown, data_, size < size_ ? size : size_);
  std::free(data_);
  data_ = grown;
  size_ = size;
}

bool operator==(const PixelBytes& a, const PixelBytes& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}

}  // namespace nupe
