// The character reference states, in text and in attribute values, through
// the UTF-8 reading's tables: the longest named character reference (a
// legacy name without ";" too, but in an attribute value not before "=" or a
// letter or digit), and numeric character references with HTML's
// replacements. Anything else leaves the "&" as it stands.
#include "markup/references/utf8/named_character_reference.hpp"
#include "markup/references/utf8/numeric_character_reference.hpp"
#include "text/utf8.hpp"
#include "visible/tokenizer_states.hpp"

namespace unmarkify::visible {

void Tokenizer::characterReference() {
  const bool attribute = inAttributeValue();
  std::string& out = attribute ? attributeValue() : text_;
  const std::string_view rest = input_.substr(std::min(at_, input_.size()));
  // A step: the longest named reference reads at most 33 bytes ahead, and a
  // numeric one takes every digit it reads.
  count(1);
  std::size_t taken = 0;
  if (!rest.empty() && rest[0] == '#') {
    const markup::NumericCharacterReference reference = markup::numericCharacterReferenceAt(rest);
    if (reference.length != 0) {
      char bytes[4];
      out.append(bytes, text::writeUtf8(reference.code, bytes));
      taken = reference.length;
    }
  } else if (!rest.empty() && isAsciiAlphanumeric(static_cast<unsigned char>(rest[0]))) {
    if (const markup::NamedCharacterReference* row = markup::longestNamedCharacterReferenceAt(rest)) {
      const std::size_t length = row->name.size();
      const bool closed = row->name.back() == ';';
      const int next = length < rest.size() ? static_cast<unsigned char>(rest[length]) : kEof;
      if (attribute && !closed && (next == '=' || isAsciiAlphanumeric(next))) {
        out.push_back('&');
        out.append(rest.substr(0, length));
      } else {
        out.append(row->value);
      }
      taken = length;
    }
  }
  if (taken == 0) out.push_back('&');  // the rest is read again in the state it came from
  at_ += taken;
  state_ = returnState_;
}

}  // namespace unmarkify::visible
