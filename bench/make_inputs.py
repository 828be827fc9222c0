#!/usr/bin/env python3
"""Input files for the whole-program benchmarks.

  make_inputs.py corpus SIZE OUT          real pages, concatenated and repeated
  make_inputs.py family NAME SIZE OUT     one adversarial family
  make_inputs.py list                     the families and what they hold

SIZE is a byte count with an optional K, M or G suffix (powers of 1024);
every file is exactly SIZE bytes long.
"""

import glob
import itertools
import os
import re
import sys

CORPUS = os.environ.get(
    "UNMARKIFY_CORPUS",
    os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                 "shared", "corpus"))


def parse_size(text):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    text = text.strip().upper().removesuffix("B")
    if text and text[-1] in units:
        return int(float(text[:-1]) * units[text[-1]])
    return int(text)


def corpus_pages(folder=CORPUS):
    """The pages of the corpus, in name order; empty when the folder is missing."""
    pages = []
    for path in sorted(glob.glob(os.path.join(folder, "*.htm*"))):
        with open(path, "rb") as page:
            pages.append(page.read())
    return pages


def write_repeated(units, size, out):
    """Writes the byte strings of the endless iterable units one after the
    other into out, cut at exactly size bytes."""
    written = 0
    chunk = []
    chunk_bytes = 0
    with open(out, "wb") as file:
        for unit in units:
            chunk.append(unit)
            chunk_bytes += len(unit)
            if written + chunk_bytes >= size or chunk_bytes >= 1 << 20:
                data = b"".join(chunk)[: size - written]
                file.write(data)
                written += len(data)
                chunk, chunk_bytes = [], 0
                if written >= size:
                    return


def corpus(size, out):
    pages = corpus_pages()
    if not pages:
        raise SystemExit(f"no pages in {CORPUS}")
    write_repeated(itertools.cycle(pages), size, out)


# A page's own declarations of its encoding, which an encoded copy replaces.
DECLARATION = re.compile(rb"<meta\s[^>]*(charset|http-equiv\s*=\s*[\"']?content-type)[^>]*>", re.IGNORECASE)


def corpus_encoded(size, out, encoding, codec):
    """The corpus input with each page written in another encoding (Python's
    codec; characters it cannot hold as numeric references) and declared by
    a <meta charset> in place of its own declarations."""
    pages = corpus_pages()
    if not pages:
        raise SystemExit(f"no pages in {CORPUS}")
    meta = f'<meta charset="{encoding}">'.encode("ascii")
    encoded = [meta + DECLARATION.sub(b"", page).decode("utf-8", "replace").encode(codec, "xmlcharrefreplace")
               for page in pages]
    write_repeated(itertools.cycle(encoded), size, out)


def letters(number, width):
    """number in base 26 with the digits a to z, width letters."""
    digits = []
    for _ in range(width):
        number, digit = divmod(number, 26)
        digits.append(chr(97 + digit))
    return "".join(reversed(digits))


# The references of each family all have the same length, so that none
# without its ";" is the start of another: each one that is decoded then
# replaces its own copies and nothing else, and every reference is work of its
# own. (With "&#1;" among them, the replacement of "&#1" would eat every later
# "&#1...", and a handful of replacements would leave nothing to decode.)


def numeric_references():
    # "#" and six digits: a reference has at most seven bytes before ";".
    # A million distinct ones, 9 MB; larger files hold each more than once.
    for number in itertools.cycle(range(1000000)):
        yield b"&#%06d;" % number


# No ending of the entity table begins with one of these letters, so no name
# made with one of them first can end in a table ending.
UNKNOWN_FIRST = "dfijklnpqvwxy"


def unknown_named_references():
    # "q" and a name of five letters: 5.9 million distinct ones, 47 MB.
    for number in itertools.cycle(range(len(UNKNOWN_FIRST) * 26 ** 4)):
        first, rest = divmod(number, 26 ** 4)
        yield ("&q" + UNKNOWN_FIRST[first] + letters(rest, 4) + ";").encode()


