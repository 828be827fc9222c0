#!/usr/bin/env python3
"""The visible text against Chromium on the pages of a folder: installs the
harness's node modules into a work folder (npm ci, once), reads innerText of
every page from Debian's chromium (inner_text.mjs), then compares with
compare.py, every page exact but those listed in known_differences.txt.

    corpus_test.py UNMARKIFY CORPUS_DIR WORK_DIR
"""

import glob
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    unmarkify, corpus, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    for name in ("package.json", "package-lock.json", "inner_text.mjs"):
        shutil.copyfile(os.path.join(HERE, name), os.path.join(work, name))
    if not os.path.isdir(os.path.join(work, "node_modules", "puppeteer-core")):
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    pages = sorted(glob.glob(os.path.join(corpus, "*.html")))
    if not pages:
        print("no pages in " + corpus)
        return 1
    jsonl = os.path.join(work, "chromium.jsonl")
    with open(jsonl, "wb") as out:
        subprocess.run(["node", "inner_text.mjs"] + pages, cwd=work, check=True, stdout=out)
    return subprocess.run([sys.executable, os.path.join(HERE, "compare.py"), unmarkify, jsonl, "--require-exact",
                           "--known", os.path.join(HERE, "known_differences.txt")]).returncode


if __name__ == "__main__":
    sys.exit(main())
