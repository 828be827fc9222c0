#!/usr/bin/python3
"""Writes the Encoding standard's tables that the page decoders read:
encoding/encodings.hpp (the encodings in the standard's order: the enum, each
encoding's name and its row of the single-byte table), encoding/labels_table.cpp
(every label of every encoding) and
encoding/index_tables.cpp (the single-byte encodings' code points for bytes
0x80 to 0xFF, and the indexes of the multi-byte ones: jis0208, jis0212,
big5, euc-kr, gb18030 and gb18030's four-byte ranges).

The labels are the standard's list, written below as rows. The code points
are read from Debian's chromium, whose TextDecoder implements the standard's
decoders and indexes: each pointer of an index is decoded from the bytes
that name it, and each label is checked to name the encoding its row says.
Run from the top of the tree (it takes a few seconds):
    /usr/bin/python3 scripts/make_encoding_tables.py
"""

import json
import pathlib
import subprocess
import sys
import tempfile

# The standard's encodings in its order, each with the name of its value in
# the C++ enum and its labels.
ENCODINGS = [
    ("utf-8", "utf8", ["unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"]),
    ("ibm866", "ibm866", ["866", "cp866", "csibm866", "ibm866"]),
    ("iso-8859-2", "iso8859_2", ["csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
                                 "iso_8859-2:1987", "l2", "latin2"]),
    ("iso-8859-3", "iso8859_3", ["csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
                                 "iso_8859-3:1988", "l3", "latin3"]),
    ("iso-8859-4", "iso8859_4", ["csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
                                 "iso_8859-4:1988", "l4", "latin4"]),
    ("iso-8859-5", "iso8859_5", ["csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
                                 "iso_8859-5", "iso_8859-5:1988"]),
    ("iso-8859-6", "iso8859_6", ["arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114",
                                 "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596",
                                 "iso_8859-6", "iso_8859-6:1987"]),
    ("iso-8859-7", "iso8859_7", ["csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7",
                                 "iso-ir-126", "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987",
                                 "sun_eu_greek"]),
    ("iso-8859-8", "iso8859_8", ["csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e",
                                 "iso-ir-138", "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"]),
    ("iso-8859-8-i", "iso8859_8i", ["csiso88598i", "iso-8859-8-i", "logical"]),
    ("iso-8859-10", "iso8859_10", ["csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6",
                                   "latin6"]),
    ("iso-8859-13", "iso8859_13", ["iso-8859-13", "iso8859-13", "iso885913"]),
    ("iso-8859-14", "iso8859_14", ["iso-8859-14", "iso8859-14", "iso885914"]),
    ("iso-8859-15", "iso8859_15", ["csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"]),
    ("iso-8859-16", "iso8859_16", ["iso-8859-16"]),
    ("koi8-r", "koi8R", ["cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"]),
    ("koi8-u", "koi8U", ["koi8-ru", "koi8-u"]),
    ("macintosh", "macintosh", ["csmacintosh", "mac", "macintosh", "x-mac-roman"]),
    ("windows-874", "windows874", ["dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"]),
    ("windows-1250", "windows1250", ["cp1250", "windows-1250", "x-cp1250"]),
    ("windows-1251", "windows1251", ["cp1251", "windows-1251", "x-cp1251"]),
    ("windows-1252", "windows1252", ["ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819",
                                     "iso-8859-1", "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1",
                                     "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252"]),
    ("windows-1253", "windows1253", ["cp1253", "windows-1253", "x-cp1253"]),
    ("windows-1254", "windows1254", ["cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599",
                                     "iso_8859-9", "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"]),
    ("windows-1255", "windows1255", ["cp1255", "windows-1255", "x-cp1255"]),
    ("windows-1256", "windows1256", ["cp1256", "windows-1256", "x-cp1256"]),
    ("windows-1257", "windows1257", ["cp1257", "windows-1257", "x-cp1257"]),
    ("windows-1258", "windows1258", ["cp1258", "windows-1258", "x-cp1258"]),
    ("x-mac-cyrillic", "xMacCyrillic", ["x-mac-cyrillic", "x-mac-ukrainian"]),
    ("gbk", "gbk", ["chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58",
                    "x-gbk"]),
    ("gb18030", "gb18030", ["gb18030"]),
    ("big5", "big5", ["big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"]),
    ("euc-jp", "eucJp", ["cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"]),
    ("iso-2022-jp", "iso2022Jp", ["csiso2022jp", "iso-2022-jp"]),
    ("shift_jis", "shiftJis", ["csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j",
                               "x-sjis"]),
    ("euc-kr", "eucKr", ["cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
                         "ks_c_5601-1989", "ksc5601", "ksc_5601", "windows-949"]),
    ("replacement", "replacement", ["csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr"]),
    ("utf-16be", "utf16be", ["unicodefffe", "utf-16be"]),
    ("utf-16le", "utf16le", ["csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16",
                             "utf-16le"]),
    ("x-user-defined", "xUserDefined", ["x-user-defined"]),
]

