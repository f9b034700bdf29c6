// A fixed-size array of plain values that starts all zero and is allocated
// apart from its owner: the system hands out large zeroed blocks as pages it
// fills only when first touched, so an owner that is built at start (the
// game's search worker) does not pay for writing megabytes of zeros it may
// never read.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace tamsin {

template <class T, std::size_t N>
class ZeroedArray {
  // Plain values only: all-zero bytes must be T's zero value (a type with
  // member defaults has them all zero).
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);

 public:
  ZeroedArray() : data_(static_cast<T*>(std::calloc(N, sizeof(T)))) {
    if (data_ == nullptr) throw std::bad_alloc();
  }
  ~ZeroedArray() { std::free(data_); }
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + N; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + N; }
  static constexpr std::size_t size() { return N; }
  // The bytes of the values, as the array's own sizeof would give them.
  static constexpr std::size_t bytes() { return N * sizeof(T); }

 private:
  T* data_;
};

}  // namespace tamsin
