// The entity decoder's containers on their own: the B+ tree of slots against
// a sorted vector through enough insertions, one by one and in sorted
// batches, to split leaves and inner nodes and enough removals to empty them,
// its leaves never holding room for more than kMostRoom times its slots;
// the keys read a word at a time against those read a byte at a time; the
// radix sort against std::sort; the set of slots left against a vector of
// flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "markup/references/windows1252/live_slots.hpp"
#include "markup/references/windows1252/radix_sort.hpp"
#include "markup/references/windows1252/entity_keys.hpp"
#include "markup/references/windows1252/slot_tree.hpp"
#include "tests/oracle/support.hpp"

namespace {

using unmarkify::markup::windows1252::Entry;
using unmarkify::markup::windows1252::Key;

// Keys over a few values, so that many slots share one, with keys that differ
// only in their length among them.
Key randomKey(oracle::Random& random) {
  return Key{random.below(40) << 56 | random.below(3) << 48, static_cast<std::uint8_t>(1 + random.below(3))};
}

// The keys of the slots, as the decoder reads them from its text.
struct Keys {
  const std::vector<Key>* keys;
  Key operator()(std::uint32_t slot) const { return (*keys)[slot]; }
};

using Tree = unmarkify::markup::windows1252::SlotTree<Keys>;

Entry entryOf(const std::vector<Key>& keys, std::uint32_t slot) {
  return Entry{keys[slot].bytes, slot, keys[slot].length};
}

std::vector<std::uint32_t> contents(const Tree& tree) {
  std::vector<std::uint32_t> all;
  tree.forEach([&](std::uint32_t slot) { all.push_back(slot); });
  return all;
}

// The slots in the tree's order.
std::vector<std::uint32_t> sorted(const std::vector<Key>& keys, std::vector<std::uint32_t> slots) {
  std::sort(slots.begin(), slots.end(),
            [&](std::uint32_t a, std::uint32_t b) { return unmarkify::markup::windows1252::entryLess(entryOf(keys, a), entryOf(keys, b)); });
  return slots;
}

// Takes every slot from the key `low` through the bytes `high` out of both,
// and checks that the tree visited exactly those, in order.
void takeFromBoth(Tree& tree, std::vector<std::uint32_t>& expected, const std::vector<Key>& keys, const Key& low,
                  std::uint64_t high) {
  std::vector<std::uint32_t> visited;
  tree.take(low, high, [&](std::uint32_t slot) { visited.push_back(slot); });
  std::vector<std::uint32_t> taken;
  const Entry from{low.bytes, 0, low.length};
  std::erase_if(expected, [&](std::uint32_t slot) {
    const bool in = !unmarkify::markup::windows1252::keyLess(entryOf(keys, slot), from) && keys[slot].bytes <= high;
    if (in) taken.push_back(slot);
    return in;
  });
  EXPECT_EQ(visited, taken) << visited.size() << " visited, " << taken.size() << " in the range";
}

TEST(SlotTree, InsertionsSplitLeavesAndInnerNodes) {
  oracle::Random random(0x7472656531ULL);
  std::vector<Key> keys;
  for (int i = 0; i < 100000; ++i) keys.push_back(randomKey(random));
  Tree tree(Keys{&keys});
  std::vector<std::uint32_t> expected;
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    const auto slot = static_cast<std::uint32_t>((i * 7919u) % keys.size());  // every slot once, out of order
    tree.insert(std::vector<Entry>{entryOf(keys, slot)});
    expected.push_back(slot);
    ASSERT_LE(tree.capacity(), unmarkify::markup::windows1252::kMostRoom * tree.size() + 3 * unmarkify::markup::windows1252::kFanout) << "after " << i + 1 << " insertions";
  }
  EXPECT_EQ(tree.size(), expected.size());
  EXPECT_EQ(contents(tree), sorted(keys, expected));
}

