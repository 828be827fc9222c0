// Storage for large texts straight from VirtualAlloc, kept for reuse once
// freed. A whole file and the working texts made from it are fresh memory, and
// under Wine on a virtual machine the first touch of each fresh 4 KiB page
// costs more than all the passes over it; Wine gives no large pages. A block
// used once is cheap to use again, so a freed large block is kept and handed
// out for the next request it can hold (the next file of the batch), the part
// beyond that request given back to the system. Nothing fresh is allocated
// while anything is kept: the kept blocks are released first, so the memory
// in use never exceeds what giving every block back at once would need.
// Blocks under 512 KiB go to malloc.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "frontend/operator_new.hpp"
#include "frontend/win32/win32.hpp"

namespace {

constexpr std::size_t kLargeBlock = std::size_t{512} << 10;
// VirtualAlloc hands out whole 64 KiB granules; a block starts on one.
constexpr std::size_t kGranule = std::size_t{64} << 10;

struct Block {
  void* base = nullptr;  // null: the slot is free
  std::size_t size = 0;  // committed bytes from base
  bool kept = false;     // freed by its owner, waiting for the next request
};

// Every large block, in use or kept. A program holds a handful at once; when
// the slots run out, large blocks go to malloc like small ones.
constexpr std::size_t kSlots = 64;
Block blocks[kSlots];
SRWLOCK lock = SRWLOCK_INIT;

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&lock); }
  ~Locked() { ReleaseSRWLockExclusive(&lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

void releaseKept() {
  for (Block& block : blocks) {
    if (block.base != nullptr && block.kept) {
      VirtualFree(block.base, 0, MEM_RELEASE);
      block = Block{};
    }
  }
}

// The smallest kept block that holds size bytes, or null.
Block* bestKept(std::size_t size) {
  Block* best = nullptr;
  for (Block& block : blocks) {
    if (block.base != nullptr && block.kept && block.size >= size &&
        (best == nullptr || block.size < best->size)) {
      best = &block;
    }
  }
  return best;
}

Block* freeSlot() {
  for (Block& block : blocks) {
    if (block.base == nullptr) return &block;
  }
  return nullptr;
}

void* allocateLarge(std::size_t size) {
  if (size > static_cast<std::size_t>(-1) - kGranule) return nullptr;
  const std::size_t rounded = (size + kGranule - 1) & ~(kGranule - 1);
  const Locked locked;
  if (Block* reused = bestKept(rounded)) {
    // Pages past the request go back, so a small request does not hold on to
    // the pages of a large one.
    if (reused->size > rounded) {
      VirtualFree(static_cast<char*>(reused->base) + rounded, reused->size - rounded,
                  MEM_DECOMMIT);
      reused->size = rounded;
    }
    reused->kept = false;
    return reused->base;
  }
  releaseKept();
  Block* slot = freeSlot();
  if (slot == nullptr) return std::malloc(size);
  void* base = VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (base != nullptr) *slot = Block{base, rounded, false};
  return base;
}

void* allocate(std::size_t size) {
  if (size < kLargeBlock) return std::malloc(size == 0 ? 1 : size);
  return allocateLarge(size);
}

void deallocate(void* pointer) {
  // malloc's blocks rarely start on a granule; every large block does.
  if (pointer == nullptr) return;
  if ((reinterpret_cast<std::uintptr_t>(pointer) & (kGranule - 1)) == 0) {
    const Locked locked;
    for (Block& block : blocks) {
      if (block.base == pointer) {
        block.kept = true;
        return;
      }
    }
  }
  std::free(pointer);
}

}  // namespace

namespace frontend::win32 {

void releaseKeptMemory() {
  const Locked locked;
  releaseKept();
}

void faultIn(void* start, std::size_t size) {
  // Locking a range brings all of its pages in at once, far cheaper than a
  // fault on each first touch; a granule at a time stays within small
  // working set and lock limits. Where locking is refused, the pages come in
  // on first touch as usual.
  char* const bytes = static_cast<char*>(start);
  for (std::size_t at = 0; at < size; at += kGranule) {
    const std::size_t length = size - at < kGranule ? size - at : kGranule;
    if (!VirtualLock(bytes + at, length)) return;
    VirtualUnlock(bytes + at, length);
  }
}

}  // namespace frontend::win32

void* operator new(std::size_t size) { return frontend::allocateOrThrow(allocate, size); }

void operator delete(void* block) noexcept { deallocate(block); }

void operator delete(void* block, std::size_t) noexcept { deallocate(block); }
