#!/usr/bin/env python3
"""Runs html5lib-tests' tokenizer suite through the visible text's tokenizer
(the program tokens, given as the first argument) and compares its tokens
with the suite's, parse errors left out; the suite's folder is the second
argument. Adjacent character tokens are joined on both sides, as the suite
says. Prints each difference and ends with 'N passed, N failed'."""

import glob
import json
import os
import subprocess
import sys


def unescaped(text):
    # A doubleEscaped string holds \\uXXXX escapes, lone surrogates among them.
    return text.encode("utf-8", "surrogatepass").decode("unicode-escape")


def joined(tokens):
    out = []
    for token in tokens:
        if token[0] == "Character" and out and out[-1][0] == "Character":
            out[-1] = ["Character", out[-1][1] + token[1]]
        else:
            out.append(list(token))
    return out


def expected_tokens(test):
    tokens = test["output"]
    if test.get("doubleEscaped"):
        tokens = json.loads(json.dumps(tokens), object_hook=None)
        tokens = [[unescaped(part) if isinstance(part, str) else
                   ({unescaped(k): unescaped(v) for k, v in part.items()} if isinstance(part, dict) else part)
                   for part in token] for token in tokens]
    # A start tag that is not self-closing may leave the flag out.
    return joined([token[:3] if token[0] == "StartTag" and token[3:] == [False] else token for token in tokens])


def main():
    program, folder = sys.argv[1], sys.argv[2]
    cases = []
    for path in sorted(glob.glob(os.path.join(folder, "*.test"))):
        with open(path, encoding="utf-8") as f:
            suite = json.load(f)
        for test in suite.get("tests", []):
            text = unescaped(test["input"]) if test.get("doubleEscaped") else test["input"]
            for state in test.get("initialStates", ["Data state"]):
                cases.append((os.path.basename(path), test, state, text))
    stdin = bytearray()
    for _, test, state, text in cases:
        data = text.encode("utf-8", "surrogatepass")
        stdin += f"{state}\n{test.get('lastStartTag') or '-'}\n{len(data)}\n".encode() + data
    result = subprocess.run([program], input=bytes(stdin), stdout=subprocess.PIPE, check=True)
    lines = result.stdout.split(b"\n")
    passed = failed = 0
    for (name, test, state, text), line in zip(cases, lines):
        got = joined(json.loads(line.decode("utf-8", "surrogatepass")))
        want = expected_tokens(test)
        if got == want:
            passed += 1
        else:
            failed += 1
            print(f"{name}: {test['description']} ({state})\n  input:    {text!r}\n"
                  f"  expected: {want!r}\n  got:      {got!r}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
