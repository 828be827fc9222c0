#include "visible/input_stream.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "encoding/sniff.hpp"

namespace unmarkify::visible {

void preprocessNewlines(std::string& stream) {
  std::size_t read = stream.find('\r');
  if (read == std::string::npos) return;
  // The runs between CRs move down whole: a page of CR LF lines is most of
  // its bytes in them.
  std::size_t write = read;
  while (read < stream.size()) {
    stream[write++] = '\n';
    read += read + 1 < stream.size() && stream[read + 1] == '\n' ? 2 : 1;
    const std::size_t next = std::min(stream.find('\r', read), stream.size());
    std::copy(stream.begin() + static_cast<std::ptrdiff_t>(read), stream.begin() + static_cast<std::ptrdiff_t>(next),
              stream.begin() + static_cast<std::ptrdiff_t>(write));
    write += next - read;
    read = next;
  }
  stream.resize(write);
}

std::string inputStream(std::string page, std::optional<encoding::Encoding> given) {
  const encoding::Sniffed sniffed = encoding::sniff(page, given);
  // Moving the page down over its byte order mark costs no second copy.
  page.erase(0, sniffed.skip);
  // A page found to be UTF-8 throughout is the stream as it stands.
  std::string stream = sniffed.source == encoding::Source::wellFormed ? std::move(page)
                                                                       : encoding::decode(std::move(page), sniffed.encoding);
  preprocessNewlines(stream);
  return stream;
}

}  // namespace unmarkify::visible
