// Large blocks of the Windows build: kept once freed and handed out again,
// never more memory held than the blocks in use need.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "frontend/win32/win32.hpp"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kLarge = 512 * 1024;  // the smallest block taken from VirtualAlloc

// A freed block's address is looked at on purpose: where the next block comes
// from, and what the system holds there now. It is never read through.
#pragma GCC diagnostic ignored "-Wuse-after-free"
std::uintptr_t addressOf(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

MEMORY_BASIC_INFORMATION regionAt(std::uintptr_t address) {
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof info);
  return info;
}

class LargeBlockTest : public testing::Test {
 protected:
  // No block kept by an earlier test or by GoogleTest itself.
  void SetUp() override { frontend::win32::releaseKeptMemory(); }
  void TearDown() override { frontend::win32::releaseKeptMemory(); }
};

TEST_F(LargeBlockTest, FreedBlockServesTheNextRequestItHolds) {
  void* first = ::operator new(4 * kMiB);
  std::memset(first, 'x', 4 * kMiB);
  const std::uintptr_t freed = addressOf(first);
  ::operator delete(first);
  void* second = ::operator new(3 * kMiB);
  EXPECT_EQ(addressOf(second), freed);
  void* third = ::operator new(3 * kMiB);
  EXPECT_NE(third, second) << "a block in use is never handed out twice";
  ::operator delete(third);
  ::operator delete(second, 3 * kMiB);
}

TEST_F(LargeBlockTest, SmallestKeptBlockThatHoldsTheRequestIsTaken) {
  void* big = ::operator new(8 * kMiB);
  void* middle = ::operator new(2 * kMiB);
  void* small = ::operator new(kMiB);
  const std::uintptr_t middleAddress = addressOf(middle);
  ::operator delete(big);
  ::operator delete(middle);
  ::operator delete(small);
  void* wanted = ::operator new(kMiB + 1);
  EXPECT_EQ(addressOf(wanted), middleAddress);
  ::operator delete(wanted);
}

TEST_F(LargeBlockTest, PagesPastTheRequestGoBackToTheSystem) {
  auto* block = static_cast<char*>(::operator new(8 * kMiB));
  std::memset(block, 'x', 8 * kMiB);
  const std::uintptr_t freed = addressOf(block);
  ::operator delete(block);
  auto* reused = static_cast<char*>(::operator new(kMiB + 100));
  ASSERT_EQ(addressOf(reused), freed);
  EXPECT_EQ(regionAt(freed).State, static_cast<DWORD>(MEM_COMMIT));
  // The request rounded up to whole 64 KiB granules stays committed.
  EXPECT_EQ(regionAt(freed).RegionSize, kMiB + 64 * 1024);
  EXPECT_EQ(regionAt(freed + kMiB + 64 * 1024).State, static_cast<DWORD>(MEM_RESERVE));
  std::memset(reused, 'y', kMiB + 100);
  ::operator delete(reused);
}

TEST_F(LargeBlockTest, KeptBlocksGoBeforeAnythingFreshIsTaken) {
  void* kept = ::operator new(kMiB);
  const std::uintptr_t freed = addressOf(kept);
  ::operator delete(kept);
  void* larger = ::operator new(16 * kMiB);
  // The kept block is released first, so its range is free or has become
  // part of the new block.
  const MEMORY_BASIC_INFORMATION info = regionAt(freed);
  EXPECT_TRUE(info.State == MEM_FREE || info.AllocationBase == larger);
  ::operator delete(larger);
}

TEST_F(LargeBlockTest, ReleaseGivesKeptBlocksBackAndLeavesBlocksInUse) {
  void* used = ::operator new(2 * kMiB);
  void* kept = ::operator new(2 * kMiB);
  const std::uintptr_t freed = addressOf(kept);
  ::operator delete(kept);
  frontend::win32::releaseKeptMemory();
  EXPECT_EQ(regionAt(freed).State, static_cast<DWORD>(MEM_FREE));
  EXPECT_EQ(regionAt(addressOf(used)).State, static_cast<DWORD>(MEM_COMMIT));
  ::operator delete(used);
}

TEST_F(LargeBlockTest, BlocksHoldTheirBytesWhateverTheirSize) {
  for (const std::size_t size : {std::size_t{1}, kLarge - 1, kLarge, 3 * kMiB + 7}) {
    auto* bytes = static_cast<unsigned char*>(::operator new(size));
    for (std::size_t at = 0; at < size; at += 4093) bytes[at] = static_cast<unsigned char>(at);
    for (std::size_t at = 0; at < size; at += 4093) {
      ASSERT_EQ(bytes[at], static_cast<unsigned char>(at)) << size;
    }
    ::operator delete(bytes);
  }
}

TEST_F(LargeBlockTest, FaultingInLeavesTheBytesAsTheyWere) {
  const std::size_t size = 3 * kMiB + 4096;
  auto* block = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT,
                                                PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  block[5] = 'x';
  frontend::win32::faultIn(block, size);
  frontend::win32::faultIn(block + 100, 0);
  EXPECT_EQ(block[5], 'x');
  EXPECT_EQ(block[size - 1], '\0');
  // The range is not left locked: it can be decommitted.
  EXPECT_TRUE(VirtualFree(block, size, MEM_DECOMMIT));
  VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace
