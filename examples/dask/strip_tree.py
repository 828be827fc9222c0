#!/usr/bin/env python3
"""Strips every page of a folder tree on a Dask cluster.

Each task strips a batch of pages with the unmarkify module and writes
NAME.txt for each page NAME into the output tree, at the same relative path,
as the programs write it: a new file that replaces the old one only when
whole, with the old one's permission bits.
The workers read and write the files themselves, so on several machines the
source and output trees must be at the same paths on every machine (a shared
file system). A page that cannot be read, stripped or written is reported by
name on standard error, as "strip_tree: NAME: REASON", and the run ends with
status 1; a batch whose task failed altogether has each of its pages reported.

    strip_tree.py SOURCE OUTPUT                    # a LocalCluster, one worker per core
    strip_tree.py --visible SOURCE OUTPUT          # the text a browser shows, a line per block
    strip_tree.py --visible --encoding sjis SOURCE OUTPUT     # pages read as Shift_JIS
    strip_tree.py --main SOURCE OUTPUT             # only the main content, as unmarkify --main
    strip_tree.py --workers 2 SOURCE OUTPUT        # a LocalCluster of 2 worker processes
    strip_tree.py --scheduler tcp://HOST:8786 SOURCE OUTPUT   # a running cluster
"""

import argparse
import errno
import fnmatch
import os
import random
import stat
import sys
import time

# What a worker runs: the module is imported there, so every worker machine
# needs it installed (python3-unmarkify, or cmake --install).


def write_whole(target, text):
    """Writes NAME.txt as the programs do: into a new file beside it, which
    replaces it only once the whole text is written, so that a task that
    fails part way leaves the old text (or none) and no half of a new one.
    The new file has the old one's permission bits, or those the umask
    leaves of rw-rw-rw-."""
    folder = os.path.dirname(target)
    os.makedirs(folder, exist_ok=True)
    for _ in range(100):
        temporary = os.path.join(folder, ".unmarkify-" + "".join(random.choices(LETTERS, k=8)))
        try:
            descriptor = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o666)
            break
        except FileExistsError:
            continue
    else:
        raise FileExistsError(errno.EEXIST, "no free temporary name", folder)
    try:
        with os.fdopen(descriptor, "wb") as out:
            try:
                old = os.stat(target)
            except FileNotFoundError:
                old = None
            if old is not None and stat.S_ISREG(old.st_mode):
                os.fchmod(out.fileno(), stat.S_IMODE(old.st_mode))
            out.write(text)
        os.replace(temporary, target)
    except BaseException:
        try:
            os.unlink(temporary)
        except FileNotFoundError:
            pass
        raise


LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789"


def strip_batch(names, source, output, encoding, plain, visible=False, main=False):
    """Strips the pages (paths relative to source) into output; returns the
    bytes read and, for each page that failed, (name, reason)."""
    import unmarkify

    read = 0
    failed = []
    for name in names:
        try:
            with open(os.path.join(source, name), "rb") as page:
                data = page.read()
            read += len(data)
            if visible or main:
                read_page = unmarkify.main_text if main else unmarkify.visible_text
                text = read_page(data, None if encoding.lower() == "auto" else encoding).encode()
            elif plain:
                text = unmarkify.strip_tags(data)
            else:
                text = unmarkify.strip_markup(data, encoding)
            write_whole(os.path.join(output, name + ".txt"), text)
        except (OSError, ValueError, MemoryError) as error:
            reason = error.strerror if isinstance(error, OSError) and error.strerror else str(error)
            failed.append((name, reason or type(error).__name__))
    return read, failed


def pages(source, patterns):
    """Every file under source whose name matches a pattern, hidden folders
    and files left out, as paths relative to source, in a stable order."""
    found = []
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
        for name in sorted(files):
            if not name.startswith(".") and any(fnmatch.fnmatch(name, p) for p in patterns):
                found.append(os.path.relpath(os.path.join(folder, name), source))
    return found


def batches(names, size):
    return [names[i:i + size] for i in range(0, len(names), size)]