TEST(SlotTree, TakingAndErasingEmptyNodesAndTheTree) {
  oracle::Random random(0x7472656532ULL);
  std::vector<Key> keys;
  for (int i = 0; i < 60000; ++i) keys.push_back(randomKey(random));
  std::vector<std::uint32_t> expected;
  for (std::uint32_t slot = 0; slot < 40000; ++slot) expected.push_back(slot);
  expected = sorted(keys, expected);
  Tree tree(Keys{&keys});
  tree.assign(std::vector<std::uint32_t>(expected));
  EXPECT_EQ(contents(tree), expected);
  // Single keys, then ranges of many keys, with erasures of single slots and
  // insertions into the thinned tree between them.
  std::uint32_t fresh = 40000;
  for (int round = 0; round < 60; ++round) {
    const Key low = randomKey(random);
    const std::uint64_t high = round < 30 ? low.bytes : low.bytes + (random.below(8) << 56);
    takeFromBoth(tree, expected, keys, low, high);
    ASSERT_EQ(tree.size(), expected.size());
    for (int i = 0; i < 100; ++i) {
      const auto slot = static_cast<std::uint32_t>(random.below(fresh));
      const bool held = std::find(expected.begin(), expected.end(), slot) != expected.end();
      EXPECT_EQ(tree.erase(slot), held) << "slot " << slot;
      std::erase(expected, slot);
    }
    // A sorted batch, many of its entries landing in one leaf after another.
    std::vector<Entry> batch;
    for (int i = 0; i < 300; ++i) {
      const std::uint32_t slot = fresh++;
      batch.push_back(entryOf(keys, slot));
      expected.insert(std::upper_bound(expected.begin(), expected.end(), slot,
                                       [&](std::uint32_t a, std::uint32_t b) {
                                         return unmarkify::markup::windows1252::entryLess(entryOf(keys, a), entryOf(keys, b));
                                       }),
                      slot);
    }
    std::sort(batch.begin(), batch.end(), unmarkify::markup::windows1252::entryLess);
    tree.insert(batch);
    ASSERT_EQ(contents(tree), expected) << "round " << round;
    // Leaves thinned by the erasures and split by the batch are packed anew.
    ASSERT_LE(tree.capacity(), unmarkify::markup::windows1252::kMostRoom * tree.size() + 3 * unmarkify::markup::windows1252::kFanout) << "round " << round;
  }
  EXPECT_EQ(contents(tree), expected);
  // Erasing every slot in order empties every leaf and inner node.
  const std::vector<std::uint32_t> rest = expected;
  for (std::size_t i = 0; i < rest.size() / 2; ++i) EXPECT_TRUE(tree.erase(rest[i]));
  expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(rest.size() / 2));
  EXPECT_EQ(contents(tree), expected);
  takeFromBoth(tree, expected, keys, Key{0, 0}, ~std::uint64_t{0});
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_TRUE(contents(tree).empty());
  EXPECT_FALSE(tree.erase(0));
  tree.insert(std::vector<Entry>{entryOf(keys, 5)});  // an emptied tree starts again
  EXPECT_EQ(contents(tree), std::vector<std::uint32_t>{5});
}

TEST(ReferenceKeys, AWholeWindowReadAtOnceGivesTheKeyReadByteByByte) {
  oracle::Random random(0x6B657973ULL);
  const std::string bytes = "&;;:<ab#1\0\xFF"s;
  for (int i = 0; i < 200000; ++i) {
    std::string window = "&";
    for (std::size_t k = 1; k < unmarkify::markup::windows1252::kLongestEntity; ++k) window += bytes[random.below(bytes.size())];
    const Key whole = unmarkify::markup::windows1252::keyOfWhole(window.data());
    const Key byByte = unmarkify::markup::windows1252::keyOf(window.data(), window.size());
    ASSERT_EQ(whole.bytes, byByte.bytes) << window;
    ASSERT_EQ(whole.length, byByte.length) << window;
  }
}

TEST(RadixSort, SortsLikeStdSortWithAndWithoutSlotOrder) {
  oracle::Random random(0x7261646978ULL);
  std::vector<Entry> spare;
  for (const std::size_t count : {std::size_t{10}, std::size_t{255}, std::size_t{256}, std::size_t{50000}}) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      const Key key = randomKey(random);
      entries.push_back(Entry{key.bytes | random.below(256), static_cast<std::uint32_t>(random.below(1u << 31)), key.length});
    }
    std::vector<Entry> expected = entries;
    std::sort(expected.begin(), expected.end(), unmarkify::markup::windows1252::entryLess);
    const auto same = [](const std::vector<Entry>& a, const std::vector<Entry>& b) {
      return std::equal(a.begin(), a.end(), b.begin(), b.end(), unmarkify::markup::windows1252::sameEntry);
    };
    std::vector<Entry> sortedEntries = entries;
    unmarkify::markup::windows1252::sortEntries(sortedEntries, false, spare);
    EXPECT_TRUE(same(sortedEntries, expected)) << count;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
    unmarkify::markup::windows1252::sortEntries(entries, true, spare);
    EXPECT_TRUE(same(entries, expected)) << count << " in slot order";
  }
}
TEST(LiveSlots, NextAndPreviousAcrossRemovals) {
  oracle::Random random(0x736C6F7473ULL);
  for (const std::size_t count : {std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{300000}}) {
    unmarkify::markup::windows1252::LiveSlots live(count);
    std::vector<bool> left(count, true);
    const auto check = [&](std::size_t slot) {
      std::size_t next = slot;
      while (next < count && !left[next]) ++next;
      EXPECT_EQ(live.next(slot), next < count ? next : unmarkify::markup::windows1252::kNoSlot) << count << " slots, next from " << slot;
      std::size_t previous = slot + 1;
      while (previous > 0 && !left[previous - 1]) --previous;
      EXPECT_EQ(live.previous(slot), previous > 0 ? previous - 1 : unmarkify::markup::windows1252::kNoSlot) << count << " slots, previous from " << slot;
    };
    // Most slots go, whole words and levels of them.
    for (std::size_t round = 0; round < 2 * count; ++round) {
      const std::size_t slot = random.below(count);
      if (left[slot]) live.remove(slot);
      left[slot] = false;
      if (round % 97 == 0) check(random.below(count));
    }
    for (std::size_t slot = 0; slot < count; slot += 1 + count / 500) check(slot);
    for (std::size_t slot = 0; slot < count; slot += 1 + count / 500) {
      std::size_t run = 0;
      while (run < 9 && slot + run < count && left[slot + run]) ++run;
      EXPECT_EQ(std::min(9, std::countr_one(live.bitsFrom(slot))), static_cast<int>(run)) << count << " slots, run from " << slot;
    }
  }
}

}  // namespace
