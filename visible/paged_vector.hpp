// A vector kept in pages of a fixed number of elements. Growing it never
// copies what it holds, so a tree of a million open elements takes its own
// size in memory, not up to three times that while a vector moves to a
// larger block.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace unmarkify::visible {

template <typename T, unsigned kPageBits = 12>
class PagedVector {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](std::size_t i) { return pages_[i >> kPageBits][i & kMask]; }
  const T& operator[](std::size_t i) const { return pages_[i >> kPageBits][i & kMask]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  void push_back(T value) {
    if ((size_ >> kPageBits) == pages_.size()) pages_.push_back(std::make_unique<T[]>(kPageSize));
    (*this)[size_++] = std::move(value);
  }

  // Frees a page once two are empty, so that a size moving to and fro across
  // a page's edge does not allocate each time.
  void pop_back() {
    --size_;
    if (pages_.size() > (size_ >> kPageBits) + 2) pages_.pop_back();
  }

 private:
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
  static constexpr std::size_t kMask = kPageSize - 1;

  std::vector<std::unique_ptr<T[]>> pages_;
  std::size_t size_ = 0;
};

}  // namespace unmarkify::visible
