#!/usr/bin/python3
"""The programs started as a desktop starts them, on a virtual display of their
own with a window manager: the prompt and the report windows worked with real
key presses and clicks (xdotool) and a close request through the window manager
(wmctrl), read back through accessibility (AT-SPI), and the files written. The
fallback to the terminal runs without a display.

usage: windows_test.py --program P --plain-program P --plugin P --mark-plugin P --build-dir D
                       --screenshots D
                       [--cmake C] [unittest arguments, e.g. Fallback or Windows]
"""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

ARGS = None
SKIPPED = 77  # CTest's SKIP_RETURN_CODE
TIME_LIMIT = 20.0
PROMPT_TEXT = ('File from which to strip HTML / SGML tags\n\n'
               ' (you can also "drag and drop" one or more filenames onto this program)')
PAGE = b'<html><head><title>T</title></head><body><p>Fish &amp; <b>chips</b></p></body></html>'
STRIPPED = b'Fish & chips'

# What a display with a window manager and accessibility needs, by Debian package.
TOOLS = {'Xvfb': 'xvfb', 'openbox': 'openbox', 'xdotool': 'xdotool', 'wmctrl': 'wmctrl',
         'import': 'imagemagick', 'dbus-daemon': 'dbus'}


def report(count, *names, failures=()):
    """The report window's text: the report, and below it after an empty line
    each failure as standard error says it."""
    text = '%d files with tags stripped' % count + ''.join('\n ' + name for name in names)
    return text + ('\n' if failures else '') + ''.join('\n' + line for line in failures)


