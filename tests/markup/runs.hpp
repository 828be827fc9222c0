// The markup functions and steps as one shape, text in and text out, so that
// the engine and the reference can be run side by side from a table.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "markup/markup.hpp"
#include "markup/steps.hpp"
#include "tests/reference/reference.hpp"
#include "text/text.hpp"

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
inline Run stripping(std::string (*stripMarkup)(const std::string&, markup::Encoding), markup::Encoding encoding) {
  return [=](const std::string& input) { return stripMarkup(input, encoding); };
}

// decodeEntities in one encoding, on a copy of the input.
inline Run decoding(void (*decodeEntities)(std::string&, markup::Encoding), markup::Encoding encoding) {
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

// The engine's prepareText, with the space before each "<" that the engine
// leaves to its tag pass and the reference's prepareText puts in: the two
// agree on text without head, style and script elements, which the engine's
// prepareText also blanks.
inline std::string preparedAndSpaced(const std::string& input) {
  std::string text = input;
  markup::prepareText(text);
  text::replaceAll("<", " <", text);
  return text;
}

// The reference's steps that the engine's prepareText does in one pass: its
// prepareText without the space before each "<", then the hidden elements.
inline std::string referencePrepared(const std::string& input) {
  std::string text = reference::prepareText(input);
  text::replaceAll(" <", "<", text);
  reference::blankHiddenElements(text);
  return text;
}

// The reference's steps that the engine's removeCommentsAndTags does in one
// pass: a space before each "<", line breaks before the break tags, the
// comments, the tags.
inline std::string referenceCommentsAndTags(const std::string& input) {
  std::string text = input;
  text::replaceAll("<", " <", text);
  reference::markBreakTags(text);
  reference::removeComments(text);
  return reference::removeSpans(text, '<', '>');
}

}  // namespace markup_tests