SINGLE_BYTE = [name for name, _, _ in ENCODINGS[1:30]] + ["x-user-defined"]

# Run in the browser: each label's encoding, each single-byte table, and
# each multi-byte index decoded pointer by pointer. A code point is null
# where the bytes decode to anything but one code point other than U+FFFD.
SCRIPT = r"""
const one = (name, bytes) => {
  const s = new TextDecoder(name).decode(new Uint8Array(bytes));
  const c = s.codePointAt(0);
  return s.length === String.fromCodePoint(c).length && c !== 0xFFFD ? c : null;
};
const both = (name, bytes) => {
  const s = new TextDecoder(name).decode(new Uint8Array(bytes));
  return s.includes("\uFFFD") ? null : Array.from(s).map(c => c.codePointAt(0));
};
const out = {labels: {}, single: {}};
for (const label of LABELS) {
  try { out.labels[label] = new TextDecoder(label).encoding; } catch (e) { out.labels[label] = null; }
}
// The replacement encoding has no decoder of its own in TextDecoder: its
// labels throw there, as the standard says.
for (const name of SINGLE) {
  const row = [];
  for (let b = 0x80; b < 0x100; ++b) row.push(one(name, [b]));
  out.single[name] = row;
}
const jis0208 = [];
for (let p = 0; p < 94 * 94; ++p) jis0208.push(one("euc-jp", [0xA1 + Math.floor(p / 94), 0xA1 + p % 94]));
// Shift_JIS reaches pointers past EUC-JP's last (the IBM extensions); those
// from 8836 to 10715 it reads as the Private Use Area itself.
for (let p = 94 * 94; p < 11280; ++p) {
  const lead = Math.floor(p / 188), trail = p % 188;
  const l = lead < 0x1F ? lead + 0x81 : lead + 0xC1;
  const t = trail < 0x3F ? trail + 0x40 : trail + 0x41;
  jis0208.push(p >= 8836 && p <= 10715 ? null : one("shift_jis", [l, t]));
}
const jis0212 = [];
for (let p = 0; p < 94 * 94; ++p) jis0212.push(one("euc-jp", [0x8F, 0xA1 + Math.floor(p / 94), 0xA1 + p % 94]));
const big5 = [];
for (let p = 0; p < 126 * 157; ++p) {
  const trail = p % 157;
  big5.push(both("big5", [0x81 + Math.floor(p / 157), trail < 0x3F ? trail + 0x40 : trail + 0x62]));
}
const euckr = [];
for (let p = 0; p < 126 * 190; ++p) euckr.push(one("euc-kr", [0x81 + Math.floor(p / 190), 0x41 + p % 190]));
const gb = [];
for (let p = 0; p < 126 * 190; ++p) {
  const trail = p % 190;
  gb.push(one("gb18030", [0x81 + Math.floor(p / 190), trail < 0x3F ? trail + 0x40 : trail + 0x41]));
}
const ranges = [];
for (let p = 0; p <= 39419; ++p) {
  const b4 = p % 10, b3 = Math.floor(p / 10) % 126, b2 = Math.floor(p / 1260) % 10, b1 = Math.floor(p / 12600);
  // Every one of these pointers has a code point, U+FFFD among them.
  ranges.push(new TextDecoder("gb18030").decode(new Uint8Array([0x81 + b1, 0x30 + b2, 0x81 + b3, 0x30 + b4]))
                  .codePointAt(0));
}
Object.assign(out, {jis0208, jis0212, big5, euckr, gb, ranges});
document.body.textContent = JSON.stringify(out);
"""


def run_in_chromium(script):
    """What the script leaves in the body of a page that Debian's chromium
    runs headless (scripting on, no network)."""
    with tempfile.TemporaryDirectory() as work:
        page = pathlib.Path(work, "script.html")
        page.write_text("<!doctype html><meta charset=utf-8><body><script>" + script + "</script>")
        dom = subprocess.run(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + str(pathlib.Path(work, "profile")), "--dump-dom", page.as_uri()],
            check=True, capture_output=True, text=True, timeout=300).stdout
    return dom[dom.index("<body>") + len("<body>"):dom.index("</body>")]


def browser_tables():
    labels = [label for _, _, rows in ENCODINGS for label in rows]
    script = SCRIPT.replace("LABELS", json.dumps(labels)).replace("SINGLE", json.dumps(SINGLE_BYTE))
    return json.loads(run_in_chromium(script))


def rows_of(values, width, format_value):
    return ["    " + ", ".join(format_value(v) for v in values[i:i + width]) + "," for i in range(0, len(values), width)]


def code_points(name, kind, values, width=12):
    lines = [f"const {kind} {name}[{len(values)}] = {{"]
    lines += rows_of(values, width, lambda v: "0" if v is None else hex(v))
    return lines + ["};", ""]


