// The entity decoder's containers on their own: the B+ tree of entries
// against a sorted vector through enough insertions to split leaves and inner
// nodes and enough removals to empty them; the radix sort against std::sort;
// the set of slots left against a vector of flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "markup/entry_tree.hpp"
#include "markup/live_slots.hpp"
#include "markup/radix_sort.hpp"
#include "markup/reference_keys.hpp"
#include "tests/reference/support.hpp"

namespace {

using markup::Entry;

// Entries over a few keys, so that many share one, with keys that differ
// only in their length among them.
Entry randomEntry(reference::Random& random, std::uint32_t slot) {
  const std::uint64_t bytes = random.below(40) << 56 | random.below(3) << 48;
  return Entry{bytes, slot, static_cast<std::uint8_t>(1 + random.below(3))};
}

std::vector<Entry> contents(const markup::EntryTree& tree) {
  std::vector<Entry> all;
  tree.forEach([&](const Entry& entry) { all.push_back(entry); });
  return all;
}

bool same(const std::vector<Entry>& a, const std::vector<Entry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), markup::sameEntry);
}

// Takes every entry from the key of `from` through the bytes `high` out of
// both, and checks that the tree visited exactly those, in order.
void takeFromBoth(markup::EntryTree& tree, std::vector<Entry>& expected, const Entry& from, std::uint64_t high) {
  std::vector<Entry> visited;
  tree.take(from, high, [&](const Entry& entry) { visited.push_back(entry); });
  std::vector<Entry> taken;
  std::erase_if(expected, [&](const Entry& entry) {
    const bool in = !markup::keyLess(entry, from) && entry.bytes <= high;
    if (in) taken.push_back(entry);
    return in;
  });
  EXPECT_TRUE(same(visited, taken)) << visited.size() << " visited, " << taken.size() << " in the range";
}

TEST(EntryTree, InsertionsSplitLeavesAndInnerNodes) {
  reference::Random random(0x7472656531ULL);
  markup::EntryTree tree;
  std::vector<Entry> expected;
  for (std::uint32_t slot = 0; slot < 100000; ++slot) {
    const Entry entry = randomEntry(random, static_cast<std::uint32_t>(random.below(1u << 30)));
    tree.insert(entry);
    expected.push_back(entry);
  }
  std::sort(expected.begin(), expected.end(), markup::entryLess);
  EXPECT_GE(tree.height(), 2u);  // leaves of 64 entries under at least two levels of inner nodes
  EXPECT_EQ(tree.size(), expected.size());
  EXPECT_TRUE(same(contents(tree), expected));
}

TEST(EntryTree, TakingRangesEmptiesNodesAndTheTree) {
  reference::Random random(0x7472656532ULL);
  std::vector<Entry> expected;
  for (std::uint32_t slot = 0; slot < 40000; ++slot) expected.push_back(randomEntry(random, slot));
  std::sort(expected.begin(), expected.end(), markup::entryLess);
  markup::EntryTree tree;
  tree.assign(expected);
  // Single keys, then ranges of many keys, then insertions into the thinned tree.
  for (int round = 0; round < 60; ++round) {
    const Entry from = randomEntry(random, 0);
    const std::uint64_t high = round < 30 ? from.bytes : from.bytes + (random.below(8) << 56);
    takeFromBoth(tree, expected, from, high);
    ASSERT_EQ(tree.size(), expected.size());
    for (int i = 0; i < 200; ++i) {
      const Entry entry = randomEntry(random, static_cast<std::uint32_t>(500000 + round * 1000 + i));
      tree.insert(entry);
      expected.insert(std::upper_bound(expected.begin(), expected.end(), entry, markup::entryLess), entry);
    }
  }
  EXPECT_TRUE(same(contents(tree), expected));
  takeFromBoth(tree, expected, Entry{0, 0, 0}, ~std::uint64_t{0});
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_TRUE(contents(tree).empty());
  tree.insert(Entry{5, 1, 1});  // an emptied tree starts again
  EXPECT_EQ(contents(tree).size(), 1u);
}

TEST(RadixSort, SortsLikeStdSortWithAndWithoutSlotOrder) {
  reference::Random random(0x7261646978ULL);
  for (const std::size_t count : {std::size_t{10}, std::size_t{255}, std::size_t{256}, std::size_t{50000}}) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      Entry entry = randomEntry(random, static_cast<std::uint32_t>(random.below(1u << 31)));
      entry.bytes |= random.below(256);  // a low byte that differs too
      entries.push_back(entry);
    }
    std::vector<Entry> expected = entries;
    std::sort(expected.begin(), expected.end(), markup::entryLess);
    std::vector<Entry> sorted = entries;
    markup::sortEntries(sorted, false);
    EXPECT_TRUE(same(sorted, expected)) << count;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
    markup::sortEntries(entries, true);
    EXPECT_TRUE(same(entries, expected)) << count << " in slot order";
  }
}

TEST(LiveSlots, NextAndPreviousAcrossRemovalsAndTakingBack) {
  reference::Random random(0x736C6F7473ULL);
  for (const std::size_t count : {std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{300000}}) {
    markup::LiveSlots live(count);
    std::vector<bool> left(count, true);
    const auto check = [&](std::size_t slot) {
      std::size_t next = slot;
      while (next < count && !left[next]) ++next;
      EXPECT_EQ(live.next(slot), next < count ? next : markup::kNoSlot) << count << " slots, next from " << slot;
      std::size_t previous = slot + 1;
      while (previous > 0 && !left[previous - 1]) --previous;
      EXPECT_EQ(live.previous(slot), previous > 0 ? previous - 1 : markup::kNoSlot) << count << " slots, previous from " << slot;
      EXPECT_EQ(live.contains(slot), left[slot]);
    };
    // Most slots go, whole words and levels of them, and some come back.
    for (std::size_t round = 0; round < 4 * count; ++round) {
      const std::size_t slot = random.below(count);
      if (random.chance(85)) {
        if (left[slot]) live.remove(slot);
        left[slot] = false;
      } else if (!left[slot]) {
        live.add(slot);
        left[slot] = true;
      }
      if (round % 97 == 0) check(random.below(count));
    }
    for (std::size_t slot = 0; slot < count; slot += 1 + count / 500) check(slot);
    for (std::size_t slot = 0; slot + 9 <= count; slot += 1 + count / 500) {
      EXPECT_EQ(live.allLeft(slot, 9), std::all_of(left.begin() + static_cast<std::ptrdiff_t>(slot),
                                                   left.begin() + static_cast<std::ptrdiff_t>(slot + 9),
                                                   [](bool b) { return b; }));
    }
  }
}

}  // namespace
