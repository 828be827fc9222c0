#!/usr/bin/env python3
"""Runs html5lib-tests' tree-construction suite through the visible text's
tree construction (the program tree_dump, given as the first argument) and
compares each tree with the suite's; the suite's folder is the second
argument, the list of tests that cannot pass by design the third. Every test
is run with scripting off: those marked #script-on are left out. A test is
named by its file and its number in the file, from 1. Prints each difference
and ends with 'N passed, N listed, N failed'; fails on a test that fails and
is not listed, and on a listed one that passes."""

import glob
import os
import subprocess
import sys


def tests_of(path):
    """The tests of a .dat file: (number, data, context or None, script, tree)."""
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    tests = []
    current = None
    section = None
    for line in lines:
        if line == "#data" and (section is None or section == "document"):
            if current:
                tests.append(current)
            current = {"data": [], "document": [], "context": None, "script": None}
            section = "data"
            continue
        if current is None:
            continue
        if line in ("#errors", "#new-errors"):
            section = "errors"
        elif line == "#document-fragment":
            section = "fragment"
        elif line in ("#script-on", "#script-off"):
            current["script"] = line[8:]
        elif line == "#document":
            section = "document"
        elif section == "data":
            current["data"].append(line)
        elif section == "fragment":
            current["context"] = line
        elif section == "document":
            current["document"].append(line)
    if current:
        tests.append(current)
    out = []
    for number, test in enumerate(tests, 1):
        document = test["document"]
        while document and document[-1] == "":
            document.pop()
        out.append((number, "\n".join(test["data"]), test["context"], test["script"], "\n".join(document)))
    return out


def listed(path):
    """The tests listed as not passing by design: 'file.dat:N reason'."""
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, _, reason = line.partition(" ")
                names[name] = reason
    return names


def main():
    program, folder, known = sys.argv[1:4]
    expected_failures = listed(known)
    cases = []
    for path in sorted(glob.glob(os.path.join(folder, "*.dat"))):
        for number, data, context, script, tree in tests_of(path):
            if script == "on":
                continue
            cases.append((f"{os.path.basename(path)}:{number}", data, context, tree))
    stdin = bytearray()
    for _, data, context, _ in cases:
        raw = data.encode("utf-8", "surrogatepass")
        stdin += f"{context or '-'}\n{len(raw)}\n".encode() + raw
    result = subprocess.run([program], input=bytes(stdin), stdout=subprocess.PIPE, check=True)
    trees = result.stdout.decode("utf-8", "surrogateescape").split("#end\n")
    passed = failed = known_failed = 0
    for (name, data, context, want), got in zip(cases, trees):
        got = got.rstrip("\n")
        if got == want:
            if name in expected_failures:
                failed += 1
                print(f"{name}: listed as failing, but passes")
            else:
                passed += 1
            continue
        if name in expected_failures:
            known_failed += 1
            continue
        failed += 1
        print(f"{name}{' (fragment: ' + context + ')' if context else ''}\n  data: {data!r}\n"
              f"  expected:\n{want}\n  got:\n{got}\n")
    print(f"{passed} passed, {known_failed} listed, {failed} failed")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