def encodings_header():
    names = [name for name, _, _ in ENCODINGS]
    rows = [SINGLE_BYTE.index(name) if name in SINGLE_BYTE else -1 for name in names]
    lines = [
        "// Generated by scripts/make_encoding_tables.py: do not edit.",
        "// The encodings of the Encoding standard, in its order.",
        "#pragma once",
        "",
        "#include <cstddef>",
        "#include <cstdint>",
        "#include <string_view>",
        "",
        "namespace unmarkify::encoding {",
        "",
        "enum class Encoding : std::uint8_t {",
    ]
    lines += [f"  {identifier}," for _, identifier, _ in ENCODINGS]
    lines += [
        "};",
        "",
        f"inline constexpr std::size_t kEncodingCount = {len(ENCODINGS)};",
        "",
        "// Each encoding's name, as the standard writes it, in the enum's order.",
        "inline constexpr std::string_view kEncodingNames[kEncodingCount] = {",
    ]
    lines += rows_of(names, 6, lambda name: f'"{name}"')
    lines += [
        "};",
        "",
        "// The single-byte encodings' rows of kSingleByte (index_tables.hpp), in",
        "// the enum's order; -1 for the others.",
        f"inline constexpr int kSingleByteRows = {len(SINGLE_BYTE)};",
        "inline constexpr std::int8_t kSingleByteRow[kEncodingCount] = {",
    ]
    lines += rows_of(rows, 20, str)
    lines += ["};", "", "}  // namespace unmarkify::encoding", ""]
    return "\n".join(lines)


def main():
    tables = browser_tables()
    for name, identifier, labels in ENCODINGS:
        for label in labels:
            found = tables["labels"][label]
            # TextDecoder refuses the replacement encoding's labels.
            expected = None if name == "replacement" else name
            if found != expected:
                sys.exit(f"{label}: the browser reads {found}, the table says {name}")

    out = pathlib.Path(__file__).resolve().parent.parent / "encoding"
    (out / "encodings.hpp").write_text(encodings_header())
    labels = sorted((label, identifier) for _, identifier, rows in ENCODINGS for label in rows)
    lines = [
        "// Generated by scripts/make_encoding_tables.py: do not edit.",
        "// Every label of the Encoding standard, sorted in byte order for a binary search.",
        '#include "encoding/labels.hpp"',
        "",
        "namespace unmarkify::encoding {",
        "namespace {",
        "",
        f"const Label kRows[{len(labels)}] = {{",
    ]
    lines += [f'    {{"{label}", Encoding::{identifier}}},' for label, identifier in labels]
    lines += ["};", "", "}  // namespace", "", "const std::span<const Label> kLabels(kRows);", "",
              "}  // namespace unmarkify::encoding", ""]
    (out / "labels_table.cpp").write_text("\n".join(lines))

    lines = [
        "// Generated by scripts/make_encoding_tables.py: do not edit.",
        "// The Encoding standard's indexes, as Chromium's TextDecoder reads them; 0",
        "// where a pointer has no code point.",
        '#include "encoding/index_tables.hpp"',
        "",
        "namespace unmarkify::encoding {",
        "",
        "// Bytes 0x80 to 0xFF of each single-byte encoding, in the order of",
        "// SingleByte.",
        f"const char16_t kSingleByte[{len(SINGLE_BYTE)}][128] = {{",
    ]
    for name in SINGLE_BYTE:
        lines.append(f"    // {name}")
        lines.append("    {")
        lines += ["    " + row for row in rows_of(tables["single"][name], 12, lambda v: "0" if v is None else hex(v))]
        lines.append("    },")
    lines += ["};", ""]
    lines += code_points("kJis0208", "char16_t", tables["jis0208"])
    lines += code_points("kJis0212", "char16_t", tables["jis0212"])
    lines += code_points("kEucKr", "char16_t", tables["euckr"])
    lines += code_points("kGb18030", "char16_t", tables["gb"])
    # Big5 holds code points past the BMP, and four pointers that stand for
    # two code points each, which the decoder writes itself.
    big5 = [None if v is None or len(v) != 1 else v[0] for v in tables["big5"]]
    pairs = {p: v for p, v in enumerate(tables["big5"]) if v is not None and len(v) == 2}
    if sorted(pairs) != [1133, 1135, 1164, 1166]:
        sys.exit(f"big5: pairs at {sorted(pairs)}")
    lines += code_points("kBig5", "char32_t", big5)
    # gb18030's four-byte ranges: where the offset from pointer to code point
    # changes, the pointer and its code point.
    ranges = []
    for pointer, code in enumerate(tables["ranges"]):
        if code is None:
            sys.exit(f"gb18030: four-byte pointer {pointer} has no code point")
        if not ranges or code - pointer != ranges[-1][1] - ranges[-1][0]:
            ranges.append((pointer, code))
    lines += ["namespace {", "", f"const Gb18030Range kRanges[{len(ranges)}] = {{"]
    lines += rows_of(ranges, 6, lambda r: f"{{{r[0]}, {hex(r[1])}}}")
    lines += ["};", "", "}  // namespace", "", "const std::span<const Gb18030Range> kGb18030Ranges(kRanges);", "",
              "}  // namespace unmarkify::encoding", ""]
    (out / "index_tables.cpp").write_text("\n".join(lines))


if __name__ == "__main__":
    main()
