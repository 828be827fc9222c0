#!/usr/bin/env python3
"""The visible text against Chromium on corpus pages written in legacy
encodings: their own declarations taken out, each page is written in
encodings that hold its script, declared by <meta charset>, by <meta
http-equiv> or by a byte order mark, or not declared at all (a legacy page
that a browser reads as windows-1252), or declared past the first 1,024
bytes, in a long head (read) or after the body began (not read); then the
harness of corpus_test.py compares every page, which must agree exactly with
the style sheets off.

    encodings_test.py UNMARKIFY CORPUS_DIR WORK_DIR
"""

import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Page, encoding, Python's codec, how it is declared.
PAGES = [
    ("aktualne.html", "windows-1250", "cp1250", "meta"),
    ("aktualne.html", "iso-8859-2", "iso8859_2", "pragma"),
    ("lemonde-1.html", "windows-1252", "cp1252", None),
    ("lemonde-1.html", "utf-16le", "utf-16-le", "bom"),
    ("mozilla-1.html", "koi8-r", "koi8_r", "meta"),
    ("qq.html", "gbk", "gbk", "meta"),
    ("qq.html", "gb18030", "gb18030", "pragma"),
    ("qq.html", "big5", "big5hkscs", "meta"),
    ("yahoo-4.html", "shift_jis", "cp932", "meta"),
    ("yahoo-4.html", "euc-jp", "euc_jp", "pragma"),
    ("yahoo-4.html", "iso-2022-jp", "iso2022_jp", "meta"),
    # Declared past the first 1,024 bytes, in a long head: read.
    ("mozilla-1.html", "koi8-r", "koi8_r", "late-2"),
    ("yahoo-4.html", "shift_jis", "cp932", "late-8"),
    ("qq.html", "gbk", "gbk", "late-64"),
    # Declared past the first 1,024 bytes, after the body began: not read.
    ("lemonde-1.html", "windows-1252", "cp1252", "late-body"),
]

DECLARATION = re.compile(r"<meta\s[^>]*(charset|http-equiv\s*=\s*[\"']?content-type)[^>]*>", re.IGNORECASE)


def main():
    unmarkify, corpus, work = sys.argv[1:4]
    pages = os.path.join(work, "encoded")
    shutil.rmtree(pages, ignore_errors=True)
    os.makedirs(pages)
    for name, encoding, codec, how in PAGES:
        path = os.path.join(corpus, name)
        if not os.path.exists(path):
            print("no " + path)
            return 1
        text = DECLARATION.sub("", open(path, "rb").read().decode("utf-8"))
        body = text.encode(codec, "xmlcharrefreplace")
        if how == "meta":
            body = f'<meta charset="{encoding}">'.encode("ascii") + body
        elif how == "pragma":
            body = f'<meta http-equiv="Content-Type" content="text/html; charset={encoding}">'.encode("ascii") + body
        elif how == "bom":
            body = b"\xff\xfe" + body
        elif how and how.startswith("late-"):
            kilobytes = 8 if how == "late-body" else int(how[5:])
            pad = b"<!-- " + b"x" * (kilobytes * 1024) + b" -->"
            declared = "koi8-r" if how == "late-body" else encoding
            body = (b"<p>x</p>" if how == "late-body" else b"") + pad + f'<meta charset="{declared}">'.encode("ascii") + body
        out = os.path.join(pages, f"{os.path.splitext(name)[0]}.{encoding}.{how or 'undeclared'}.html")
        with open(out, "wb") as f:
            f.write(body)
    return subprocess.run([sys.executable, os.path.join(HERE, "corpus_test.py"), unmarkify, pages, work]).returncode


if __name__ == "__main__":
    sys.exit(main())
