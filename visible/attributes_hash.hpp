// What the list of active formatting elements compares two elements by,
// besides their names: their attributes, as the standard reads them.
#pragma once

#include <cstdint>
#include <string_view>

#include "visible/steps.hpp"

namespace unmarkify::visible {

// An order-free hash of the attributes of the start tag whose text (from
// its "<" to its ">") is `startTag`: every attribute, the first of a repeated
// name, names in lower case, values with their references decoded. Never 0,
// so that 0 can stand for a hash not yet worked out. Adds a step a byte.
std::uint32_t attributesHash(std::string_view startTag, Steps& steps);

}  // namespace unmarkify::visible