def run(client, names, arguments):
    """Strips the pages on the client's cluster; returns (pages stripped,
    bytes read, failures, seconds)."""
    from distributed import as_completed

    start = time.monotonic()
    source = os.path.abspath(arguments.source)
    output = os.path.abspath(arguments.output)
    groups = batches(names, arguments.batch)
    futures = client.map(strip_batch, groups, source=source, output=output,
                         encoding=arguments.encoding, plain=arguments.plain, visible=arguments.visible,
                         main=arguments.main, pure=False)
    batch_of = {future.key: group for future, group in zip(futures, groups)}
    stripped = read = 0
    failures = []
    for future in as_completed(futures):
        group = batch_of[future.key]
        if future.status == "finished":
            got, failed = future.result()
            read += got
            failures += failed
            stripped += len(group) - len(failed)
        else:
            # The task itself failed (a worker lost on every try): every page
            # of its batch is reported, none is lost.
            reason = repr(future.exception())
            failures += [(name, reason) for name in group]
    return stripped, read, failures, time.monotonic() - start


def main(argv=None):
    parser = argparse.ArgumentParser(description="Strip every page of a folder tree on a Dask cluster.")
    parser.add_argument("source", help="the folder tree of pages")
    parser.add_argument("output", help="the tree that gets NAME.txt for each page NAME")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="address of a running dask-scheduler, e.g. tcp://host:8786")
    where.add_argument("--workers", type=int, help="worker processes of a LocalCluster (default: one per core)")
    parser.add_argument("--host", default="127.0.0.1", help="address the LocalCluster listens on")
    parser.add_argument("--batch", type=int, default=64, help="pages per task (default 64)")
    parser.add_argument("--pattern", action="append", help="names to strip (default: *.htm* and *.sgml)")
    parser.add_argument("--encoding", default="auto",
                        help="how references are written: auto, utf-8 or windows-1252; with --visible or --main, the "
                             "pages' encoding: auto (as each page says) or any label of the Encoding standard")
    kind = parser.add_mutually_exclusive_group()
    kind.add_argument("--plain", action="store_true", help="strip tags only, as unmarkify-plain")
    kind.add_argument("--visible", action="store_true",
                      help="write the text a browser shows, as unmarkify --visible (UTF-8, a line per block)")
    kind.add_argument("--main", action="store_true",
                      help="write only the main content, as unmarkify --main (--visible's form)")
    arguments = parser.parse_args(argv)
    if arguments.batch < 1:
        parser.error("--batch must be at least 1")
    if (arguments.visible or arguments.main) and arguments.encoding.lower() != "auto":
        import unmarkify

        try:
            unmarkify.visible_text(b"", arguments.encoding)
        except ValueError:
            parser.error(f"unknown encoding '{arguments.encoding}': any label of the Encoding standard")
    elif not (arguments.visible or arguments.main) and arguments.encoding.lower() not in ("auto", "utf-8", "windows-1252"):
        parser.error(f"invalid encoding '{arguments.encoding}': auto, utf-8 or windows-1252")

    from distributed import Client, LocalCluster

    names = pages(arguments.source, arguments.pattern or ["*.htm*", "*.sgml"])
    if arguments.scheduler:
        with Client(arguments.scheduler) as client:
            stripped, read, failures, seconds = run(client, names, arguments)
    else:
        # One thread per worker process: the module releases the GIL, but a
        # process per core also keeps the reads and writes apart.
        with LocalCluster(n_workers=arguments.workers or os.cpu_count(), threads_per_worker=1,
                          processes=True, host=arguments.host, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            client.wait_for_workers(len(cluster.workers))
            stripped, read, failures, seconds = run(client, names, arguments)

    for name, reason in sorted(failures):
        print(f"strip_tree: {name}: {reason}", file=sys.stderr)
    # The time from the first task given to the last result, cluster start-up
    # not included.
    print(f"{stripped} of {len(names)} pages stripped, {read / 1e6:.1f} MB in {seconds:.2f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
