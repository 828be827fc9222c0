// Test support shared by the comparisons, the case runner, the fuzz targets
// and the benchmarks: visible escapes, random documents, input shrinking and
// the pages of the shared corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

struct Page {
  std::string name;   // the file name, for messages
  std::string bytes;  // the whole page
};

// The pages of the shared corpus of real web pages beside the project, read
// whole; none when that folder is missing.
std::vector<Page> corpusPages();

// The text with every byte outside printable ASCII, and the backslash, written
// as an escape: \r \n \t \0 \\ or \xHH. Printable ASCII stays as it is.
std::string escaped(const std::string& text);

// The inverse of escaped: \r \n \t \0 \\ and \xHH (two hex digits) become
// their bytes. `ok` turns false on an unknown or incomplete escape.
std::string unescaped(const std::string& line, bool& ok);

// One case of a case file: under a section line "[function]", a title line
// "# ...", the input, a line with a single dot and the expected output, the
// last two written with the escapes of escaped().
struct Case {
  int line = 0;  // of its title
  std::string section;
  std::string title;
  std::string input;
  std::string expected;
};

// The cases of a file of them; what is malformed (an unreadable file, a byte
// outside printable ASCII, a final space not written as \x20, a case cut
// short, a bad escape) is added to `problems` with its line. Lines starting
// with "//" and empty lines are skipped.
std::vector<Case> readCases(const std::string& path, std::vector<std::string>& problems);

// A small deterministic generator (SplitMix64): the same seed gives the same
// numbers on every platform and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A number from 0 to bound - 1; 0 when bound is 0.
  std::size_t below(std::size_t bound);
  bool chance(std::size_t percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

// A document of at most about `fragments` pieces that mixes the constructs the
// stripper treats specially: tags and stray "<" and ">", "<" followed by
// blanks, comments (nested, unclosed, and openings that a deletion completes),
// head, style and script elements in mixed case with and without end tags,
// break tags in every case, control and high bytes, named entities (every
// table row, unknown names, endings out of their group) and odd numeric ones.
std::string randomDocument(Random& random, std::size_t fragments);

// Misnested tag soup of at most `pieces` tags and texts, for the visible
// text: tags that move content (tables, formatting elements, select,
// details, template, frameset, a second body) and styles that hide or
// restyle it.
std::string randomTagSoup(Random& random, std::size_t pieces);

// A made-up value function for the decoders: by the length of the name (the
// reference after the byte that follows its "&", through the ";"), that byte,
// one "&", or nothing.
std::optional<char> mixedValue(char first, std::string_view name);

// Removes stretches of the input while `fails` stays true, down to single
// bytes, and returns the smallest failing input found.
std::string shrink(std::string input, const std::function<bool(const std::string&)>& fails);

}  // namespace oracle
