"""The Python module: the types it takes and gives, its errors, threads, and
the command line's bytes on every corpus page.

Run by CTest with the module's folder on PYTHONPATH and UNMARKIFY_PROGRAM,
UNMARKIFY_PLAIN_PROGRAM and UNMARKIFY_PAGES_DIR set."""

import array
import concurrent.futures
import os
import pathlib
import random
import subprocess
import sys
import textwrap
import unittest

import unmarkify

PROGRAM = os.environ["UNMARKIFY_PROGRAM"]
PLAIN_PROGRAM = os.environ["UNMARKIFY_PLAIN_PROGRAM"]
CORPUS = sorted(pathlib.Path(os.environ["UNMARKIFY_PAGES_DIR"]).glob("*.html"))


def command_line(program, page, *options):
    return subprocess.run([program, *options, "-"], input=page, stdout=subprocess.PIPE,
                          check=True).stdout


class TypesTest(unittest.TestCase):
    def test_bytes_like_in_bytes_out(self):
        page = b"<p>Fish &amp; chips</p>"
        for data in (page, bytearray(page), memoryview(page), array.array("b", page)):
            with self.subTest(type=type(data).__name__):
                self.assertEqual(unmarkify.strip_markup(data), b"Fish & chips")
                self.assertEqual(unmarkify.strip_tags(data), b"Fish &amp; chips")
                self.assertIs(type(unmarkify.strip_markup(data)), bytes)

    def test_str_in_str_out(self):
        self.assertEqual(unmarkify.strip_markup("<p>caf&eacute; \u00e9t\u00e9 &#x1F600;</p>"),
                         "caf\u00e9 \u00e9t\u00e9 \U0001F600")
        self.assertEqual(unmarkify.strip_markup("&eacute;", encoding="utf-8"), "\u00e9")
        self.assertEqual(unmarkify.strip_tags("<b>\u00e9</b>&amp;"), "\u00e9&amp;")

    def test_encodings_of_bytes(self):
        cases = [  # page, encoding, result
            (b"caf&eacute;", "auto", b"caf\xc3\xa9"),
            (b"\xe9t\xe9 &eacute;", "auto", b"\xe9t\xe9 \xe9"),
            (b"caf&eacute;", "utf-8", b"caf\xc3\xa9"),
            (b"caf&eacute;", "windows-1252", b"caf\xe9"),
        ]
        for page, encoding, expected in cases:
            with self.subTest(page=page, encoding=encoding):
                self.assertEqual(unmarkify.strip_markup(page, encoding), expected)
                self.assertEqual(unmarkify.strip_markup(page, encoding=encoding), expected)

    def test_str_and_bytes_agree(self):
        # Pages of markup, references, blanks and characters of every UTF-8
        # length: a str strips to the decoding of its UTF-8 bytes' result.
        pieces = ["<p>", "</p>", "<b", ">", "&amp;", "&eacute;", "&#8212;", "&#xD800;", "&", ";",
                  " ", "\r\n", "\t", "\x01", "a", "\u00e9", "\u20ac", "\U0001F600", "<!--", "-->",
                  "<head>", "</head>"]
        generator = random.Random(19)
        for _ in range(300):
            page = "".join(generator.choice(pieces) for _ in range(generator.randrange(40)))
            encoded = page.encode()
            self.assertEqual(unmarkify.strip_markup(page),
                             unmarkify.strip_markup(encoded, "utf-8").decode(), page)
            self.assertEqual(unmarkify.strip_tags(page), unmarkify.strip_tags(encoded).decode(), page)

    def test_visible_text_is_str(self):
        self.assertEqual(unmarkify.visible_text(b"<p>caf\xe9</p>x"), "caf\u00e9\n\nx\n")
        self.assertEqual(unmarkify.visible_text("<li>caf\u00e9<li>two"), "caf\u00e9\ntwo\n")
        self.assertEqual(unmarkify.visible_text(memoryview(b"<p> </p>")), "")
        with self.assertRaises(TypeError):
            unmarkify.visible_text(1)

    def test_main_text_is_str(self):
        page = (b"<title>Chips</title><nav><a href=/>Home</a> <a href=/a>About</a></nav><main><h1>Chips</h1>"
                b"<p>Chips are cut, fried twice and salted.</p><p>caf\xe9</p></main><footer>(c) 2027</footer>")
        expected = "Chips are cut, fried twice and salted.\n\ncaf\u00e9\n"
        self.assertEqual(unmarkify.main_text(page), expected)
        self.assertEqual(unmarkify.main_text(page.decode("latin-1")), expected)
        self.assertEqual(unmarkify.main_text(memoryview(page), "utf-8"), expected.replace("\u00e9", "\ufffd"))
        self.assertEqual(unmarkify.main_text(b"<nav><a href=/>Home</a></nav>"), "")
        with self.assertRaises(ValueError):
            unmarkify.main_text(page, "latin-9x")
        with self.assertRaises(TypeError):
            unmarkify.main_text(page.decode("latin-1"), "utf-8")

    def test_visible_text_in_the_encoding_named(self):
        page = b"<meta charset=koi8-r><p>\xf0\xd2\xc9\xd7\xc5\xd4"
        self.assertEqual(unmarkify.visible_text(page), "\u041f\u0440\u0438\u0432\u0435\u0442\n")
        self.assertEqual(unmarkify.visible_text(b"<p>\x82\xa0", encoding="Shift_JIS"), "\u3042\n")
        self.assertEqual(unmarkify.visible_text(bytearray(b"<p>\x82\xa0"), "sjis"), "\u3042\n")
        with self.assertRaisesRegex(ValueError, "latin9"):
            unmarkify.visible_text(b"<p>x", "latin9")
        with self.assertRaises(TypeError):
            unmarkify.visible_text("<p>x", "latin1")

    def test_version_as_the_program_has_it(self):
        version = subprocess.run([PROGRAM, "--version"], stdout=subprocess.PIPE, check=True).stdout
        self.assertEqual(f"unmarkify {unmarkify.__version__}\n".encode(), version)

    def test_documented(self):
        for function in (unmarkify.strip_markup, unmarkify.strip_tags):
            self.assertIn("str", function.__doc__)
        self.assertTrue(unmarkify.__doc__)
        stub = pathlib.Path(unmarkify.__file__).with_name("unmarkify.pyi")
        self.assertIn("def strip_markup", stub.read_text())


