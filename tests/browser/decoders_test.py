#!/usr/bin/env python3
"""The decoders against Chromium's TextDecoder: random short byte strings
in every encoding (lead bytes, trail bytes, escapes and ASCII mixed, so
that most break off somewhere), decoded by Debian's chromium and by the
engine's decoders (decode_lines), which must give the same text.

    decoders_test.py DECODE_LINES [SEED]
"""

import json
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from make_encoding_tables import run_in_chromium  # noqa: E402

# Every encoding TextDecoder takes: the standard's, but replacement, whose
# labels it refuses.
ENCODINGS = [
    "utf-8", "ibm866", "iso-8859-2", "iso-8859-3", "iso-8859-4", "iso-8859-5", "iso-8859-6", "iso-8859-7",
    "iso-8859-8", "iso-8859-8-i", "iso-8859-10", "iso-8859-13", "iso-8859-14", "iso-8859-15", "iso-8859-16",
    "koi8-r", "koi8-u", "macintosh", "windows-874", "windows-1250", "windows-1251", "windows-1252",
    "windows-1253", "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258",
    "x-mac-cyrillic", "gbk", "gb18030", "big5", "euc-jp", "iso-2022-jp", "shift_jis", "euc-kr", "utf-16be",
    "utf-16le", "x-user-defined",
]

ESCAPES = [b"\x1b$B", b"\x1b$@", b"\x1b(B", b"\x1b(J", b"\x1b(I", b"\x1b$", b"\x1b(", b"\x1b"]


def chromium_parts_from_the_standard(name, data):
    """Whether Chromium parts from the standard on these bytes, as the Web
    Platform Tests' reference decoders read it:
    - ISO-2022-JP, an escape that breaks off at its third byte (ESC ( A):
      the standard reads that byte again, and an error it makes is one more
      U+FFFD; Chromium writes none for it.
    - ISO-2022-JP, an escape cut off by the end (ESC $): the standard reads
      the "$" or "(" again in the state before it (katakana, say); Chromium
      writes it as ASCII.
    - EUC-JP, a JIS X 0212 sequence that breaks off at its third byte
      (8F A1 41): the standard unsets its flag; Chromium keeps it for the
      next character.
    - Big5, the four pointers that stand for two code points (88 62 is
      U+00CA U+0304): Chromium 156 writes U+0093 and a lone surrogate."""
    if name == "iso-2022-jp":
        finals = {0x24: (0x40, 0x42), 0x28: (0x42, 0x4A, 0x49)}
        return data.endswith((b"\x1b$", b"\x1b(")) or any(
            data[i] == 0x1B and data[i + 1] in finals and data[i + 2] not in finals[data[i + 1]]
            for i in range(len(data) - 2))
    if name == "euc-jp":
        return any(data[i] == 0x8F and 0xA1 <= data[i + 1] <= 0xFE and not 0xA1 <= data[i + 2] <= 0xFE
                   for i in range(len(data) - 2))
    if name == "big5":
        return any(pair in data for pair in (b"\x88\x62", b"\x88\x64", b"\x88\xa3", b"\x88\xa5"))
    return False


def inputs(rng):
    """Each encoding with its byte strings."""
    cases = []
    for name in ENCODINGS:
        for _ in range(400):
            out = bytearray()
            for _ in range(rng.randrange(0, 14)):
                kind = rng.random()
                if name == "iso-2022-jp" and kind < 0.2:
                    out += rng.choice(ESCAPES)
                elif kind < 0.45:
                    out.append(rng.randrange(0x80, 0x100))
                elif kind < 0.6:
                    out.append(rng.randrange(0x30, 0x3A))
                elif kind < 0.8:
                    out.append(rng.randrange(0x21, 0x7F))
                else:
                    out.append(rng.randrange(0, 0x100))
            cases.append((name, bytes(out)))
    # Every lead byte of the double-byte encodings with trail bytes of
    # every kind, and gb18030's four-byte sequences.
    for name in ("gbk", "gb18030", "big5", "euc-jp", "shift_jis", "euc-kr"):
        for lead in range(0x81, 0x100):
            for _ in range(12):
                cases.append((name, bytes([lead, rng.randrange(0x21, 0x100)])))
    for _ in range(2000):
        cases.append(("gb18030", bytes([rng.randrange(0x81, 0xFF), rng.randrange(0x30, 0x3A),
                                        rng.randrange(0x81, 0xFF), rng.randrange(0x30, 0x3A)])))
    return cases


def chromium(cases):
    script = """
const cases = CASES;
const hex = bytes => Array.from(bytes, b => b.toString(16).padStart(2, "0")).join("");
const out = cases.map(([name, h]) => {
  const bytes = Uint8Array.from((h.match(/../g) || []).map(x => parseInt(x, 16)));
  // The decoders alone: a byte order mark is text here (the sniffing takes it).
  return hex(new TextEncoder().encode(new TextDecoder(name, {ignoreBOM: true}).decode(bytes)));
});
document.body.textContent = out.join("\\n");
""".replace("CASES", json.dumps([[name, data.hex()] for name, data in cases]))
    return run_in_chromium(script).split("\n")


def main():
    decode_lines = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    cases = inputs(random.Random(seed))
    expected = chromium(cases)
    lines = "".join(f"{name}\t{data.hex()}\n" for name, data in cases)
    got = subprocess.run([decode_lines], input=lines, capture_output=True, text=True, check=True).stdout.split("\n")
    if len(expected) != len(cases):
        print(f"chromium gave {len(expected)} texts for {len(cases)} inputs")
        return 1
    failures = 0
    set_aside = 0
    for (name, data), want, have in zip(cases, expected, got):
        if chromium_parts_from_the_standard(name, data):
            set_aside += 1
            continue
        if want != have:
            failures += 1
            if failures <= 20:
                print(f"{name} {data.hex()}: chromium {want}, engine {have}")
    print(f"{len(cases) - set_aside - failures} of {len(cases) - set_aside} inputs decode as chromium decodes them"
          f" ({set_aside} set aside where chromium parts from the standard)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
