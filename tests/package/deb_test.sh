#!/usr/bin/env bash
# The Debian packages from scripts/package-deb: lintian finds no error and no
# warning in any of them, and unpacked into a scratch root (dpkg -x) the
# programs run from there with their manual pages beside them, a C program
# builds against the library through pkg-config and runs, and Python imports
# the module.
# usage: deb_test.sh SOURCE_DIR BUILD_DIR VERSION PYTHON
set -euo pipefail
source=$1 build=$2 version=$3 python=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t debs < <("$source/scripts/package-deb" "$build")
arch=$(dpkg --print-architecture)
names=()
for deb in "${debs[@]}"; do names+=("$(basename "$deb")"); done
[ "${names[*]}" = "unmarkify_${version}_$arch.deb libunmarkify1_${version}_$arch.deb libunmarkify-dev_${version}_$arch.deb python3-unmarkify_${version}_$arch.deb" ] ||
  fail "packages: ${names[*]}"
deb=${debs[0]}
for package in "${debs[0]}" "${debs[1]}" "${debs[3]}"; do
  dpkg-deb -f "$package" Depends | grep -q 'libc6 (>= ' ||
    fail "Depends not computed: $(dpkg-deb -f "$package" Depends)"
done
[ "$(dpkg-deb -f "${debs[2]}" Depends)" = "libunmarkify1 (= $version)" ] || fail "libunmarkify-dev Depends"
dpkg-deb -f "${debs[3]}" Depends | grep -q '^python3 (>= ' || fail "python3-unmarkify Depends"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for package in "${debs[@]}"; do
  dpkg -x "$package" "$scratch/root"
  dpkg-deb -c "$package" > "$scratch/contents"
  grep -q "/usr/share/doc/.*/copyright$" "$scratch/contents" || fail "no copyright in $package"
done
bin="$scratch/root/usr/bin"
for program in unmarkify unmarkify-plain; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || fail "$program --version"
  zcat "$scratch/root/usr/share/man/man1/$program.1.gz" | grep -q "^\.TH .* \"unmarkify $version\"" ||
    fail "$program.1.gz"
done
[ -f "$scratch/root/usr/share/doc/unmarkify/README.md" ] || fail "no README"
[ -f "$scratch/root/usr/share/doc/unmarkify/docs/visible-text.md" ] || fail "no docs"

mkdir "$scratch/work"
printf '<html><head><title>T</title></head><p>Fish &amp; chips</p></html>' > "$scratch/work/page.html"
report=$(cd "$scratch/work" && "$bin/unmarkify" page.html)
[ "$report" = $'1 files with tags stripped\n page.html.txt' ] || fail "report: $report"
[ "$(cat "$scratch/work/page.html.txt")" = "Fish & chips" ] || fail "page.html.txt: $(cat "$scratch/work/page.html.txt")"
[ "$(printf '<b>bold</b> &amp;' | "$bin/unmarkify-plain" -)" = "bold &amp;" ] || fail "filter"
status=0
"$bin/unmarkify" "$scratch/work/missing.html" > "$scratch/report" 2> "$scratch/errors" || status=$?
[ "$status" = 1 ] || fail "status $status for a missing file"

# The library through pkg-config, found in the unpacked root: the .pc file
# names its folders relative to itself.
libdir=$(dirname "$(find "$scratch/root/usr/lib" -name unmarkify.pc)")/..
cat > "$scratch/use.c" <<'TEXT'
#include <stdio.h>
#include <unmarkify/unmarkify.h>
int main(void) {
  char *text;
  size_t size;
  if (unmarkify_strip_markup("<p>caf&eacute;</p>", 18, UNMARKIFY_UTF8, &text, &size) != 0) return 1;
  fwrite(text, 1, size, stdout);
  unmarkify_free(text);
  return 0;
}
TEXT
# shellcheck disable=SC2046
cc -o "$scratch/use" "$scratch/use.c" $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs unmarkify)
[ "$(LD_LIBRARY_PATH="$libdir" "$scratch/use")" = "café" ] || fail "C program"
[ "$(cd "$scratch" && PYTHONPATH="$scratch/root/usr/lib/python3/dist-packages" "$python" -c \
    'import unmarkify; print(unmarkify.__version__, unmarkify.strip_markup("<p>caf&eacute;</p>"))')" = \
  "$version café" ] || fail "Python module"

# Errors and warnings fail the test; notes are shown.
lintian --fail-on error,warning "${debs[@]}"
echo "ok: ${names[*]}"
