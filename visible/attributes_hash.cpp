#include "visible/attributes_hash.hpp"

#include "visible/tokenizer.hpp"

namespace unmarkify::visible {

namespace {

std::uint64_t fnv(std::string_view bytes, std::uint64_t hash = 14695981039346656037ULL) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// An attribute's hash: its name, a NUL (which no name holds), its value,
// mixed so that a sum of them tells sets apart.
std::uint64_t attributeHash(const Attribute& attribute) {
  std::uint64_t hash = fnv(attribute.value, fnv(std::string_view("\0", 1), fnv(attribute.name)));
  hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ULL;
  hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBULL;
  return hash ^ (hash >> 31);
}

// Reads the tag again with every attribute kept.
class Hasher final : public TokenSink {
 public:
  void characters(std::string_view) override {}
  void startTag(Tag& tag) override {
    for (const Attribute& attribute : tag.attributes) sum += attributeHash(attribute);
  }
  void endTag(Tag&) override {}
  void comment(std::string_view) override {}
  void doctype(const Doctype&) override {}
  void endOfFile() override {}
  bool inForeignContent() const override { return false; }

  std::uint64_t sum = 0;
};

}  // namespace

std::uint32_t attributesHash(std::string_view startTag, Steps& steps) {
  steps.add(startTag.size());
  Hasher hasher;
  Tokenizer(startTag, hasher).run();
  const auto hash = static_cast<std::uint32_t>(hasher.sum ^ (hasher.sum >> 32));
  return hash == 0 ? 1 : hash;
}

}  // namespace unmarkify::visible