def short_references():
    # "&", one of 36 letters and digits, ";": 36 different references, each
    # over and over, in an order that does not repeat soon.
    names = "abcdefghijklmnopqrstuvwxyz0123456789"
    for number in itertools.count():
        yield ("&" + names[(number * 7 + number // 36) % 36] + ";").encode()


def runs_of_spaces(size):
    # Four "<" each followed by a quarter of the file in spaces.
    run = max(size // 4 - 5, 1)
    return itertools.cycle([b"a<" + b" " * run + b"b>c"])


# Printable bytes that end a run of "&" in a reference of its own: every
# printable ASCII byte but the space and the bytes that start or end markup or
# references ("&", ";", "<", ">", "#").
RUN_ENDS = bytes(b for b in range(0x21, 0x7F) if b not in b"&;<>#")[:88]


def amp_runs():
    # Seven "&" then one of 88 printable bytes and ";": every "&" of a run
    # starts a reference that takes the others in.
    for end in itertools.cycle(RUN_ENDS):
        yield b"&&&&&&&" + bytes([end]) + b";"


def amp_and_unknown():
    # "&amp;" then one of 100,000 unknown names: the decoded "&" meets a name
    # each time.
    for number in itertools.cycle(range(100000)):
        yield b"&amp;&q%05d;" % number


def numeric_and_amp():
    for number in itertools.cycle(range(1000000)):
        yield b"&#%06d;&amp;" % number


def ngt_numeric():
    # "&nGt" has no ";" of its own: it reaches into the numeric reference.
    for number in itertools.cycle(range(100000)):
        yield b"&nGt&#%05d;" % number


def overlapping_numeric():
    # "&#N&#M;" with N and M below 1000: the first reference, when it fits,
    # holds the second.
    for number in itertools.count():
        yield b"&#%d&#%d;" % (number % 1000, (number * 7 + number // 1000) % 1000)


BREAK_TAGS = ["tr", "br", "li", "dt", "dd", "option", "text", "p", "block", "h"]
BREAK_RUN = "".join(f"<{name}>" for name in BREAK_TAGS) + "".join(
    f"<{name.upper()}>" for name in BREAK_TAGS) + "<h1><Br><P class=x>"

HIDDEN = [b"<script>x</script>", b"<SCRIPT>x</SCRIPT>", b"<Script>x</sCrIpT>",
          b"<style>y</style>", b"<STYLE>y</Style>", b"<head>z</head>", b"w "]

UNCLOSED_BODY = b"<p>Some text &amp; more <b>bold</b> <header>h</header> &eacute;t&eacute;</p>\n"

FULL = ("unmarkify",)
BOTH = ("unmarkify", "unmarkify-plain")
VISIBLE = ("unmarkify --visible", "unmarkify --main")


def nested_tables():
    # Tables inside cells inside tables: the stack of open elements as deep
    # as the page is long.
    return itertools.repeat(b"<table><tr><td>cell ")


def many_attributes(size):
    # One start tag holding every attribute, each a new name.
    yield b"<p "
    for number in itertools.count():
        yield b"a%d=v " % number


def unclosed_quote(size):
    # An attribute value whose quote never closes: the tag runs to the end.
    yield b'<p title="'
    yield from itertools.repeat(b"no closing quote > here ")


def escaped_script(size):
    # "<!--<script>" in a script: the double escaped state, never left.
    yield b"<script><!--<script>"
    yield from itertools.repeat(b"var x = a < b; </scrip t> --!> ")


def halves(first, second):
    """Units for a file whose first half repeats first and the rest second."""
    return lambda size: itertools.chain(itertools.repeat(first, max(size // 2 // len(first), 1)),
                                        itertools.repeat(second))


def distinct_styles(tag, count):
    # count formatting tags, each with a style of its own.
    return [b"<%s style=a%d>" % (tag, number) for number in range(count)]


def reconstruct_floods(size):
    # Formatting elements that all differ, left open, then paragraphs: each
    # paragraph's text copies every one still listed.
    yield from distinct_styles(b"b", 64)
    yield from itertools.repeat(b"<p>x</p>")


def formatting_list_scans(size):
    # A <b> under formatting elements that all differ, then </b> after </b>.
    yield b"<b>"
    for number in itertools.count():
        if number * 12 > size // 2:
            break
        yield b"<i style=%d>" % number
    yield from itertools.repeat(b"</b>")


# name -> (what it holds, the programs timed on it, units for a size)
FAMILIES = {
    "numeric-refs": ("distinct numeric references &#000000;&#000001;...", FULL,
                     lambda size: numeric_references()),
    "unknown-named": ("distinct unknown named references &qdaaaa;&qdaaab;...", FULL,
                      lambda size: unknown_named_references()),
    "short-refs": ("3-byte references of 36 names &a;&7;... over and over", FULL,
                   lambda size: short_references()),
    "amp-only": ("nothing but '&'", FULL, lambda size: itertools.repeat(b"&" * 4096)),
    "comments": ("<!-- x --> repeated", BOTH,
                 lambda size: itertools.repeat(b"<!-- x -->")),
    "lt-spaces": ("'<' then a quarter of the file in spaces, four times", BOTH, runs_of_spaces),
    "break-tags": ("every break tag, both cases, one after the other", BOTH,
                   lambda size: itertools.repeat(BREAK_RUN.encode())),
    "hidden": ("<script>x</script> and other hidden elements, mixed case", BOTH,
               lambda size: itertools.cycle(HIDDEN)),
    "unclosed-head": ("<head> with no end tag, then a long body", BOTH,
                      lambda size: itertools.chain([b"<head>"], itertools.repeat(UNCLOSED_BODY))),
    "amp-no-semicolon": ("'&' everywhere and no ';' at all", FULL,
                         lambda size: itertools.repeat(b"a & b && c &x &#12 &amp ")),
    "amp-runs": ("&&&&&&&X; with 88 different X", FULL, lambda size: amp_runs()),
    "amp-unknown": ("&amp;&qNNNNN; with 100,000 different names", FULL,
                    lambda size: amp_and_unknown()),
    "numeric-amp": ("&#NNNNNN;&amp; with a million different codes", FULL,
                    lambda size: numeric_and_amp()),
    "ngt-numeric": ("&nGt&#NNNNN; with 100,000 different codes", FULL,
                    lambda size: ngt_numeric()),
    "overlapping-refs": ("&#N&#M; with N and M below 1000", FULL,
                         lambda size: overlapping_numeric()),
    # The visible text's reader: its tokenizer, its tree and its walk.
    "unclosed-divs": ("<div> after <div>, none closed", VISIBLE, lambda size: itertools.repeat(b"<div>x ")),
    "nested-tables": ("tables in cells of tables, none closed", VISIBLE, lambda size: nested_tables()),
    "many-attributes": ("one tag with a new attribute after another", VISIBLE, many_attributes),
    "unclosed-quote": ("an attribute value whose quote never closes", VISIBLE, unclosed_quote),
    "paragraph-runs": ("<p> after <p>", VISIBLE, lambda size: itertools.repeat(b"<p>para ")),
    "end-tag-floods": ("</ and stray end tags", VISIBLE, lambda size: itertools.repeat(b"</ </b></p></x>x")),
    "comment-floods": ("<!-- openings, none closed", VISIBLE, lambda size: itertools.repeat(b"<!-- <!-")),
    "escaped-script": ("a script in its double escaped state to the end", VISIBLE, escaped_script),
    # Tree construction read as an attacker would: each of these once looked
    # through the whole stack of open elements or a whole run for a token.
    "unmatched-end-tags": ("<span> for half the file, then </x> that match nothing", VISIBLE,
                           halves(b"<span>", b"</x>")),
    "formatting-in-divs": ("<div> for half the file, then <b></b>", VISIBLE, halves(b"<div>", b"<b></b>")),
    "foster-parenting": ("<div> for half the file, <table>, then <span></span> put before it", VISIBLE,
                         lambda size: itertools.chain(itertools.repeat(b"<div>", size // 10), [b"<table>"],
                                                      itertools.repeat(b"<span></span>"))),
    "cdata-nuls": ("NUL bytes in an SVG CDATA section", VISIBLE,
                   lambda size: itertools.chain([b"<svg><![CDATA["], itertools.repeat(b"\0" * 4096))),
    "button-scope": ("<p><button>, <span> for half the file, then <div>: no p in button scope", VISIBLE,
                     lambda size: itertools.chain([b"<p><button>"], halves(b"<span>", b"<div>")(size))),
    "list-item-search": ("<span> for half the file, then <li>x</li>", VISIBLE, halves(b"<span>", b"<li>x</li>")),
    "select-resets": ("<span> for half the file, then <select></select>", VISIBLE,
                      halves(b"<span>", b"<select></select>")),
    "adoption-climb": ("<b>, <div><span> for half the file, then </b>", VISIBLE,
                       lambda size: itertools.chain([b"<b>"], halves(b"<div><span>", b"</b>")(size))),
    "foreign-end-tags": ("<svg>, <g> for half the file, then </x>", VISIBLE,
                         lambda size: itertools.chain([b"<svg>"], halves(b"<g>", b"</x>")(size))),
    "form-moves": ("<form><span></form>: each form leaves the stack from under a span", VISIBLE,
                   lambda size: itertools.repeat(b"<form><span></form>")),
    "reconstruct-floods": ("64 differently styled <b>, then <p>x</p>", VISIBLE, reconstruct_floods),
    "formatting-list-scans": ("<b>, differently styled <i> for half the file, then </b>", VISIBLE,
                              formatting_list_scans),
    "deep-lists": ("<ul><li> after <ul><li>, none closed", VISIBLE, lambda size: itertools.repeat(b"<ul><li>x ")),
    "cells-without-rows": ("<table><td> after <table><td>, none closed", VISIBLE,
                           lambda size: itertools.repeat(b"<table><td>x ")),
    "svg-groups": ("<svg> then <g> after <g>, none closed", VISIBLE,
                   lambda size: itertools.chain([b"<svg>"], itertools.repeat(b"<g>x "))),
}


def family(name, size, out):
    write_repeated(FAMILIES[name][2](size), size, out)


def main(argv):
    if len(argv) == 4 and argv[1] == "corpus":
        corpus(parse_size(argv[2]), argv[3])
    elif len(argv) == 5 and argv[1] == "family" and argv[2] in FAMILIES:
        family(argv[2], parse_size(argv[3]), argv[4])
    elif len(argv) == 2 and argv[1] == "list":
        for name, (what, _, _) in FAMILIES.items():
            print(f"{name:18} {what}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
