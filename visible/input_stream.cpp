#include "visible/input_stream.hpp"

#include <utility>

#include "encoding/sniff.hpp"

namespace unmarkify::visible {

void preprocessNewlines(std::string& stream) {
  std::size_t at = stream.find('\r');
  if (at == std::string::npos) return;
  std::size_t write = at;
  for (std::size_t read = at; read < stream.size(); ++read) {
    const char c = stream[read];
    if (c != '\r') {
      stream[write++] = c;
      continue;
    }
    stream[write++] = '\n';
    if (read + 1 < stream.size() && stream[read + 1] == '\n') ++read;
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
