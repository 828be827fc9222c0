// Running out of storage is said: the engine throws std::bad_alloc rather
// than hand back an empty text that looks like a stripped one. Allocations
// above a limit fail while a test sets it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "markup/markup.hpp"

namespace {

std::size_t largestAllowed = static_cast<std::size_t>(-1);

}  // namespace

void* operator new(std::size_t size) {
  if (size > largestAllowed) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

// Fails every allocation above `limit` bytes while it lives.
class StorageLimit {
 public:
  explicit StorageLimit(std::size_t limit) { largestAllowed = limit; }
  ~StorageLimit() { largestAllowed = static_cast<std::size_t>(-1); }
  StorageLimit(const StorageLimit&) = delete;
  StorageLimit& operator=(const StorageLimit&) = delete;
};

TEST(MarkupStorage, NoStorageThrowsAndLeavesTheArgumentAlone) {
  const std::string page(1 << 20, 'x');
  {
    const StorageLimit limit(page.size() / 2);
    EXPECT_THROW(unmarkify::markup::stripMarkup(page), std::bad_alloc);
    EXPECT_THROW(unmarkify::markup::removeSpans(page, '<', '>'), std::bad_alloc);
  }
  EXPECT_EQ(page, std::string(1 << 20, 'x'));
  // With storage the same calls work.
  EXPECT_EQ(unmarkify::markup::stripMarkup(page).size(), page.size());
  EXPECT_EQ(unmarkify::markup::removeSpans(page, '<', '>').size(), page.size());
}

}  // namespace
