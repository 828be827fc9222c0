// The hash of a formatting tag's attributes, which the list of active
// formatting elements compares: every attribute counts, kept or not, in any
// order, a repeated name once, and a value as its references decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "visible/tokenizer.hpp"

namespace {

class HashOfTag final : public visible::TokenSink {
 public:
  void characters(std::string_view) override {}
  void startTag(visible::Tag& tag) override { hash = tag.attributesHash; }
  void endTag(visible::Tag&) override {}
  void comment(std::string_view) override {}
  void doctype(const visible::Doctype&) override {}
  void endOfFile() override {}
  bool inForeignContent() const override { return false; }
  bool keepsAttribute(std::string_view name) const override { return name == "style"; }
  bool comparesAttributes(std::string_view name) const override { return name == "b"; }

  std::uint64_t hash = 0;
};

std::uint64_t hashOf(std::string_view tag) {
  HashOfTag sink;
  visible::Tokenizer(tag, sink).run();
  return sink.hash;
}

TEST(AttributesHash, AlikeTagsHashAlike) {
  const std::uint64_t plain = hashOf("<b class=a id=1 style=x>");
  EXPECT_NE(plain, 0u);
  for (const char* same : {"<b id=1 style=x class=a>", "<b class=a id=1 style=x class=other>",
                           "<b class=a id=1 style=x style=y>", "<b class=\"a\" id='1' style=x>",
                           "<b class=&#97; id=1 style=x>", "<B CLASS=a ID=1 STYLE=x>"}) {
    EXPECT_EQ(hashOf(same), plain) << same;
  }
  for (const char* other : {"<b class=b id=1 style=x>", "<b class=a id=1>", "<b class=a id=1 style=y>",
                            "<b class=a id=1 style=x title>", "<b class=a id=2 style=x>", "<b>"}) {
    EXPECT_NE(hashOf(other), plain) << other;
  }
  // Only the tags the sink compares carry it.
  EXPECT_EQ(hashOf("<i class=a>"), 0u);
}

}  // namespace