class Scratch:
    """A fresh folder holding page.html, removed afterwards."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix='unmarkify-desktop-')
        self.write('page.html', PAGE)

    def write(self, name, data):
        path = os.path.join(self.path, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)

    def read(self, name):
        try:
            with open(os.path.join(self.path, name), 'rb') as f:
                return f.read()
        except OSError:
            return None

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


class Run:
    """A program started as a launcher starts it: standard input from /dev/null,
    standard output a socket (as to a system log; or /dev/null, or a pipe),
    standard error captured."""

    def __init__(self, program, args, cwd, env, stdin=subprocess.DEVNULL, stdout='socket'):
        if stdout == 'devnull':
            self.reader, theirs = None, subprocess.DEVNULL
        elif stdout == 'pipe':
            read, write = os.pipe()
            self.reader, theirs = os.fdopen(read, 'rb'), write
        else:
            ours, theirs_socket = socket.socketpair()
            self.reader, theirs = ours.makefile('rb'), theirs_socket.detach()
            ours.close()  # the file object keeps it open
        self.process = subprocess.Popen([program] + args, cwd=cwd, env=env, stdin=stdin,
                                        stdout=theirs, stderr=subprocess.PIPE)
        if theirs != subprocess.DEVNULL:
            os.close(theirs)

    def finish(self):
        """Waits for the end; returns (exit status, standard output, standard error)."""
        try:
            _, err = self.process.communicate(timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
            raise AssertionError('the program did not end')
        out = b''
        if self.reader:
            out = self.reader.read()
            self.reader.close()
            self.reader = None
        return self.process.returncode, out, err

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        if self.reader:
            self.reader.close()


def base_env():
    env = {k: v for k, v in os.environ.items()
           if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'UNMARKIFY_WINDOWS', 'NO_AT_BRIDGE')}
    return env


class Fallback(unittest.TestCase):
    """Where no window can be shown, the programs behave as in a terminal: the
    prompt reads the empty standard input and the report goes to standard
    output. No display is needed."""

    def setUp(self):
        self.scratch = Scratch()
        self.addCleanup(self.scratch.remove)

    def run_program(self, env, program=None, args=('page.html',)):
        run = Run(program or ARGS.program, list(args), self.scratch.path, env)
        status, out, err = run.finish()
        self.assertEqual((status, err), (0, b''), 'the fallback is silent')
        return out

    def test_no_display(self):
        for windows in (None, 'always'):
            env = base_env()
            if windows:
                env['UNMARKIFY_WINDOWS'] = windows
            out = self.run_program(env, args=())
            self.assertEqual(out, b'0 files with tags stripped\n')
            out = self.run_program(env)
            self.assertEqual(out, b'1 files with tags stripped\n page.html.txt\n')
            self.assertEqual(self.scratch.read('page.html.txt'), STRIPPED)

    def test_display_that_does_not_open(self):
        env = dict(base_env(), DISPLAY=':9999', UNMARKIFY_WINDOWS='always')
        out = self.run_program(env, args=())
        self.assertEqual(out, b'0 files with tags stripped\n')

    def test_plugin_missing_or_unloadable(self):
        # A copy of the program without the plugin beside it, then with a file
        # in its place that is no library (as when GTK is missing): the
        # loader fails the same way.
        folder = os.path.join(self.scratch.path, 'install')
        os.makedirs(os.path.join(folder, 'bin'))
        program = os.path.join(folder, 'bin', 'unmarkify')
        shutil.copy(ARGS.program, program)
        env = dict(base_env(), DISPLAY=':9999', UNMARKIFY_WINDOWS='always')
        out = self.run_program(env, program)
        self.assertEqual(out, b'1 files with tags stripped\n page.html.txt\n')
        plugin = os.path.join(os.path.dirname(program), os.path.relpath(
            ARGS.plugin, os.path.dirname(ARGS.program)))
        os.makedirs(os.path.dirname(plugin), exist_ok=True)
        with open(plugin, 'wb') as f:
            f.write(b'not a library')
        out = self.run_program(env, program, args=())
        self.assertEqual(out, b'0 files with tags stripped\n')


    def test_plugin_only_from_a_trusted_place(self):
        # A copy of the program with a plugin beside it that leaves a mark
        # when it is loaded: never from a folder or a file that others may
        # write, where anyone could have put it; from a proper one it is.
        program = os.path.join(self.scratch.path, 'install', 'bin', 'unmarkify')
        os.makedirs(os.path.dirname(program))
        shutil.copy(ARGS.program, program)
        plugin = os.path.join(os.path.dirname(program), os.path.relpath(
            ARGS.plugin, os.path.dirname(ARGS.program)))
        os.makedirs(os.path.dirname(plugin))
        shutil.copy(ARGS.mark_plugin, plugin)
        mark = os.path.join(self.scratch.path, 'mark')
        env = dict(base_env(), DISPLAY=':9999', UNMARKIFY_WINDOWS='always',
                   UNMARKIFY_TEST_MARK=mark)
        cases = [
            # the plugin's folder, the plugin, whether it is loaded
            (0o777, 0o644, False),
            (0o775, 0o644, False),
            (0o755, 0o666, False),
            (0o755, 0o664, False),
            (0o1777, 0o644, True),  # sticky: others cannot replace what is ours
            (0o755, 0o644, True),
        ]
        for folder_mode, file_mode, loaded in cases:
            with self.subTest(folder=oct(folder_mode), file=oct(file_mode)):
                os.chmod(os.path.dirname(plugin), folder_mode)
                os.chmod(plugin, file_mode)
                out = self.run_program(env, program)
                self.assertEqual(out, b'1 files with tags stripped\n page.html.txt\n')
                self.assertEqual(os.path.exists(mark), loaded)
                if loaded:
                    os.remove(mark)
        # Owned by another user: refused however it is set.
        os.chown(plugin, 65534, 65534)
        self.run_program(env, program)
        self.assertFalse(os.path.exists(mark))


class Display:
    """Xvfb on a free display, a session bus (for accessibility) and openbox,
    each ended by its process id."""

    def __init__(self, screenshots):
        self.processes = []
        self.runtime = tempfile.mkdtemp(prefix='unmarkify-xdg-')
        os.chmod(self.runtime, 0o700)
        read, write = os.pipe()
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '1024x768x24',
                                 '-nolisten', 'tcp'], pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError('Xvfb did not start')
        # In sanitizer builds: memory the desktop libraries keep is no leak of ours.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'lsan.supp')
        self.env = dict(base_env(), DISPLAY=':' + number, XDG_RUNTIME_DIR=self.runtime,
                        LSAN_OPTIONS='suppressions=%s:print_suppressions=0' % suppressions)
        bus = subprocess.run(['dbus-daemon', '--session', '--fork', '--print-address=1',
                              '--print-pid=1'], env=self.env, capture_output=True, text=True,
                             check=True).stdout.split()
        self.bus_pid = int(bus[1])
        self.env['DBUS_SESSION_BUS_ADDRESS'] = bus[0]
        self.processes.append(subprocess.Popen(
            ['openbox', '--sm-disable'], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + TIME_LIMIT
        while subprocess.run(['wmctrl', '-m'], env=self.env, capture_output=True).returncode:
            if time.monotonic() > deadline:
                raise RuntimeError('openbox did not start')
            time.sleep(0.1)
        self.screenshots = screenshots
        os.makedirs(screenshots, exist_ok=True)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        # The bus ends the accessibility services it started.
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, *command):
        subprocess.run(command, env=self.env, check=True, timeout=TIME_LIMIT,
                       stdout=subprocess.DEVNULL)

    def screenshot(self, name, window_id=None):
        """The whole screen, and the window in its frame when one is named."""
        self.run('import', '-window', 'root', os.path.join(self.screenshots, name + '.png'))
        if window_id:
            self.run('import', '-frame', '-window', window_id,
                     os.path.join(self.screenshots, name + '-window.png'))


DISPLAY = None


def wait_for(what, find):
    deadline = time.monotonic() + TIME_LIMIT
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > deadline:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.05)


class Windows(unittest.TestCase):
    """Windows on the virtual display: every way of answering the prompt, the
    report's exact text, the files written."""

    @classmethod
    def setUpClass(cls):
        global DISPLAY
        if DISPLAY is None:
            DISPLAY = Display(ARGS.screenshots)
            os.environ.update(DBUS_SESSION_BUS_ADDRESS=DISPLAY.env['DBUS_SESSION_BUS_ADDRESS'],
                              DISPLAY=DISPLAY.env['DISPLAY'],
                              XDG_RUNTIME_DIR=DISPLAY.env['XDG_RUNTIME_DIR'])
        warnings.simplefilter('ignore', DeprecationWarning)  # pyatspi's own calls
        import pyatspi  # connects to the session bus named above
        cls.atspi = pyatspi

    def setUp(self):
        self.scratch = Scratch()
        self.addCleanup(self.scratch.remove)

    def start(self, args=(), env=None, program=None, **kwargs):
        run = Run(program or ARGS.program, list(args), self.scratch.path,
                  env or DISPLAY.env, **kwargs)
        self.addCleanup(run.kill)
        return run

    # --- reading the windows through accessibility

    def frame(self, run, kind):
        """The program's window of this kind (prompt or report), once shown."""
        atspi = self.atspi

        def find():
            for app in atspi.Registry.getDesktop(0):
                try:
                    if app is None or app.get_process_id() != run.process.pid:
                        continue
                    for frame in app:
                        has_field = atspi.findDescendant(
                            frame, lambda a: a.getRole() == atspi.ROLE_TEXT) is not None
                        state = frame.getState()
                        if (has_field == (kind == 'prompt')
                                and state.contains(atspi.STATE_SHOWING)
                                and state.contains(atspi.STATE_ACTIVE)):
                            return frame
                except Exception:  # a window going away while it is read
                    continue
            if run.process.poll() is not None:
                raise AssertionError('the program ended without a %s window' % kind)
            return None

        return wait_for('the %s window' % kind, find)

    def child(self, frame, role, name=None):
        atspi = self.atspi
        found = atspi.findDescendant(
            frame, lambda a: a.getRole() == role and (name is None or a.name == name))
        self.assertIsNotNone(found, '%s %s' % (role, name))
        return found

    def text_of(self, accessible):
        return accessible.queryText().getText(0, -1)

    def window_id(self, run):
        ids = subprocess.run(['xdotool', 'search', '--pid', str(run.process.pid), '--name',
                              '^Unmarkify$'], env=DISPLAY.env, capture_output=True,
                             text=True).stdout.split()
        self.assertTrue(ids, 'no X window of the program')
        return ids[-1]

    # --- working them as a user does

    def key(self, *keys):
        DISPLAY.run('xdotool', 'key', '--clearmodifiers', *keys)

    def type(self, text):
        DISPLAY.run('xdotool', 'type', '--delay', '2', text)

    def click(self, button):
        extents = button.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        DISPLAY.run('xdotool', 'mousemove', '--sync', str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), 'click', '1')

    def close_box(self, run):
        DISPLAY.run('wmctrl', '-i', '-c', self.window_id(run))

    def answer_prompt(self, run, typed, how):
        prompt = self.frame(run, 'prompt')
        field = self.child(prompt, self.atspi.ROLE_TEXT)
        wait_for('the focus in the field',
                 lambda: True if field.getState().contains(self.atspi.STATE_FOCUSED) else None)
        if typed:
            self.type(typed)
            wait_for('the typed text', lambda: True if self.text_of(field) == typed else None)
        {'enter': lambda: self.key('Return'),
         'ok': lambda: self.click(self.child(prompt, self.atspi.ROLE_PUSH_BUTTON, 'OK')),
         'cancel': lambda: self.click(self.child(prompt, self.atspi.ROLE_PUSH_BUTTON, 'CANCEL')),
         'escape': lambda: self.key('Escape'),
         'close': lambda: self.close_box(run)}[how]()

    def read_report(self, run, close='enter'):
        """The report's text as shown; then the report is closed."""
        frame = self.frame(run, 'report')
        self.assertEqual(frame.name, 'Unmarkify')
        label = self.child(frame, self.atspi.ROLE_LABEL)
        shown = self.text_of(label)
        # Selectable, so that it can be copied; GTK's labels refuse a
        # selection otherwise.
        self.assertTrue(label.queryText().addSelection(0, 1))
        {'enter': lambda: self.key('Return'),
         'escape': lambda: self.key('Escape'),
         'ok': lambda: self.click(self.child(frame, self.atspi.ROLE_PUSH_BUTTON, 'OK')),
         'close': lambda: self.close_box(run)}[close]()
        return shown

    def assert_centred(self, frame):
        """On the 1024 x 768 screen, give or take the window manager's frame."""
        extents = frame.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        self.assertLess(abs(extents.x + extents.width / 2 - 512), 20)
        self.assertLess(abs(extents.y + extents.height / 2 - 384), 30)

    def assert_ended_quietly(self, run, failures=()):
        """Nothing on standard output; on standard error one line per failed
        name, and status 1 when there is any."""
        status, out, err = run.finish()
        self.assertEqual(status, 1 if failures else 0, err.decode(errors='replace')[-4000:])
        self.assertEqual(out, b'', 'the report went to standard output too')
        self.assertEqual(err, b''.join(line.encode() + b'\n' for line in failures))

    # --- the tests

    def test_prompt_window(self):
        run = self.start()
        prompt = self.frame(run, 'prompt')
        self.assertEqual(prompt.name, 'Unmarkify')
        self.assertEqual(self.text_of(self.child(prompt, self.atspi.ROLE_LABEL)), PROMPT_TEXT)
        buttons = [b.name for b in self.atspi.findAllDescendants(
            prompt, lambda a: a.getRole() == self.atspi.ROLE_PUSH_BUTTON)]
        self.assertEqual(sorted(buttons), ['CANCEL', 'OK'])
        self.assert_centred(prompt)
        self.answer_prompt(run, 'page.html', 'enter')
        self.assertEqual(self.read_report(run), report(1, 'page.html.txt'))
        self.assert_ended_quietly(run)
        self.assertEqual(self.scratch.read('page.html.txt'), STRIPPED)

    def test_prompt_answers(self):
        long_name = './' * 120 + 'page-name-x.htm'  # 255 bytes
        self.assertEqual(len(long_name), 255)
        self.scratch.write('page-name-x.htm', PAGE)
        self.scratch.write('second page.html', b'<i>two</i>')
        cases = [
            # typed, how the prompt is answered, how the report is closed, report, outputs
            ('page.html', 'ok', 'ok', report(1, 'page.html.txt'), {'page.html.txt': STRIPPED}),
            ('page.html', 'escape', 'escape', report(0), {}),
            ('page.html', 'cancel', 'close', report(0), {}),
            ('page.html', 'close', 'enter', report(0), {}),
            ('', 'ok', 'enter', report(0), {}),
            ('', 'enter', 'enter', report(0), {}),
            # Cut to 255 bytes: the name found; its output name is longer,
            # which a path may be.
            (long_name + 'x' * 45, 'enter', 'enter', report(1, long_name + '.txt'),
             {'page-name-x.htm.txt': STRIPPED}),
            ('"page.html" "second page.html"', 'enter', 'enter',
             report(2, 'page.html.txt', 'second page.html.txt'),
             {'page.html.txt': STRIPPED, 'second page.html.txt': b'two'}),
        ]
        for typed, how, close, expected, outputs in cases:
            with self.subTest(typed=typed[:40], how=how):
                for name in ('page.html.txt', 'second page.html.txt'):
                    if self.scratch.read(name) is not None:
                        os.remove(os.path.join(self.scratch.path, name))
                run = self.start()
                self.answer_prompt(run, typed, how)
                self.assertEqual(self.read_report(run, close), expected)
                self.assert_ended_quietly(run)
                for name, content in outputs.items():
                    self.assertEqual(self.scratch.read(name), content)
                if not outputs:
                    self.assertIsNone(self.scratch.read('page.html.txt'))

    def test_names_given_from_a_desktop(self):
        # Files dropped on a launcher: no prompt, the report is a window.
        self.scratch.write('notes.html', b'<p>n</p>')
        run = self.start(['page.html', 'notes.html', 'missing.html'], program=ARGS.plain_program)
        self.assert_centred(self.frame(run, 'report'))
        failure = 'unmarkify-plain: missing.html: No such file or directory'
        self.assertEqual(self.read_report(run, 'close'),
                         report(2, 'page.html.txt', 'notes.html.txt', '.txt', failures=[failure]))
        self.assert_ended_quietly(run, [failure])
        self.assertEqual(self.scratch.read('notes.html.txt'), b'n')

    def test_names_that_are_not_utf8(self):
        # Names are bytes: one in Latin-1 is read and written as it is, and
        # its byte that is no UTF-8 shows as U+FFFD; a control byte shows as
        # "?", as on a terminal, in the report and in the failures.
        latin1 = b'caf\xe9.html'
        with open(os.path.join(os.fsencode(self.scratch.path), latin1), 'wb') as f:
            f.write(PAGE)
        run = self.start([os.fsdecode(latin1), 'line\nbreak.html'])
        self.assertEqual(self.read_report(run), report(
            1, 'caf\ufffd.html.txt', '.txt',
            failures=['unmarkify: line?break.html: No such file or directory']))
        self.assert_ended_quietly(run, ['unmarkify: line\nbreak.html: No such file or directory'])
        with open(os.path.join(os.fsencode(self.scratch.path), latin1 + b'.txt'), 'rb') as f:
            self.assertEqual(f.read(), STRIPPED)

    def test_report_follows_the_prompt(self):
        # Standard output a pipe: the report would go there, but the prompt
        # was a window, so the report is one too.
        run = self.start(stdout='pipe')
        self.answer_prompt(run, 'page.html', 'enter')
        self.assertEqual(self.read_report(run), report(1, 'page.html.txt'))
        self.assert_ended_quietly(run)
        # Standard output /dev/null, as many launchers leave it.
        run = self.start(['page.html'], stdout='devnull')
        self.assertEqual(self.read_report(run), report(1, 'page.html.txt'))
        self.assertEqual(run.finish()[0], 0)

    def test_long_report_fits_the_screen(self):
        names = ['page-%04d.html' % i for i in range(3000)]
        for name in names:
            self.scratch.write(name, b' ')  # found, blank, not counted
        run = self.start(names)
        frame = self.frame(run, 'report')
        DISPLAY.screenshot('long-report')
        extents = frame.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        self.assertGreaterEqual(extents.y, 0)
        self.assertLessEqual(extents.y + extents.height, 768)
        self.assertIsNotNone(self.atspi.findDescendant(
            frame, lambda a: a.getRole() == self.atspi.ROLE_SCROLL_BAR
            and a.getState().contains(self.atspi.STATE_VISIBLE)
            and a.getState().contains(self.atspi.STATE_VERTICAL)))
        self.assertEqual(self.read_report(run),
                         report(0, *(name + '.txt' for name in names)))
        self.assert_ended_quietly(run)

    def test_pipes_and_terminal_stay_as_they_are(self):
        # A pipeline on a desktop: the prompt reads the pipe, the report goes
        # to the pipe, no window.
        process = subprocess.run([ARGS.program], cwd=self.scratch.path, env=DISPLAY.env,
                                 input=b'page.html\n', capture_output=True, timeout=TIME_LIMIT)
        self.assertEqual(process.stdout, b'1 files with tags stripped\n page.html.txt\n')
        # Forced off: the report goes to standard output even from a desktop.
        run = self.start(['page.html'], env=dict(DISPLAY.env, UNMARKIFY_WINDOWS='never'))
        self.assertEqual(run.finish()[1], b'1 files with tags stripped\n page.html.txt\n')

    def test_windows_forced_in_a_pipeline(self):
        read, write = os.pipe()
        os.write(write, b'not read\n')
        os.close(write)
        run = self.start(env=dict(DISPLAY.env, UNMARKIFY_WINDOWS='always'), stdin=read)
        os.close(read)
        self.answer_prompt(run, 'page.html', 'enter')
        self.assertEqual(self.read_report(run), report(1, 'page.html.txt'))
        self.assert_ended_quietly(run)

    def test_installed_programs_find_the_plugin(self):
        prefix = os.path.join(self.scratch.path, 'prefix')
        subprocess.run([ARGS.cmake, '--install', ARGS.build_dir, '--prefix', prefix],
                       check=True, capture_output=True, timeout=60)
        for program in ('unmarkify', 'unmarkify-plain'):
            entry = os.path.join(prefix, 'share', 'applications', program + '.desktop')
            with open(entry) as f:
                self.assertIn('Exec=%s %%F\n' % program, f.read())
            run = self.start(['page.html'], program=os.path.join(prefix, 'bin', program))
            self.assertEqual(self.read_report(run), report(1, 'page.html.txt'))
            self.assert_ended_quietly(run)

    def test_screenshots(self):
        # Looked at by a person: caption, label with its blank line, the
        # field with the focus, the buttons; the report's lines.
        run = self.start()
        prompt = self.frame(run, 'prompt')
        field = self.child(prompt, self.atspi.ROLE_TEXT)
        wait_for('the focus in the field',
                 lambda: True if field.getState().contains(self.atspi.STATE_FOCUSED) else None)
        DISPLAY.screenshot('prompt', self.window_id(run))
        self.scratch.write('news.html', b'<h1>News</h1>')
        self.type('"page.html" "news.html" "missing.html"')
        self.key('Return')
        self.frame(run, 'report')
        time.sleep(0.3)  # the last paint
        DISPLAY.screenshot('report', self.window_id(run))
        failure = 'unmarkify: missing.html: No such file or directory'
        self.assertEqual(self.read_report(run), report(
            2, 'page.html.txt', 'news.html.txt', '.txt', failures=[failure]))
        self.assert_ended_quietly(run, [failure])
        for name in ('prompt', 'report', 'prompt-window', 'report-window'):
            colours = subprocess.run(
                ['identify', '-format', '%k', os.path.join(ARGS.screenshots, name + '.png')],
                capture_output=True, text=True, check=True).stdout
            self.assertGreater(int(colours), 4, name + ' looks blank')


def missing_tools():
    missing = sorted({package for tool, package in TOOLS.items() if not shutil.which(tool)})
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append('python3-pyatspi')
    return missing


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ('--program', '--plain-program', '--build-dir', '--screenshots',
                   '--plugin', '--mark-plugin'):
        parser.add_argument(option, required=True)
    parser.add_argument('--cmake', default='cmake')
    ARGS, rest = parser.parse_known_args()
    for name in ('program', 'plain_program', 'plugin', 'mark_plugin', 'build_dir', 'screenshots'):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    if any(arg.startswith('Windows') for arg in rest) or not rest:
        missing = missing_tools()
        if missing:
            # CI installs all of them (scripts/test): there a gap is a failure.
            print('window tests need: ' + ' '.join(missing))
            sys.exit(1 if os.environ.get('CI') else SKIPPED)
    try:
        program = unittest.main(argv=[sys.argv[0], '-v'] + rest, exit=False)
    finally:
        if DISPLAY is not None:
            DISPLAY.close()
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
