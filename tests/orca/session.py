# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of its own for the real program, as a screen reader user has it:
an X server, a window manager, the accessibility bus, speech-dispatcher
(its generic module writes each utterance to a file) and Orca, then Corvane
on a pseudo-terminal the caller holds the other end of; the keyboard through
XTest (xdotool), bytes sent as a device would.

A script runs itself again inside run_in_a_session_of_its_own, so that every
bus it starts is its own and ends with it.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time


# Orca will not start while its user runs another Orca (it looks for one by
# name among all the user's processes): a session's processes live in a
# process namespace of their own, so that a screen reader the user is running,
# or this test running for another build, neither stops nor is stopped by it.
OWN_PROCESSES = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"] + (
    [] if os.getuid() == 0 else ["--map-root-user"])


def response_line(accessible):
    """Whether an accessible object is the response line (a terminal, a read-only text before), not its label."""
    import pyatspi
    return accessible.name == "Response:" and accessible.getRole() in (pyatspi.ROLE_TERMINAL, pyatspi.ROLE_TEXT)


def run_in_a_session_of_its_own(script, *args):
    """Runs script with args in processes and buses of its own; returns what it printed, or None when it failed."""
    done = subprocess.run([*OWN_PROCESSES, "dbus-run-session", "--", sys.executable, script, *args],
                          stdout=subprocess.PIPE, check=False)
    return done.stdout if done.returncode == 0 else None



def poll_until(found, seconds, every=0.1):
    """The first true value found() gives, asked every `every` seconds for `seconds`; None when none came."""
    deadline = time.time() + seconds
    while True:
        value = found()
        if value or time.time() >= deadline:
            return value or None
        time.sleep(every)


class EnvironmentDidNotComeUp(RuntimeError):
    """A client the test needs (the X server, Orca, the buses) was not ready: not the program's fault."""


