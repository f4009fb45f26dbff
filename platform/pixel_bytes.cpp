#include "platform/pixel_bytes.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace nupe {

namespace {

// Blocks as large as a screen come from the system page by page, each at the
// same place within its pages. A copy from one to another at the same
// offsets then keeps meeting the processor's 4 KiB aliasing of loads and
// stores, and runs at half speed; so the pictures of such blocks start at
// different places within a page, a cache line or more apart.
constexpr std::size_t kStaggeredFrom = 256 * 1024;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kStep = 1088;  // 17 cache lines: a new place within the page each time

std::size_t NextStagger() {
  static std::size_t next = 0;
  next = (next + kStep) % kPage;
  return next;
}

// The block's own start is kept just before the picture, for free().
std::uint8_t* Place(void* block, std::size_t stagger) {
  auto* base = static_cast<std::uint8_t*>(block);
  std::uint8_t* data = base + stagger + sizeof(void*);
  std::memcpy(data - sizeof(void*), &block, sizeof(void*));
  return data;
}

std::uint8_t* Allocate(std::size_t size, bool zero) {
  if (size == 0) return nullptr;
  if (size < kStaggeredFrom) {
    void* p = zero ? std::calloc(size, 1) : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(p);
  }
  const std::size_t stagger = NextStagger();
  const std::size_t total = size + stagger + sizeof(void*);
  void* block = zero ? std::calloc(total, 1) : std::malloc(total);
  if (!block) throw std::bad_alloc();
  return Place(block, stagger);
}

void Release(std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return;
  if (size < kStaggeredFrom) {
    std::free(data);
    return;
  }
  void* block = nullptr;
  std::memcpy(&block, data - sizeof(void*), sizeof(void*));
  std::free(block);
}

std::uint8_t* Zeroed(std::size_t size) { return Allocate(size, true); }

// Written over at once: no need to clear it first.
std::uint8_t* CopyOf(const std::uint8_t* from, std::size_t size) {
  std::uint8_t* p = Allocate(size, false);
  if (size != 0) std::memcpy(p, from, size);
  return p;
}

}  // namespace

PixelBytes::PixelBytes(std::size_t size) : data_(Zeroed(size)), size_(size) {}

PixelBytes PixelBytes::Borrowed(std::uint8_t* data, std::size_t size) {
  PixelBytes bytes;
  bytes.data_ = data;
  bytes.size_ = data ? size : 0;
  bytes.borrowed_ = true;
  return bytes;
}

void PixelBytes::Free() {
  if (!borrowed_) Release(data_, size_);
  borrowed_ = false;
}

PixelBytes::PixelBytes(const PixelBytes& other) : data_(CopyOf(other.data_, other.size_)), size_(other.size_) {}

PixelBytes::PixelBytes(PixelBytes&& other) noexcept
    : data_(other.data_), size_(other.size_), borrowed_(other.borrowed_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.borrowed_ = false;
}

PixelBytes& PixelBytes::operator=(const PixelBytes& other) {
  if (this != &other) {
    std::uint8_t* copy = CopyOf(other.data_, other.size_);
    Free();
    data_ = copy;
    size_ = other.size_;
  }
  return *this;
}

PixelBytes& PixelBytes::operator=(PixelBytes&& other) noexcept {
  if (this != &other) {
    Free();
    data_ = other.data_;
    size_ = other.size_;
    borrowed_ = other.borrowed_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.borrowed_ = false;
  }
  return *this;
}

PixelBytes::~PixelBytes() { Free(); }

void PixelBytes::resize(std::size_t size) {
  if (size == size_) return;
  std::uint8_t* grown = Zeroed(size);
  if (size_ != 0 && size != 0) std::memcpy(grown, data_, size < size_ ? size : size_);
  Free();
  data_ = grown;
  size_ = size;
}

bool operator==(const PixelBytes& a, const PixelBytes& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}

}  // namespace nupe
