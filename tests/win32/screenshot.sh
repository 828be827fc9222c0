#!/usr/bin/env bash
# Runs a program the way a shell starts it (wine unmarkify.exe ...) and works
# its windows with win32_ui_driver: first with no names, capturing the prompt
# and the report box from the virtual display into OUT_DIR, then with a name
# on the command line. Every step has a time limit.
# usage: screenshot.sh PROGRAM.exe DRIVER.exe OUT_DIR
set -euo pipefail
program=$1 driver=$2 out=$3
source "$(dirname "$0")/../../scripts/wine-env"

fail() { echo "FAIL: $*" >&2; exit 1; }
drive() { timeout 40 wine "$driver" --seconds 30 "$@"; }

mkdir -p "$out"
work=$(mktemp -d "$out/run.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '<p>Hello, <b>world</b>!</p>' >page.htm

# No names: the prompt, typed into and confirmed.
timeout 60 wine "$program" &
started=$!
[ "$(drive wait)" = prompt ] || fail "the prompt did not show"
import -window root "$out/prompt.png"
drive prompt --type page.htm ok
[ "$(drive wait)" = report ] || fail "the report box did not show"
import -window root "$out/report.png"
report=$(drive report)
wait "$started" || fail "the program did not end well"
echo "report box: $report"
[ "$report" = "1 files with tags stripped<CR> page.htm.txt" ] || fail "report: $report"
[ "$(cat page.htm.txt)" = "Hello, world!" ] || fail "output: $(cat page.htm.txt)"

# A name on the command line, upper-cased, takes the case on disk.
rm page.htm.txt
timeout 60 wine "$program" page.htm &
started=$!
report=$(drive report)
wait "$started" || fail "the program did not end well"
[ "$report" = "1 files with tags stripped<CR> page.htm.txt" ] || fail "report: $report"
[ -f page.htm.txt ] || fail "no output"

# The captures are real pictures, not a blank screen.
for shot in prompt report; do
  colours=$(identify -format '%k' "$out/$shot.png")
  [ "$colours" -gt 4 ] || fail "$shot.png has only $colours colours"
done
echo "screenshots: $out/prompt.png $out/report.png"
