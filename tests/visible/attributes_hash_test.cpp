// The hash of a start tag's attributes, which the list of active
// formatting elements compares: every attribute counts, in any order, a
// repeated name once, a name in any case, a value as its references decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "visible/attributes_hash.hpp"

namespace {

std::uint32_t hashOf(std::string_view tag) {
  unmarkify::visible::Steps steps;
  return unmarkify::visible::attributesHash(tag, steps);
}

TEST(AttributesHash, AlikeTagsHashAlike) {
  const std::uint32_t plain = hashOf("<b class=a id=1 style=x>");
  for (const char* same : {"<b id=1 style=x class=a>", "<b class=a id=1 style=x class=other>",
                           "<b class=a id=1 style=x style=y>", "<b class=\"a\" id='1' style=x>",
                           "<b class=&#97; id=1 style=x>", "<B CLASS=a ID=1 STYLE=x>", "<i class=a id=1 style=x>"}) {
    EXPECT_EQ(hashOf(same), plain) << same;
  }
  for (const char* other : {"<b class=b id=1 style=x>", "<b class=a id=1>", "<b class=a id=1 style=y>",
                            "<b class=a id=1 style=x title>", "<b class=a id=2 style=x>", "<b>"}) {
    EXPECT_NE(hashOf(other), plain) << other;
  }
  EXPECT_NE(hashOf("<b>"), 0u);
}

}  // namespace
