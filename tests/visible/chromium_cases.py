#!/usr/bin/env python3
"""Writes the expected text of every case of visible_cases.txt anew from
Chromium (tests/browser/inner_text.mjs, with its node_modules installed in
the folder given by --harness): document.body.innerText of the case's page,
with a final LF after the last line. Titles and pages stay as they are.

    tests/visible/chromium_cases.py --harness DIR [CASES]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def unescaped(line):
    out = bytearray()
    i = 0
    while i < len(line):
        c = line[i]
        if c == "\\":
            n = line[i + 1]
            if n == "x":
                out.append(int(line[i + 2:i + 4], 16))
                i += 4
                continue
            out += {"n": b"\n", "t": b"\t", "r": b"\r", "0": b"\0", "\\": b"\\"}[n]
            i += 2
            continue
        out += c.encode()
        i += 1
    return bytes(out)


def escaped(data):
    out = ""
    for b in data:
        c = chr(b)
        if c == "\\":
            out += "\\\\"
        elif c == "\n":
            out += "\\n"
        elif c == "\t":
            out += "\\t"
        elif c == "\r":
            out += "\\r"
        elif b < 0x20 or b > 0x7E:
            out += "\\x%02X" % b
        else:
            out += c
    if out.startswith(" "):
        out = "\\x20" + out[1:]
    if out.endswith(" "):
        out = out[:-1] + "\\x20"
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--harness", required=True, help="a folder with inner_text.mjs and its node_modules")
    parser.add_argument("cases", nargs="?", default=os.path.join(HERE, "visible_cases.txt"))
    args = parser.parse_args()
    with open(args.cases, encoding="ascii") as f:
        lines = f.read().split("\n")
    places = [i for i, line in enumerate(lines) if line.startswith("# ") and i + 2 < len(lines) and lines[i + 2] == "."]
    with tempfile.TemporaryDirectory() as scratch:
        files = []
        for n, i in enumerate(places):
            path = os.path.join(scratch, f"{n:04d}.html")
            with open(path, "wb") as page:
                page.write(unescaped(lines[i + 1]))
            files.append(path)
        result = subprocess.run(["node", os.path.join(args.harness, "inner_text.mjs")] + files,
                                stdout=subprocess.PIPE, check=True, cwd=args.harness)
    for i, line in zip(places, result.stdout.decode().splitlines()):
        text = json.loads(line)["unstyled"]
        if text and not text.endswith("\n"):
            text += "\n"
        lines[i + 3] = escaped(text.encode())
    with open(args.cases, "w", encoding="ascii") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
