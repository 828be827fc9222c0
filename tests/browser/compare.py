#!/usr/bin/env python3
"""Compares unmarkify --visible with Chromium's innerText on pages.

    compare.py UNMARKIFY BROWSER_JSONL [--require-exact] [--minimums F1,RECALL,PRECISION]

BROWSER_JSONL holds inner_text.mjs's lines for the pages. Each page is
compared two ways:
- unstyled (the page's style sheets disabled, which is what --visible
  defines): every line equal, in order, once whitespace runs inside a line
  are one space and lines are trimmed, empty lines dropped;
- styled (the page as it is): lines and words compared as multisets, for
  line F1, word recall and word precision.
Prints a table and the pages that differ, then 'N passed, N failed' for the
unstyled comparison. With --require-exact a page that differs unstyled
fails; with --minimums the styled means must reach the figures.
"""

import argparse
import collections
import json
import re
import subprocess
import sys


def lines(text):
    out = []
    for line in text.split("\n"):
        line = re.sub(r"\s+", " ", line).strip()
        if line:
            out.append(line)
    return out


def f1(ours, theirs):
    a, b = collections.Counter(ours), collections.Counter(theirs)
    common = sum((a & b).values())
    # Nothing said is nothing wrong, and nothing to find is nothing missed.
    precision = common / sum(a.values()) if a else 1.0
    recall = common / sum(b.values()) if b else 1.0
    score = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    return score, recall, precision


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("unmarkify")
    parser.add_argument("browser")
    parser.add_argument("--require-exact", action="store_true")
    parser.add_argument("--minimums", help="line F1, word recall, word precision: the least means accepted")
    parser.add_argument("--show", type=int, default=3, help="differing lines shown per page")
    parser.add_argument("--known", help="a file of pages known to differ unstyled ('NAME: why' a line)")
    args = parser.parse_args()

    known = {}
    if args.known:
        with open(args.known, encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    name, _, why = line.partition(":")
                    known[name.strip()] = why.strip()
    passed = failed = 0
    sums = [0.0, 0.0, 0.0]
    pages = 0
    with open(args.browser, encoding="utf-8") as f:
        records = [json.loads(line) for line in f if line.strip()]
    for record in records:
        with open(record["file"], "rb") as page:
            ours_bytes = subprocess.run([args.unmarkify, "--visible", "-"], stdin=page, stdout=subprocess.PIPE,
                                        check=True).stdout
        ours = ours_bytes.decode("utf-8", "replace")
        mine, unstyled, styled = lines(ours), lines(record["unstyled"]), lines(record["styled"])
        name = record["file"].rsplit("/", 1)[-1]
        if mine == unstyled:
            passed += 1
            if name in known:
                print(f"{name}: listed as known to differ, but agrees now")
                failed += 1
        elif name in known:
            passed += 1
            print(f"{name}: differs, as known: {known[name]}")
        else:
            failed += 1
            print(f"{name}: {len(mine)} lines against {len(unstyled)} unstyled")
            shown = 0
            for i in range(max(len(mine), len(unstyled))):
                a = mine[i] if i < len(mine) else None
                b = unstyled[i] if i < len(unstyled) else None
                if a != b:
                    print(f"  line {i + 1}\n    ours:     {a!r:.200}\n    chromium: {b!r:.200}")
                    shown += 1
                    if shown >= args.show:
                        break
        line_f1, _, _ = f1(mine, styled)
        _, recall, precision = f1(ours.split(), record["styled"].split())
        sums[0] += line_f1
        sums[1] += recall
        sums[2] += precision
        pages += 1
    means = [s / pages for s in sums] if pages else [0.0, 0.0, 0.0]
    print(f"styled: line F1 {means[0]:.3f}, word recall {means[1]:.4f}, word precision {means[2]:.4f} "
          f"over {pages} pages")
    print(f"unstyled: {passed} passed, {failed} failed")
    ok = pages > 0
    if args.require_exact and failed:
        ok = False
    if args.minimums:
        wanted = [float(x) for x in args.minimums.split(",")]
        if any(m < w for m, w in zip(means, wanted)):
            print(f"styled means below {args.minimums}")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
