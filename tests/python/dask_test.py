"""The Dask example on a LocalCluster of 2 worker processes on the loopback
address, over a copy of the corpus (part of it in a subfolder) with one page
that cannot be read, a dangling link: every other page's NAME.txt holds the
command line's bytes, and the bad page is named.

Run by CTest with the module's folder on PYTHONPATH and UNMARKIFY_PROGRAM,
UNMARKIFY_PAGES_DIR and UNMARKIFY_SOURCE_DIR set."""

import os
import pathlib
import shutil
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


if __name__ == "__main__":
    unittest.main()
