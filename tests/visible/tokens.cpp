// The tokenizer as a filter for the html5lib tokenizer suite (run by
// tokenizer_suite.py): reads cases from standard input, each a line with the
// initial state, a line with the last start tag ("-" for none), a line with
// the input's length and the input's bytes, and writes for each one line, a
// JSON array of its tokens in the suite's form. Strings are written as the
// bytes they hold, with JSON's escapes for quotes, backslashes and control
// characters.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "visible/input_stream.hpp"
#include "visible/tokenizer.hpp"

namespace {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string optional(const std::optional<std::string>& text) { return text ? quoted(*text) : "null"; }

class Collector : public unmarkify::visible::TokenSink {
 public:
  std::string tokens;

  void characters(std::string_view text) override { add("[\"Character\"," + quoted(text) + "]"); }
  void startTag(unmarkify::visible::Tag& tag) override {
    std::string attributes = "{";
    for (const unmarkify::visible::Attribute& a : tag.attributes) {
      if (attributes.size() > 1) attributes += ",";
      attributes += quoted(a.name) + ":" + quoted(a.value);
    }
    attributes += "}";
    add("[\"StartTag\"," + quoted(tag.name) + "," + attributes + (tag.selfClosing ? ",true]" : "]"));
  }
  void endTag(unmarkify::visible::Tag& tag) override { add("[\"EndTag\"," + quoted(tag.name) + "]"); }
  void comment(std::string_view data) override { add("[\"Comment\"," + quoted(data) + "]"); }
  void doctype(const unmarkify::visible::Doctype& d) override {
    add("[\"DOCTYPE\"," + optional(d.name) + "," + optional(d.publicIdentifier) + "," + optional(d.systemIdentifier) +
        (d.forceQuirks ? ",false]" : ",true]"));
  }
  void endOfFile() override {}
  bool inForeignContent() const override { return false; }

 private:
  void add(const std::string& token) {
    if (!tokens.empty()) tokens += ",";
    tokens += token;
  }
};

unmarkify::visible::ContentState stateNamed(const std::string& name) {
  if (name == "PLAINTEXT state") return unmarkify::visible::ContentState::plaintext;
  if (name == "RCDATA state") return unmarkify::visible::ContentState::rcdata;
  if (name == "RAWTEXT state") return unmarkify::visible::ContentState::rawtext;
  if (name == "Script data state") return unmarkify::visible::ContentState::scriptData;
  if (name == "CDATA section state") return unmarkify::visible::ContentState::cdataSection;
  return unmarkify::visible::ContentState::data;
}

}  // namespace

int main() {
  std::string state, last, length;
  while (std::getline(std::cin, state) && std::getline(std::cin, last) && std::getline(std::cin, length)) {
    std::string input(std::stoul(length), '\0');
    std::cin.read(input.data(), static_cast<std::streamsize>(input.size()));
    std::string stream = input;
    unmarkify::visible::preprocessNewlines(stream);
    Collector collector;
    unmarkify::visible::Tokenizer tokenizer(stream, collector);
    tokenizer.switchTo(stateNamed(state));
    if (last != "-") tokenizer.setLastStartTag(last);
    tokenizer.run();
    std::cout << "[" << collector.tokens << "]\n";
  }
  return 0;
}