class ErrorsTest(unittest.TestCase):
    def test_other_types(self):
        for data in (None, 1, 1.5, ["<p>"], object()):
            with self.subTest(data=data):
                with self.assertRaisesRegex(TypeError, "bytes-like object or str"):
                    unmarkify.strip_markup(data)
                with self.assertRaises(TypeError):
                    unmarkify.strip_tags(data)
        with self.assertRaises(TypeError):
            unmarkify.strip_markup(b"", encoding=1)

    def test_encodings(self):
        for encoding in ("utf8", "latin-1", "cp1252", ""):
            with self.subTest(encoding=encoding):
                with self.assertRaisesRegex(ValueError, "unknown encoding"):
                    unmarkify.strip_markup(b"<p>", encoding)
        # The names as --encoding takes them, in any letter case.
        self.assertEqual(unmarkify.strip_markup(b"caf&eacute;", "Windows-1252"), b"caf\xe9")
        with self.assertRaises(ValueError):
            unmarkify.strip_markup("<p>", encoding="windows-1252")

    def test_str_that_is_no_utf8(self):
        with self.assertRaises(UnicodeEncodeError):
            unmarkify.strip_markup("\ud800")

    def test_memory_error(self):
        # A page of 64 MB with the address space limited so that the module's
        # copy of it cannot be had.
        script = textwrap.dedent("""
            import resource, unmarkify
            page = b"<p>x</p>" * (8 << 20)
            with open("/proc/self/statm") as statm:
                used = int(statm.read().split()[0]) * resource.getpagesize()
            resource.setrlimit(resource.RLIMIT_AS, (used + (16 << 20), resource.RLIM_INFINITY))
            for strip in (unmarkify.strip_markup, unmarkify.strip_tags):
                try:
                    strip(page)
                except MemoryError:
                    print("MemoryError")
            """)
        result = subprocess.run([sys.executable, "-c", script], stdout=subprocess.PIPE, check=True)
        self.assertEqual(result.stdout, b"MemoryError\nMemoryError\n")


class CorpusTest(unittest.TestCase):
    def test_the_command_line_bytes_on_every_page(self):
        self.assertGreater(len(CORPUS), 0)
        for path in CORPUS:
            page = path.read_bytes()
            with self.subTest(page=path.name):
                self.assertEqual(unmarkify.strip_markup(page), command_line(PROGRAM, page))
                self.assertEqual(unmarkify.strip_markup(page, "windows-1252"),
                                 command_line(PROGRAM, page, "--encoding=windows-1252"))
                self.assertEqual(unmarkify.strip_tags(page), command_line(PLAIN_PROGRAM, page))

    def test_the_visible_text_of_every_page(self):
        for path in CORPUS:
            page = path.read_bytes()
            with self.subTest(page=path.name):
                self.assertEqual(unmarkify.visible_text(page).encode(), command_line(PROGRAM, page, "--visible"))

    def test_threads_give_the_same_bytes(self):
        pages = [path.read_bytes() for path in CORPUS] * 3
        alone = [unmarkify.strip_markup(page) for page in pages]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            self.assertEqual(list(pool.map(unmarkify.strip_markup, pages)), alone)
            self.assertEqual(list(pool.map(unmarkify.strip_tags, pages)),
                             [unmarkify.strip_tags(page) for page in pages])


if __name__ == "__main__":
    unittest.main()
