// The two functions whose symbols name the enum by its name before version
// 1.4, Encoding, are kept under those symbols too, so that a program linked
// against libunmarkify.so.1 before then still finds them. Only the shared
// object holds them: what links the static library is built from the header
// of its own version.
#include <string>
#include <utility>

#include "unmarkify/unmarkify.hpp"

namespace unmarkify {

std::string stripMarkupOfEncoding(std::string html, References references) __asm__(
    "_ZN9unmarkify11stripMarkupENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEENS_8EncodingE");
std::string visibleTextOfEncoding(std::string html, References encoding) __asm__(
    "_ZN9unmarkify11visibleTextENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEENS_8EncodingE");

std::string stripMarkupOfEncoding(std::string html, References references) {
  return stripMarkup(std::move(html), references);
}

std::string visibleTextOfEncoding(std::string html, References encoding) {
  return visibleText(std::move(html), encoding);
}

}  // namespace unmarkify