class Session:
    """Everything a screen reader user has, each process ended by its id;
    without the screen reader (speech-dispatcher and Orca) when asked.
    When a row failed (`failed` set) or the session did not start, the last
    lines of every client's log, Orca's debug log among them, go to the
    standard error, and the folder is kept."""

    def __init__(self, program, screen_reader=True, ports=None, args=()):
        self.program = program
        self.args = list(args)
        self.screen_reader = screen_reader
        self.ports = ports  # what CORVANE_PORTS names, the session's own pseudo-terminal when None
        self.processes = []
        self.by_name = {}
        self.failed = False

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="corvane-orca-")
        try:
            self._start()
        except BaseException:
            self.failed = True
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, kind, *exc):
        if kind is not None or self.failed:
            self.failed = True
            self.print_logs()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if os.environ.get("CORVANE_ORCA_KEEP") != "1" and not self.failed:
            shutil.rmtree(self.dir, ignore_errors=True)
        else:
            print("kept", self.dir, file=sys.stderr)

    def print_logs(self, lines=40):
        """The last lines of each log of the session, on the standard error."""
        for name in sorted(os.listdir(self.dir)):
            path = self._path(name)
            if not os.path.isfile(path) or not (name.endswith(".log") or name in ("orca-debug", "spoken")):
                continue
            with open(path, errors="replace") as f:
                tail = f.readlines()[-lines:]
            print("----- %s, last %d lines -----" % (name, len(tail)), file=sys.stderr)
            sys.stderr.writelines(tail)
        sys.stderr.flush()

    def _path(self, *parts):
        return os.path.join(self.dir, *parts)

    def _start(self):
        run = self._path("run")
        os.makedirs(run, mode=0o700)
        os.makedirs(self._path("config", "speech-dispatcher", "modules"))
        os.makedirs(self._path("home"))
        self.spoken = self._path("spoken")
        open(self.spoken, "w").close()
        os.environ.update(XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=self._path("config"), HOME=self._path("home"),
                          XDG_DATA_HOME=self._path("home", "share"), XDG_CACHE_HOME=self._path("home", "cache"))
        self._write_speech_config()
        self._start_x()
        self._spawn("at-spi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self._spawn("openbox", ["openbox"])
        # A window opened before the window manager runs is never given the focus.
        self._wait_until(["xdotool", "get_num_desktops"], 120, "openbox")
        if self.screen_reader:
            self._spawn("speech", ["speech-dispatcher", "--run-single", "--timeout", "0"])
            self._spawn("orca", ["orca", "-u", self._path("orca-prefs"), "--debug-file", self._path("orca-debug")])
            try:
                self.wait_for(r"Screen reader on", 180, "Orca did not start")
            except RuntimeError as error:
                raise EnvironmentDidNotComeUp(str(error)) from None
        master, slave = os.openpty()
        self.device = master
        self.device_path = os.ttyname(slave)
        os.set_blocking(master, False)
        env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   CORVANE_PORTS=self.ports or self.device_path, QT_QPA_PLATFORM="xcb")
        self._spawn("program", [self.program, *self.args], env)
        self.wait_for_the_program_on_the_bus(180)
        if self.screen_reader:
            try:
                self.wait_for(r"Output: text", 120, "the window was not announced")
            except RuntimeError as error:
                raise RuntimeError("%s; the X focus is on %s" % (error, self.x_focus())) from None
            self.settle()

    def wait_for_the_program_on_the_bus(self, seconds):
        """The program started and its window reached the accessibility bus (else the environment failed it)."""
        import pyatspi
        program = self.by_name["program"]

        def on_the_bus():
            if program.poll() is not None:
                raise RuntimeError("the program ended with status %d" % program.returncode)
            return any(app is not None and app.get_process_id() == program.pid and app.childCount > 0
                       for app in pyatspi.Registry.getDesktop(0))

        if not poll_until(on_the_bus, seconds, 0.2):
            raise EnvironmentDidNotComeUp("the program's window did not reach the accessibility bus in %d s" % seconds)

    def x_focus(self):
        """The name of the window that has the X server's focus, as the window manager left it."""
        done = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True, text=True,
                              check=False)
        return repr(done.stdout.strip()) if done.returncode == 0 else "no window"

    def _write_speech_config(self):
        config = self._path("config", "speech-dispatcher")
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AddModule "file" "sd_generic" "file.conf"\nDefaultModule file\n'
                    'AudioOutputMethod "alsa"\nAudioALSADevice "null"\nLogDir "%s"\n' % self.dir)
        # sd_generic runs this line through the shell for every utterance,
        # with $DATA the text quoted for single quotes.
        with open(os.path.join(config, "modules", "file.conf"), "w") as f:
            f.write("GenericExecuteSynth \"printf '%%s\\\\n' '$DATA' >> %s\"\n" % self.spoken)
            f.write('GenericLanguage "en" "en" "utf-8"\nAddVoice "en" "MALE1" "en"\nDefaultVoice "en"\n')

    def _start_x(self):
        read, write = os.pipe()
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
                    pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise EnvironmentDidNotComeUp("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number.decode().strip()
        self._wait_until(["xdotool", "getdisplaygeometry"], 120, "xvfb")

    def _wait_until(self, command, seconds, client):
        """Until `command` succeeds: the client it asks of is ready (else the environment failed)."""
        process = self.by_name[client]

        def ready():
            if process.poll() is not None:
                raise EnvironmentDidNotComeUp("%s ended with status %d" % (client, process.returncode))
            return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

        if not poll_until(ready, seconds):
            raise EnvironmentDidNotComeUp("%s was not ready in %d s (%s failed)" % (client, seconds, command[-1]))

    def _spawn(self, name, argv, env=None, pass_fds=()):
        log = open(self._path(name + ".log"), "w")
        self.by_name[name] = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                              env=env, pass_fds=pass_fds)
        self.processes.append(self.by_name[name])

    # What was spoken, one utterance a line.
    def lines(self):
        with open(self.spoken, errors="replace") as f:
            return [line.rstrip() for line in f]

    def spoken_since(self, start, pattern):
        """Whether an utterance from the start-th on matches pattern."""
        return any(re.search(pattern, line) for line in self.lines()[start:])

    def wait_for(self, pattern, seconds, why):
        if poll_until(lambda: self.spoken_since(0, pattern), seconds):
            return
        raise RuntimeError("%s (spoken so far: %s)" % (why, " | ".join(self.lines()[-10:])))

    def settle(self, quiet=0.8, most=8.0):
        """Waits until nothing new has been spoken for `quiet` seconds."""
        count, still, deadline = len(self.lines()), time.time(), time.time() + most
        while time.time() < deadline:
            time.sleep(0.1)
            now = len(self.lines())
            if now != count:
                count, still = now, time.time()
            elif time.time() - still >= quiet:
                return

    def hear(self, action, quiet=0.8, most=8.0, until=None, seconds=60):
        """Runs action() and returns what was spoken from then until quiet; with
        `until`, first until an utterance matches that pattern (or `seconds` pass),
        so that a loaded machine's slow speech is still heard."""
        self.settle(0.3)
        start = len(self.lines())
        action()
        if until:
            poll_until(lambda: self.spoken_since(start, until), seconds)
        self.settle(quiet, most)
        return self.lines()[start:]

    def keys(self, *keys):
        for key in keys:
            if key.startswith("KP_"):
                self._keypad(key)
                continue
            # A modifier held down as a person holds it: Qt takes Alt pressed
            # and released around the letter as a menu shortcut.
            *modifiers, last = key.split("+")
            for modifier in modifiers:
                subprocess.run(["xdotool", "keydown", modifier], check=True)
            subprocess.run(["xdotool", "key", last], check=True)
            for modifier in reversed(modifiers):
                subprocess.run(["xdotool", "keyup", modifier], check=True)
            time.sleep(0.25)

    def _keypad(self, name):
        """A keypad key pressed by its key code, as a person presses it. Newer
        keymaps put the keypad's + on five levels (with Ctrl+Alt it switches
        video modes), and xdotool then presses Alt with it, which a screen
        reader does not take for say all."""
        import ctypes
        x11, xtst = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XStringToKeysym.restype = ctypes.c_ulong
        display = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        code = x11.XKeysymToKeycode(ctypes.c_void_p(display), ctypes.c_ulong(x11.XStringToKeysym(name.encode())))
        for down in (1, 0):
            xtst.XTestFakeKeyEvent(ctypes.c_void_p(display), code, down, ctypes.c_ulong(0))
            x11.XFlush(ctypes.c_void_p(display))
        x11.XCloseDisplay(ctypes.c_void_p(display))
        time.sleep(0.25)

    def typed(self, text):
        subprocess.run(["xdotool", "type", "--delay", "150", text], check=True)

    def send(self, data):
        """The device sends bytes."""
        view = memoryview(data)
        while view:
            try:
                view = view[os.write(self.device, view):]
            except BlockingIOError:
                time.sleep(0.01)

    def accessible(self, wanted, seconds=30):
        """The first accessible object of a program that is wanted(object), found through the accessibility bus."""
        import pyatspi

        def first():
            for app in pyatspi.Registry.getDesktop(0):
                found = app and pyatspi.findDescendant(app, lambda a: a is not None and wanted(a))
                if found:
                    return found
            return None

        found = poll_until(first, seconds, 0.2)
        if found is None:
            raise RuntimeError("no such accessible object")
        return found

    def drain(self):
        """Reads what Corvane sent, so the pty never blocks it."""
        try:
            while os.read(self.device, 65536):
                pass
        except (BlockingIOError, OSError):
            pass
