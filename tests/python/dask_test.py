"""The Dask example on a LocalCluster of 2 worker processes on the loopback
address, over a copy of the corpus (part of it in a subfolder) with one page
that cannot be read, a dangling link: every other page's NAME.txt holds the
command line's bytes, and the bad page is named.

Run by CTest with the module's folder on PYTHONPATH and UNMARKIFY_PROGRAM,
UNMARKIFY_PAGES_DIR and UNMARKIFY_SOURCE_DIR set."""

import importlib.util
import os
import pathlib
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.environ["UNMARKIFY_PROGRAM"]
CORPUS = pathlib.Path(os.environ["UNMARKIFY_PAGES_DIR"])
EXAMPLE = pathlib.Path(os.environ["UNMARKIFY_SOURCE_DIR"]) / "examples" / "dask" / "strip_tree.py"


class DaskExampleTest(unittest.TestCase):
    def test_tree_on_two_workers(self):
        with tempfile.TemporaryDirectory() as scratch:
            source = pathlib.Path(scratch) / "pages"
            output = pathlib.Path(scratch) / "text"
            (source / "more").mkdir(parents=True)
            pages = sorted(CORPUS.glob("*.html"))
            self.assertGreater(len(pages), 2)
            for number, page in enumerate(pages):
                shutil.copyfile(page, source / ("more" if number % 2 else "") / page.name)
            (source / "more" / "gone.html").symlink_to("nowhere.html")

            result = subprocess.run(
                [sys.executable, str(EXAMPLE), "--workers", "2", "--host", "127.0.0.1", "--batch", "8",
                 str(source), str(output)],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=300)

            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn("strip_tree: more/gone.html: No such file or directory\n", result.stderr)
            self.assertTrue(result.stdout.startswith(f"{len(pages)} of {len(pages) + 1} pages stripped"),
                            result.stdout)
            written = sorted(p.relative_to(output) for p in output.rglob("*") if p.is_file())
            expected = sorted(p.relative_to(source).with_name(p.name + ".txt")
                              for p in source.rglob("*.html") if p.name != "gone.html")
            self.assertEqual(written, expected)
            for name in written:
                page = (source / name).with_suffix("")
                command_line = subprocess.run([PROGRAM, "-"], stdin=page.open("rb"),
                                              stdout=subprocess.PIPE, check=True).stdout
                self.assertEqual((output / name).read_bytes(), command_line, str(name))

    def test_visible_text_of_a_tree(self):
        # As each page says, and read in an encoding named by a label; the
        # main content as the visible text.
        for kind, encoding in (("--visible", "auto"), ("--visible", "Latin1"), ("--main", "auto")):
            with self.subTest(kind=kind, encoding=encoding), tempfile.TemporaryDirectory() as scratch:
                source = pathlib.Path(scratch) / "pages"
                output = pathlib.Path(scratch) / "text"
                source.mkdir()
                pages = sorted(CORPUS.glob("*.html"))[:6]
                for page in pages:
                    shutil.copyfile(page, source / page.name)
                result = subprocess.run(
                    [sys.executable, str(EXAMPLE), "--workers", "1", "--host", "127.0.0.1", kind,
                     "--encoding", encoding, str(source), str(output)],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=300)
                self.assertEqual(result.returncode, 0, result.stderr)
                for page in pages:
                    command_line = subprocess.run([PROGRAM, kind, "--encoding=" + encoding, "-"],
                                                  stdin=page.open("rb"), stdout=subprocess.PIPE, check=True).stdout
                    self.assertEqual((output / (page.name + ".txt")).read_bytes(), command_line, page.name)

    def test_an_unknown_label_is_refused(self):
        result = subprocess.run([sys.executable, str(EXAMPLE), "--visible", "--encoding", "latin-9x", "a", "b"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertIn("unknown encoding 'latin-9x'", result.stderr)


def example_module():
    found = importlib.util.spec_from_file_location("strip_tree", EXAMPLE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class WholeWritesTest(unittest.TestCase):
    """A text is written as the programs write it: whole or not at all, with
    the old file's permission bits."""

    def setUp(self):
        self.write_whole = example_module().write_whole

    def test_permission_bits(self):
        with tempfile.TemporaryDirectory() as scratch:
            kept = pathlib.Path(scratch) / "kept.html.txt"
            kept.write_bytes(b"old")
            kept.chmod(0o640)
            self.write_whole(str(kept), b"new")
            self.assertEqual(kept.read_bytes(), b"new")
            self.assertEqual(stat.S_IMODE(kept.stat().st_mode), 0o640)

            umask = os.umask(0o027)
            try:
                fresh = pathlib.Path(scratch) / "sub" / "fresh.html.txt"
                self.write_whole(str(fresh), b"text")
            finally:
                os.umask(umask)
            self.assertEqual(stat.S_IMODE(fresh.stat().st_mode), 0o640)
            self.assertEqual(sorted(p.name for p in pathlib.Path(scratch).rglob(".*")), [])

    def test_a_failed_write_leaves_the_old_text(self):
        with tempfile.TemporaryDirectory() as scratch:
            # A file system too small for the text: the write fails part way.
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", scratch],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if mounted.returncode != 0:
                self.skipTest("no tmpfs can be mounted here")
            try:
                target = pathlib.Path(scratch) / "page.html.txt"
                target.write_bytes(b"old text")
                with self.assertRaises(OSError):
                    self.write_whole(str(target), b"x" * (1 << 20))
                self.assertEqual(target.read_bytes(), b"old text")
                self.assertEqual(sorted(p.name for p in pathlib.Path(scratch).iterdir()), ["page.html.txt"])
            finally:
                subprocess.run(["umount", scratch], check=True)


if __name__ == "__main__":
    unittest.main()
