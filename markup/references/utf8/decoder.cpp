#include "markup/references/utf8/decoder.hpp"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "markup/references/utf8/named_character_reference.hpp"
#include "markup/references/utf8/numeric_character_reference.hpp"
#include "text/find_byte.hpp"
#include "text/utf8.hpp"

namespace unmarkify::markup {

void decodeCharacterReferences(std::string& text) {
  char* data = text.data();
  std::size_t size = text.size();
  // The value of each reference is written behind the bytes still to read,
  // over the reference itself: numeric values and nearly all names are no
  // longer than their references. Only "&nGt;" and "&nLt;" write one byte
  // more than they take, so the bytes after any point can outgrow themselves
  // by at most a fifth: the first time a value would reach past the bytes
  // read, the rest of the text moves up by that much, once, and writing never
  // again catches up with reading.
  std::size_t write = 0;
  std::size_t read = 0;
  while (read < size) {
    const std::size_t found = text::findByteFrom(std::string_view(data, size), '&', read);
    const std::size_t ampersand = found == std::string_view::npos ? size : found;
    if (write != read) std::memmove(data + write, data + read, ampersand - read);
    write += ampersand - read;
    read = ampersand;
    if (read == size) break;

    const std::string_view rest(data + read + 1, size - read - 1);
    std::size_t length = 0;  // of the reference after its "&"
    char numeric[4];
    std::string_view value;
    if (!rest.empty() && rest[0] == '#') {
      const NumericCharacterReference reference = numericCharacterReferenceAt(rest);
      length = reference.length;
      if (length != 0) value = std::string_view(numeric, text::writeUtf8(reference.code, numeric));
    } else if (const NamedCharacterReference* row = longestNamedCharacterReferenceAt(rest)) {
      length = row->name.size();
      value = row->value;
    }
    if (length == 0) {  // no reference: the "&" is text
      data[write++] = '&';
      ++read;
      continue;
    }
    read += 1 + length;
    if (write + value.size() > read) {
      const std::size_t tail = size - read;
      const std::size_t room = write + value.size() - read + tail / 5;
      text.resize(size + room);
      data = text.data();
      std::memmove(data + read + room, data + read, tail);
      read += room;
      size += room;
    }
    std::memcpy(data + write, value.data(), value.size());
    write += value.size();
  }
  text.resize(write);
}

}  // namespace unmarkify::markup
