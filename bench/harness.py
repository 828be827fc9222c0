"""Shared parts of bench/compare and bench/scaling: building the two programs,
installing the peer tools, and timing one whole process.

Standard library only. A run is timed from the spawn to the reaping of the
process (wall) and by the CPU time that wait4 reports for it (user + system).
"""

import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(REPO, "..", "shared", "corpus")
PER_FOLDER = 100
PROGRAMS = ("unmarkify", "unmarkify-plain")
MB = 1 << 20


def log(message):
    print(message, file=sys.stderr, flush=True)


def build_programs(build_dir):
    """Configures and builds both programs in release mode; returns name -> path."""
    build_dir = os.path.abspath(build_dir)
    steps = [["cmake", "--build", build_dir, "-j2", "--target", *PROGRAMS]]
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        steps.insert(0, ["cmake", "--preset", "release", "-B", build_dir])
    for step in steps:
        result = subprocess.run(step, cwd=REPO, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True)
        if result.returncode != 0:
            log(result.stdout[-3000:])
            sys.exit(f"{' '.join(step)} failed; --bin-dir DIR runs programs built before")
    return {name: os.path.join(build_dir, "programs", name) for name in PROGRAMS}


def build_module(build_dir):
    """Builds the Python module and unmarkify in build_dir (configured with the
    release preset when new); returns the module's folder, the interpreter
    CMake found there (the one the module is for) and the program's path."""
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "--preset", "release", "-B", build_dir], cwd=REPO, check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j2", "--target", "unmarkify_python", "unmarkify"],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(build_dir, "CMakeCache.txt")) as cache:
        interpreter = re.search(r"^Python3_EXECUTABLE:[A-Z]*=(.*)$", cache.read(), re.M).group(1)
    return (os.path.join(build_dir, "python"), interpreter,
            os.path.join(build_dir, "programs", "unmarkify"))


def program_paths(args):
    """The two programs: from --bin-dir as they are, or built into --build-dir."""
    if args.bin_dir:
        paths = {name: os.path.join(os.path.abspath(args.bin_dir), name) for name in PROGRAMS}
    else:
        log(f"building {' and '.join(PROGRAMS)} in {args.build_dir}")
        paths = build_programs(args.build_dir)
    for name, path in paths.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"{name} not found at {path}")
    return paths


def encoding_options(args):
    """unmarkify's options for the encoding a benchmark was asked to time."""
    return [f"--encoding={args.encoding}"] if args.encoding else []


def install_packages(packages):
    """apt-get install of the Debian packages given; a failure only leaves them missing."""
    if not packages:
        return
    if os.geteuid() != 0 or shutil.which("apt-get") is None:
        log(f"cannot install {' '.join(packages)}: not root or no apt-get")
        return
    log(f"installing {' '.join(packages)} with apt-get")
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    result = subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", *packages],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        log(result.stderr.strip())


class Run:
    """One timed process: wall and CPU seconds, peak resident memory in KiB,
    minor page faults (each first touch of a fresh 4 KiB page is one)."""

    def __init__(self, wall, cpu, peak_kib, status, timed_out, minor_faults=0):
        self.wall = wall
        self.cpu = cpu
        self.peak_kib = peak_kib
        self.minor_faults = minor_faults
        self.status = status
        self.timed_out = timed_out


TIME = "/usr/bin/time"


def run_once(argv, stdout_path=None, cwd=None, timeout=None, measure_memory=False):
    """Runs argv to its end with standard output into stdout_path (created or
    emptied, as a shell redirection would) or discarded. After timeout
    seconds the process group is killed and the run counts as timed out.

    A process started from here inherits this script's resident size as its
    starting peak (Linux keeps the peak across exec), so peak_kib is only
    right for a child that outgrows the script. With measure_memory the
    child is started through /usr/bin/time, whose own small size is the
    floor instead, and peak_kib is its %M; the wall time then includes one
    more exec, a few milliseconds."""
    out = open(stdout_path, "wb") if stdout_path else open(os.devnull, "wb")
    report = None
    if measure_memory:
        handle, report = tempfile.mkstemp(prefix="unmarkify-time-")
        os.close(handle)
        argv = [TIME, "-f", "%M", "-o", report, *argv]
    try:
        start = time.perf_counter()
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.DEVNULL, cwd=cwd, start_new_session=True)
        expired = threading.Event()

        def kill():
            expired.set()
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(timeout, kill) if timeout else None
        if timer:
            timer.start()
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        if timer:
            timer.cancel()
        process.returncode = os.waitstatus_to_exitcode(status)
        peak = usage.ru_maxrss
        if report:
            with open(report) as lines:
                figures = [line.strip() for line in lines if line.strip().isdigit()]
            peak = int(figures[-1]) if figures else 0
    finally:
        out.close()
        if report:
            os.remove(report)
    return Run(wall, usage.ru_utime + usage.ru_stime, peak, process.returncode,
               expired.is_set(), usage.ru_minflt)


def ensure_time():
    """/usr/bin/time, from the Debian package time when it is missing."""
    if not os.access(TIME, os.X_OK):
        install_packages(["time"])
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is needed to measure peak memory")


def runs_for(wall, requested):
    """Runs to take once the first run took wall seconds: the requested
    number, more for very short runs, which noise dominates."""
    if wall < 0.05:
        return max(requested, 9)
    if wall < 0.5:
        return max(requested, 5)
    return requested


def size_label(size):
    """A byte count as the MB or KB figure it was given in."""
    if size >= MB:
        return f"{size / MB:g} MB"
    return f"{size / 1024:g} KB"


def median(values):
    return statistics.median(values)


def remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def load_average():
    return os.getloadavg()[0]


def make_tree(root, count):
    """A tree of count corpus-sized pages, each a copy of one page of CORPUS
    in turn, in folders of PER_FOLDER; returns their total size in bytes."""
    pages = sorted(os.path.join(CORPUS, name) for name in os.listdir(CORPUS)
                   if name.endswith((".html", ".htm")))
    if not pages:
        sys.exit(f"no pages in {CORPUS}")
    total = 0
    for i in range(count):
        folder = os.path.join(root, f"{i // PER_FOLDER:03d}")
        os.makedirs(folder, exist_ok=True)
        source = pages[i % len(pages)]
        shutil.copyfile(source, os.path.join(folder, f"page-{i:05d}.html"))
        total += os.path.getsize(source)
    return total


def remove_outputs(root):
    """Every .txt file under root, as a run leaves them."""
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(".txt"):
                os.remove(os.path.join(folder, name))
