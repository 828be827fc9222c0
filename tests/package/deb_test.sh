#!/usr/bin/env bash
# The Debian package from scripts/package-deb: lintian finds no error, and the
# programs unpacked into a scratch root (dpkg -x) run from there with their
# manual pages beside them.
# usage: deb_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source=$1 build=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$source/scripts/package-deb" "$build")
[ "$(basename "$deb")" = "unmarkify_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package named $deb"
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "Depends not computed: $(dpkg-deb -f "$deb" Depends)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
bin="$scratch/root/usr/bin"
for program in unmarkify unmarkify-plain; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || fail "$program --version"
  zcat "$scratch/root/usr/share/man/man1/$program.1.gz" | grep -q "^\.TH .* \"unmarkify $version\"" ||
    fail "$program.1.gz"
done
[ -f "$scratch/root/usr/share/doc/unmarkify/README.md" ] || fail "no README"

mkdir "$scratch/work"
printf '<html><head><title>T</title></head><p>Fish &amp; chips</p></html>' > "$scratch/work/page.html"
report=$(cd "$scratch/work" && "$bin/unmarkify" page.html)
[ "$report" = $'1 files with tags stripped\n page.html.txt' ] || fail "report: $report"
[ "$(cat "$scratch/work/page.html.txt")" = "Fish & chips" ] || fail "page.html.txt: $(cat "$scratch/work/page.html.txt")"
[ "$(printf '<b>bold</b> &amp;' | "$bin/unmarkify-plain" -)" = "bold &amp;" ] || fail "filter"
status=0
"$bin/unmarkify" "$scratch/work/missing.html" > "$scratch/report" 2> "$scratch/errors" || status=$?
[ "$status" = 1 ] || fail "status $status for a missing file"

# Errors fail the test; warnings and notes are shown.
lintian --fail-on error "$deb"
echo "ok: $deb"
