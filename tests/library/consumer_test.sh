#!/usr/bin/env bash
# The library as its users get it: the build installed into a scratch prefix,
# the consumer project built against it as a CMake package and through
# pkg-config, and against the source tree with add_subdirectory; each way's C++
# and C filters give the programs' bytes on every corpus page.
# usage: consumer_test.sh SOURCE_DIR BUILD_DIR PROGRAMS_DIR PAGES_DIR
set -euo pipefail
source=$1 build=$2 programs=$3 corpus=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
for component in library development; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
for want in include/unmarkify/unmarkify.hpp include/unmarkify/unmarkify.h; do
  [ -f "$prefix/$want" ] || fail "not installed: $want"
done
soname=$(find "$prefix" -name 'libunmarkify.so.1' | head -1)
[ -n "$soname" ] || fail "no libunmarkify.so.1"
libdir=$(dirname "$soname")
[ -f "$libdir/libunmarkify.a" ] && [ -L "$libdir/libunmarkify.so" ] || fail "no libunmarkify.a or .so link"
# Only the interfaces are exported.
exported=$(nm -D --defined-only "$soname" | awk '$2 == "T" {print $3}' | c++filt | sort | tr '\n' ' ')
[ "$exported" = "unmarkify::encodingForLabel(std::basic_string_view<char, std::char_traits<char> >)@@UNMARKIFY_1.3 unmarkify::encodingOf(int)@@UNMARKIFY_1.1 unmarkify::encodingOf(std::basic_string_view<char, std::char_traits<char> >)@@UNMARKIFY_1.1 unmarkify::mainText(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >, std::basic_string_view<char, std::char_traits<char> >)@@UNMARKIFY_1.4 unmarkify::referencesOf(int)@@UNMARKIFY_1.4 unmarkify::referencesOf(std::basic_string_view<char, std::char_traits<char> >)@@UNMARKIFY_1.4 unmarkify::stripMarkup(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >, unmarkify::Encoding)@@UNMARKIFY_1 unmarkify::stripMarkup(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >, unmarkify::References)@@UNMARKIFY_1.4 unmarkify::stripTags(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >)@@UNMARKIFY_1 unmarkify::visibleText(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >, std::basic_string_view<char, std::char_traits<char> >)@@UNMARKIFY_1.2 unmarkify::visibleText(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >, unmarkify::Encoding)@@UNMARKIFY_1.1 unmarkify::visibleText(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >, unmarkify::References)@@UNMARKIFY_1.4 unmarkify_free@@UNMARKIFY_1 unmarkify_main_text@@UNMARKIFY_1.4 unmarkify_main_text_with_encoding@@UNMARKIFY_1.4 unmarkify_strip_markup@@UNMARKIFY_1 unmarkify_strip_tags@@UNMARKIFY_1 unmarkify_visible_text@@UNMARKIFY_1.1 unmarkify_visible_text_with_encoding@@UNMARKIFY_1.2 " ] ||
  fail "exported: $exported"

# A program built before the enum's new name still runs on the symbols it
# was linked to.
c++ -std=c++20 -o "$scratch/built_before_1_4" "$source/tests/library/built_before_1_4.cpp" \
  -L"$libdir" -lunmarkify -Wl,-rpath,"$libdir" || fail "built_before_1_4: build"
[ "$("$scratch/built_before_1_4")" = $'caf\xE9|caf\xEF\xBF\xBD' ] || fail "built_before_1_4: $("$scratch/built_before_1_4")"

pages=("$corpus"/*.html)
[ "${#pages[@]}" -gt 0 ] || fail "no pages in $corpus"
mkdir "$scratch/expected"
for page in "${pages[@]}"; do
  name=$(basename "$page")
  "$programs/unmarkify" - < "$page" > "$scratch/expected/$name.markup"
  "$programs/unmarkify-plain" - < "$page" > "$scratch/expected/$name.tags"
done

for way in package pkg-config subdirectory; do
  consumer="$scratch/$way"
  PKG_CONFIG_PATH="$libdir/pkgconfig" cmake -S "$source/tests/library/consumer" -B "$consumer" \
    -DWAY="$way" -DCMAKE_PREFIX_PATH="$prefix" -DUNMARKIFY_SOURCE_DIR="$source" \
    -DCMAKE_BUILD_TYPE=Release >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "$way: configure"; }
  # Only the filters and what they link: add_subdirectory brings the programs too.
  cmake --build "$consumer" -j 2 --target filter_cxx filter_c >"$scratch/log" 2>&1 ||
    { cat "$scratch/log"; fail "$way: build"; }
  for language in cxx c; do
    for page in "${pages[@]}"; do
      name=$(basename "$page")
      for mode in markup tags; do
        "$consumer/filter_$language" "$mode" < "$page" > "$scratch/got" || fail "$way $language $mode $name: status $?"
        cmp -s "$scratch/got" "$scratch/expected/$name.$mode" || fail "$way $language $mode: $name differs"
      done
    done
  done
  echo "ok: $way, ${#pages[@]} pages, $SECONDS s"
done
# The package way links the shared library, found where it was installed.
found=$(ldd "$scratch/package/filter_cxx" | grep libunmarkify.so.1)
[[ "$found" == *"=> $libdir/libunmarkify.so.1 "* ]] || fail "package: filter_cxx links $found"
