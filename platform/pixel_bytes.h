#pragma once
// The bytes of one picture, from calloc: a block as large as a screen comes
// as fresh zero pages from the system, so a new picture costs nothing to
// clear and its memory is touched only where it is drawn. Every byte that is
// new to the store reads 0; there is no spare capacity to go stale.
#include <cstddef>
#include <cstdint>

namespace nupe {

class PixelBytes {
 public:
  using value_type = std::uint8_t;
  using size_type = std::size_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  PixelBytes() = default;
  explicit PixelBytes(std::size_t size);  // all 0; throws std::bad_alloc
  // `size` bytes at `data` that belong to someone else (memory shared with
  // a display server), used in place and never freed here; a copy of them,
  // and a resize, is memory of its own.
  static PixelBytes Borrowed(std::uint8_t* data, std::size_t size);
  bool IsBorrowed() const { return borrowed_; }
  PixelBytes(const PixelBytes& other);
  PixelBytes(PixelBytes&& other) noexcept;
  PixelBytes& operator=(const PixelBytes& other);
  PixelBytes& operator=(PixelBytes&& other) noexcept;
  ~PixelBytes();

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  std::uint8_t& operator[](std::size_t i) { return data_[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return data_[i]; }

  // The first min(size, new size) bytes kept, any new ones 0, in a block of
  // exactly the new size.
  void resize(std::size_t size);

  friend bool operator==(const PixelBytes& a, const PixelBytes& b);
  friend void swap(PixelBytes& a, PixelBytes& b) noexcept {
    std::uint8_t* d = a.data_;
    a.data_ = b.data_;
    b.data_ = d;
    const std::size_t s = a.size_;
    a.size_ = b.size_;
    b.size_ = s;
    const bool borrowed = a.borrowed_;
    a.borrowed_ = b.borrowed_;
    b.borrowed_ = borrowed;
  }

 private:
  void Free();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool borrowed_ = false;
};

}  // namespace nupe
