// The part of a replaced operator new that every platform shares.
#pragma once

#include <cstddef>
#include <new>

namespace frontend {

// What operator new does around an allocation that may fail (return null):
// on failure the new-handler runs and the allocation is tried again; with no
// handler installed, std::bad_alloc is thrown.
template <typename Allocate>
void* allocateOrThrow(Allocate allocate, std::size_t size) {
  for (;;) {
    if (void* block = allocate(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace frontend
