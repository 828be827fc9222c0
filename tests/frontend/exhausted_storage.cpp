// The driver test's allocations: they fail while the fake platform says that
// storage is exhausted. In a file of its own, so that no allocation is
// inlined beside this operator new and its free.
#include <cstdlib>
#include <new>

#include "fake_platform.hpp"

void* operator new(std::size_t size) {
  if (fake::storageExhausted) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
