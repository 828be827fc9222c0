#!/usr/bin/env python3
"""The same text in every encoding: each page of the corpus, written in
each encoding that can hold its characters (the others as numeric
references, as Python's xmlcharrefreplace writes them) and declared by a
<meta charset>, a <meta http-equiv> or a byte order mark, gives exactly
the visible text of the UTF-8 original.

A character is written in an encoding only where the engine's decoder
reads back the same character from Python's bytes for it (the decoders
themselves are judged against Chromium by decoders_test.py); Python's
codecs and the Encoding standard part on a few characters, such as
Shift_JIS's wave dash.

    corpus_test.py UNMARKIFY DECODE_LINES CORPUS_DIR
"""

import concurrent.futures
import glob
import os
import subprocess
import sys

# The standard's encodings with Python's codec for writing them, and how
# the page says which it is.
ENCODINGS = [
    ("ibm866", "cp866", "meta"), ("iso-8859-2", "iso8859_2", "meta"), ("iso-8859-3", "iso8859_3", "pragma"),
    ("iso-8859-4", "iso8859_4", "meta"), ("iso-8859-5", "iso8859_5", "meta"), ("iso-8859-6", "iso8859_6", "pragma"),
    ("iso-8859-7", "iso8859_7", "meta"), ("iso-8859-8", "iso8859_8", "meta"), ("iso-8859-8-i", "iso8859_8", "pragma"),
    ("iso-8859-10", "iso8859_10", "meta"), ("iso-8859-13", "iso8859_13", "meta"),
    ("iso-8859-14", "iso8859_14", "pragma"), ("iso-8859-15", "iso8859_15", "meta"),
    ("iso-8859-16", "iso8859_16", "meta"), ("koi8-r", "koi8_r", "pragma"), ("koi8-u", "koi8_u", "meta"),
    ("macintosh", "mac_roman", "meta"), ("windows-874", "cp874", "pragma"), ("windows-1250", "cp1250", "meta"),
    ("windows-1251", "cp1251", "meta"), ("windows-1252", "cp1252", "pragma"), ("windows-1253", "cp1253", "meta"),
    ("windows-1254", "cp1254", "meta"), ("windows-1255", "cp1255", "pragma"), ("windows-1256", "cp1256", "meta"),
    ("windows-1257", "cp1257", "meta"), ("windows-1258", "cp1258", "pragma"),
    ("x-mac-cyrillic", "mac_cyrillic", "meta"), ("gbk", "gbk", "meta"), ("gb18030", "gb18030", "pragma"),
    ("big5", "big5hkscs", "meta"), ("euc-jp", "euc_jp", "meta"), ("iso-2022-jp", "iso2022_jp", "pragma"),
    ("shift_jis", "cp932", "meta"), ("euc-kr", "cp949", "meta"), ("utf-16le", "utf-16-le", "bom"),
    ("utf-16be", "utf-16-be", "bom"),
]
BOMS = {"utf-16le": b"\xff\xfe", "utf-16be": b"\xfe\xff"}


def declaration(name, how):
    if how == "pragma":
        return f'<meta http-equiv="Content-Type" content="text/html; charset={name}">'
    return f'<meta charset="{name}">'


def round_trips(decode_lines, name, codec, characters):
    """The characters that Python writes in the encoding and the engine's
    decoder reads back unchanged. Python and the standard part on a handful
    at most: a decoder that reads many of them otherwise is at fault, and
    this says so rather than writing them all as references."""
    written = {}
    for c in characters:
        try:
            written[c] = c.encode(codec)
        except UnicodeEncodeError:
            pass
    order = sorted(written)
    lines = "".join(f"{name}\t{written[c].hex()}\n" for c in order)
    out = subprocess.run([decode_lines], input=lines, capture_output=True, text=True, check=True).stdout.split("\n")
    held = {c for c, text in zip(order, out) if bytes.fromhex(text).decode("utf-8") == c}
    if len(written) - len(held) > 5:
        missed = "".join(sorted(set(written) - held))[:40]
        sys.exit(f"{name}: {len(written) - len(held)} characters read back otherwise: {missed}")
    return held


def visible(unmarkify, page):
    return subprocess.run([unmarkify, "--visible", "-"], input=page, capture_output=True, check=True).stdout


def main():
    unmarkify, decode_lines, corpus = sys.argv[1:4]
    pages = {}
    for path in sorted(glob.glob(os.path.join(corpus, "*.htm*"))):
        try:
            pages[os.path.basename(path)] = open(path, "rb").read().decode("utf-8")
        except UnicodeDecodeError:
            pass
    if not pages:
        print("no UTF-8 pages in " + corpus)
        return 1
    characters = set("".join(pages.values()))
    originals = {page_name: ('<meta charset="utf-8">' + text).encode("utf-8") for page_name, text in pages.items()}
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        expected = dict(zip(originals, pool.map(lambda page: visible(unmarkify, page), originals.values())))
        runs = []
        for name, codec, how in ENCODINGS:
            held = round_trips(decode_lines, name, codec, characters)
            for page_name, text in pages.items():
                body = "".join(c if c in held else f"&#{ord(c)};" for c in text)
                if how == "bom":
                    encoded = BOMS[name] + ('<meta charset="utf-8">' + body).encode(codec)
                else:
                    encoded = (declaration(name, how) + body).encode(codec)
                runs.append((name, page_name, pool.submit(visible, unmarkify, encoded)))
        failures = 0
        for name, page_name, run in runs:
            if run.result() != expected[page_name]:
                failures += 1
                print(f"{page_name} in {name}: not the UTF-8 original's text")
    compared = len(runs)
    print(f"{compared - failures} of {compared} pages in {len(ENCODINGS)} encodings give the original's text")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
