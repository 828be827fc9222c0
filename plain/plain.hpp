// The engine of unmarkify-plain.
#pragma once

#include <string>

namespace unmarkify::plain {

// Deletes, in place, every span from an opening byte to the next closing byte,
// both included; an unclosed span runs to the end. Spans do not nest, a closing
// byte outside a span is ordinary text, and nothing else is touched. Never
// throws: nothing is allocated.
void removeSpansInPlace(std::string& text, char opening, char closing);

}  // namespace unmarkify::plain
