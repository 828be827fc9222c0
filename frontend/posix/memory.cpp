// Storage for large texts in 2 MiB pages. A whole file and the working copies
// made from it are fresh memory that is written once from end to end; faulting
// it in 4 KiB at a time costs more than all the passes over it (on a virtual
// machine several times more). One huge page is cheaper to fault in than even
// a quarter of it in small pages, so blocks of 512 KiB and up are rounded up
// to whole huge pages and asked for as such. Smaller blocks go to malloc.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "frontend/operator_new.hpp"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = kHugePage / 4;

void* allocate(std::size_t size) {
  if (size < kLargeBlock) return std::malloc(size == 0 ? 1 : size);
  if (size > static_cast<std::size_t>(-1) - kHugePage) return nullptr;
  const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
  void* block = std::aligned_alloc(kHugePage, rounded);
  // Only a hint: without huge pages the block works all the same.
  if (block != nullptr) ::madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return frontend::allocateOrThrow(allocate, size); }

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
