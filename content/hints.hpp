// What an element's own attributes say of its part in the page: its class
// and id words, its role, its microdata property. Read once, as it is made.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "visible/tokenizer.hpp"

namespace unmarkify::content {

struct Hints {
  std::int8_t weight = 0;        // class and id words: above 0 content, below 0 boilerplate
  bool boilerplate : 1 = false;  // a role or word that names the page's frame (navigation, banner...)
  bool comments : 1 = false;     // a word that names comments or replies
  bool body : 1 = false;         // a microdata or role that names the main text itself
  std::uint32_t kind = 0;        // a hash of the class value: elements of one kind (a thread's posts) share it
};

// The attributes hintsOf reads, for the tokenizer to keep.
std::span<const std::string_view> hintAttributes();

Hints hintsOf(const visible::Tag& tag);

}  // namespace unmarkify::content
