// The markup functions and steps as one shape, text in and text out, so that
// the engine and the literal model can be run side by side from a table.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "markup/markup.hpp"
#include "markup/steps.hpp"
#include "tests/oracle/oracle.hpp"

namespace markup_tests {

using Run = std::function<std::string(const std::string&)>;

// A step that edits its text in place, run on a copy of the input.
template <typename InPlace>
Run inPlace(InPlace step) {
  return [step](const std::string& input) {
    std::string text = input;
    step(text);
    return text;
  };
}

// stripMarkup in one encoding.
inline Run stripping(std::string (*stripMarkup)(const std::string&, unmarkify::encoding::Encoding), unmarkify::encoding::Encoding encoding) {
  return [=](const std::string& input) { return stripMarkup(input, encoding); };
}

// decodeEntities in one encoding, on a copy of the input.
inline Run decoding(void (*decodeEntities)(std::string&, unmarkify::encoding::Encoding), unmarkify::encoding::Encoding encoding) {
  return [=](const std::string& input) {
    std::string text = input;
    decodeEntities(text, encoding);
    return text;
  };
}

// removeSpans with a fixed opening and closing byte.
inline Run spans(std::string (*removeSpans)(const std::string&, char, char), char opening, char closing) {
  return [=](const std::string& input) { return removeSpans(input, opening, closing); };
}

}  // namespace markup_tests
