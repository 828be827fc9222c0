#include "content/hints.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "visible/element_kinds.hpp"

namespace unmarkify::content {
namespace {

// Words of class and id values, found anywhere in them (lower-cased), and
// what each adds to the weight. Sites name their parts with the same few
// words; none of these names a site.
struct Word {
  std::string_view text;
  int weight;
};

constexpr std::array kWords{
    Word{"article", 2},    Word{"content", 2},   Word{"entry", 2},      Word{"post", 1},
    Word{"story", 2},      Word{"text", 1},      Word{"prose", 2},      Word{"main", 2},
    Word{"body", 1},       Word{"blog", 1},      Word{"description", 2}, Word{"message", 1},
    Word{"nav", -3},       Word{"menu", -3},     Word{"footer", -3},    Word{"sidebar", -3},
    Word{"breadcrumb", -3}, Word{"share", -3},   Word{"social", -3},    Word{"related", -3},
    Word{"cookie", -3},    Word{"consent", -3},  Word{"banner", -2},    Word{"promo", -2},
    Word{"newsletter", -3}, Word{"subscribe", -3}, Word{"signup", -2},  Word{"popup", -3},
    Word{"modal", -3},     Word{"widget", -1},   Word{"sponsor", -3},   Word{"advert", -3},
    Word{"masthead", -3},  Word{"toolbar", -2},  Word{"pagination", -2}, Word{"pager", -2},
    Word{"skip", -2},      Word{"recommend", -2}, Word{"author", -1}, Word{"tags", -1},
    Word{"meta", -1},      Word{"header", -2},   Word{"login", -2},     Word{"search", -2},
    // Comments and replies: no weight, a mark of their own (the last four).
    Word{"comment", 0},    Word{"reply", 0},     Word{"replies", 0},    Word{"respond", 0},
};
constexpr std::size_t kCommentWords = 4;
constexpr std::uint64_t kCommentMask = ((std::uint64_t{1} << kCommentWords) - 1) << (kWords.size() - kCommentWords);

// Roles of the page's frame.
constexpr std::array<std::string_view, 9> kFrameRoles{"navigation", "banner", "contentinfo", "complementary", "search",
                                                      "menu",       "menubar", "dialog",      "alertdialog"};

constexpr std::array<std::string_view, 5> kBodyProperties{"articlebody", "reviewbody", "text", "description",
                                                          "mainentityofpage"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whether `name` (any case) begins with `word` (lower case) at `from`.
bool holdsAt(std::string_view word, std::string_view name, std::size_t from) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(name[from + i]) != word[i]) return false;
  }
  return true;
}

// Whether the name begins or ends with the word.
bool standsIn(std::string_view word, std::string_view name) {
  if (word.size() > name.size()) return false;
  return holdsAt(word, name, 0) || holdsAt(word, name, name.size() - word.size());
}

// The words that begin or end the name, as bits of kWords, looked up by the
// name's first two letters and its last two: they turn nearly every word
// down before any comparison (a page may give each element twenty class
// names).
std::size_t pairOf(char first, char second) {
  return (static_cast<std::size_t>(static_cast<unsigned char>(first)) * 31U +
          static_cast<unsigned char>(second)) & 1023U;
}

std::uint64_t wordsIn(std::string_view name) {
  if (name.size() < 2) return 0;
  struct Index {
    std::array<std::uint64_t, 1024> byFirst{};
    std::array<std::uint64_t, 1024> byLast{};
  };
  static const Index kIndex = [] {
    Index index;
    for (std::size_t i = 0; i < kWords.size(); ++i) {
      const std::string_view word = kWords[i].text;
      index.byFirst[pairOf(word[0], word[1])] |= std::uint64_t{1} << i;
      index.byLast[pairOf(word[word.size() - 2], word.back())] |= std::uint64_t{1} << i;
    }
    return index;
  }();
  std::uint64_t found = 0;
  std::uint64_t maybe = kIndex.byFirst[pairOf(lower(name[0]), lower(name[1]))] |
                        kIndex.byLast[pairOf(lower(name[name.size() - 2]), lower(name.back()))];
  while (maybe != 0) {
    const int i = std::countr_zero(maybe);
    maybe &= maybe - 1;
    if (standsIn(kWords[static_cast<std::size_t>(i)].text, name)) found |= std::uint64_t{1} << i;
  }
  return found;
}

// The words of kWords in the names of a class or id value, as bits.
std::uint64_t wordsOf(std::string_view value) {
  std::uint64_t found = 0;
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = start;
    while (end < value.size() && isNameChar(value[end])) ++end;
    if (end > start) found |= wordsIn(value.substr(start, end - start));
    start = end + 1;
  }
  return found;
}

bool listed(std::span<const std::string_view> list, std::string_view value) {
  for (const std::string_view item : list) {
    if (item == value) return true;
  }
  return false;
}

}  // namespace

std::span<const std::string_view> hintAttributes() {
  static constexpr std::string_view kRead[] = {"class", "id", "role", "itemprop"};
  return kRead;
}

Hints hintsOf(const visible::Tag& tag) {
  Hints hints;
  // A word counts where a name begins or ends with it ("site-footer" and
  // "footerLinks" are footers, "canvas" is no navigation), once however many
  // names hold it.
  static_assert(kWords.size() <= 64);
  std::uint64_t found = 0;
  if (const std::string* value = tag.attribute("class")) {
    found |= wordsOf(*value);
    // FNV-1a: the same class value, the same kind.
    std::uint32_t kind = 2166136261U;
    for (const char c : *value) kind = (kind ^ static_cast<unsigned char>(c)) * 16777619U;
    hints.kind = kind == 0 ? 1 : kind;
  }
  if (const std::string* value = tag.attribute("id")) found |= wordsOf(*value);
  if (found != 0) {
    int weight = 0;
    for (std::size_t i = 0; i < kWords.size(); ++i) {
      if (found & (std::uint64_t{1} << i)) weight += kWords[i].weight;
    }
    hints.weight = static_cast<std::int8_t>(weight);
    hints.comments = (found & kCommentMask) != 0;
  }
  if (const std::string* role = tag.attribute("role")) {
    const std::string value = visible::asciiLowered(*role);
    if (listed(kFrameRoles, value)) hints.boilerplate = true;
    if (value == "main" || value == "article") hints.body = true;
  }
  if (const std::string* property = tag.attribute("itemprop")) {
    if (listed(kBodyProperties, visible::asciiLowered(*property))) hints.body = true;
  }
  return hints;
}

}  // namespace unmarkify::content
