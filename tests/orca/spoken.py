#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a blind user hears: the real program under the Orca screen reader.

spoken.py CORVANE [--control CONTROL] [--only ROW ...]

Starts an X server of its own, a window manager, the accessibility bus,
speech-dispatcher (its generic module writes each utterance to a file) and
Orca, then Corvane on a pseudo-terminal this script holds the other end of.
It drives the window with the keyboard only (XTest, through xdotool), sends
bytes as a device would, and checks what Orca said for each row. Prints a
line per row with what was said; exits 1 when any row fails. With a
control (stock Qt widgets, tests/orca/control.cpp), the rows it can play
run on it too, in a session of its own, and a row also fails when Corvane
did not say a thing of the row (a label, the text, a selection) that the
control said. Exits 77 (a skip, which ctest
reports) when Orca or what it needs is not installed.

Each program runs in a session of its own, spoken.py run again inside
dbus-run-session, so that every bus it starts is its own and ends with it.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import json


def main():
    args = sys.argv[1:]
    if args[:1] == ["--inner"]:
        return inner(os.path.abspath(args[1]), args[2:])
    if not args:
        sys.exit("usage: spoken.py CORVANE [--control CONTROL] [--only ROW ...]")
    missing = [tool for tool in NEEDED if shutil.which(tool) is None]
    if missing:
        print("spoken.py: not installed: %s (scripts/install-deps installs them)" % " ".join(missing))
        sys.exit(77)
    corvane, control, only = args.pop(0), None, []
    if args[:1] == ["--control"]:
        control = args[1]
        args = args[2:]
    if args[:1] == ["--only"]:
        only = args[1:]
    rows = [row.__name__ for row in ROWS if not only or row.__name__ in only]
    by_control = session(control, [row for row in rows if row in COMPARED]) if control else {}
    failed = 0
    for row, (ok, what, heard) in session(corvane, rows).items():
        control_heard = by_control.get(row, (None, None, []))[2]
        missed = [fact for fact in COMPARED.get(row, []) if anywhere(control_heard, fact) and not anywhere(heard, fact)]
        if missed:
            ok = False
            what += " / the control also said: " + said(missed)
        if row in by_control:
            what += " / control: " + said(control_heard)
        failed += not ok
        print("%-4s %-34s %s" % ("ok" if ok else "FAIL", row, what), flush=True)
    sys.exit(1 if failed else 0)


# Orca will not start while its user runs another Orca (it looks for one by
# name among all the user's processes): a session's processes live in a
# process namespace of their own, so that a screen reader the user is running,
# or this test running for another build, neither stops nor is stopped by it.
OWN_PROCESSES = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"] + (
    [] if os.getuid() == 0 else ["--map-root-user"])


def session(program, rows):
    """Plays the rows on program in a session of its own: row -> (ok, what was said, the utterances)."""
    done = subprocess.run([*OWN_PROCESSES, "dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner",
                           program, *rows], stdout=subprocess.PIPE, check=False)
    if done.returncode != 0:
        sys.exit("spoken.py: the session of %s failed" % program)
    return {row: tuple(result) for row, result in json.loads(done.stdout).items()}


def inner(program, rows):
    results = {}
    with Session(program) as s:
        for row in ROWS:
            if row.__name__ in rows:
                results[row.__name__] = row(s)
    print(json.dumps(results))


NEEDED = ["Xvfb", "openbox", "orca", "speech-dispatcher", "xdotool", "dbus-run-session", "unshare"]


class Session:
    """Everything a screen reader user has, each process ended by its id."""

    def __init__(self, program):
        self.program = program
        self.processes = []

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="corvane-orca-")
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if os.environ.get("CORVANE_ORCA_KEEP") != "1":
            shutil.rmtree(self.dir, ignore_errors=True)
        else:
            print("kept", self.dir, file=sys.stderr)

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
        self._spawn("speech", ["speech-dispatcher", "--run-single", "--timeout", "0"])
        self._spawn("openbox", ["openbox"])
        debug = ["--debug-file", self._path("orca-debug")] if os.environ.get("CORVANE_ORCA_KEEP") == "1" else []
        self._spawn("orca", ["orca", "-u", self._path("orca-prefs"), *debug])
        self.wait_for(r"Screen reader on", 90, "Orca did not start")
        master, slave = os.openpty()
        self.device = master
        self.device_path = os.ttyname(slave)
        os.set_blocking(master, False)
        env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   CORVANE_PORTS=self.device_path, QT_QPA_PLATFORM="xcb")
        self._spawn("program", [self.program], env)
        self.wait_for(r"Output: text", 90, "the window was not announced")
        self.settle()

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
            raise RuntimeError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number.decode().strip()

    def _spawn(self, name, argv, env=None, pass_fds=()):
        log = open(self._path(name + ".log"), "w")
        self.processes.append(subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                               env=env, pass_fds=pass_fds))

    # What was spoken, one utterance a line.
    def lines(self):
        with open(self.spoken, errors="replace") as f:
            return [line.rstrip() for line in f]

    def wait_for(self, pattern, seconds, why):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if any(re.search(pattern, line) for line in self.lines()):
                return
            time.sleep(0.1)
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

    def hear(self, action, quiet=0.8, most=8.0):
        """Runs action() and returns what was spoken from then until quiet."""
        self.settle(0.3)
        start = len(self.lines())
        action()
        self.settle(quiet, most)
        return self.lines()[start:]

    def keys(self, *keys):
        for key in keys:
            # A modifier held down as a person holds it: Qt takes Alt pressed
            # and released around the letter as a menu shortcut.
            *modifiers, last = key.split("+")
            for modifier in modifiers:
                subprocess.run(["xdotool", "keydown", modifier], check=True)
            subprocess.run(["xdotool", "key", last], check=True)
            for modifier in reversed(modifiers):
                subprocess.run(["xdotool", "keyup", modifier], check=True)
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

    def drain(self):
        """Reads what Corvane sent, so the pty never blocks it."""
        try:
            while os.read(self.device, 65536):
                pass
        except (BlockingIOError, OSError):
            pass


def anywhere(lines, pattern):
    return any(re.search(pattern, line) for line in lines)


def said(lines):
    return " | ".join(lines) if lines else "(nothing)"


def spoken_in_order(lines, *patterns):
    """Each pattern in a later utterance than the one before it."""
    at = 0
    for pattern in patterns:
        while at < len(lines) and not re.search(pattern, lines[at]):
            at += 1
        if at == len(lines):
            return False
        at += 1
    return True


# The rows of the table, in the order a user meets them; each leaves the
# window as the next one expects (focus in the output line unless it says).

def tab_through_the_window(s):
    heard = s.hear(lambda: s.keys("Tab", "Tab", "Tab", "Tab"))
    ok = any("Clear Output" in l for l in heard) and any("Clear Response" in l for l in heard)
    return ok, said(heard), heard


def connect_then_type(s):
    heard = s.hear(lambda: (s.keys("alt+c"), s.typed("x")))
    ok = spoken_in_order(heard, r"Disconnect", r"Output", r"^x$")
    return ok, said(heard), heard


def where_am_i_in_the_output_line(s):
    s.keys("ctrl+a", "BackSpace")
    s.typed("ab cd")
    heard = s.hear(lambda: s.keys("End", "KP_Enter"))
    return any("ab cd" in l for l in heard), said(heard), heard


def shift_tab_into_the_output_line(s):
    s.keys("Tab")
    s.settle()
    heard = s.hear(lambda: s.keys("shift+Tab"))
    ok = spoken_in_order(heard, r"^Output", r"ab cd")
    return ok, said(heard), heard


def bytes_arrive_in_the_response_line(s):
    s.keys("Tab", "Tab")
    s.settle()
    heard = s.hear(lambda: s.send(b"hello there"))
    where = s.hear(lambda: s.keys("KP_Enter"))
    ok = any("hello there" in l for l in heard) and any("hello there" in l for l in where)
    return ok, said(heard) + " / where am I: " + said(where), heard + where


def a_stream_after_an_arrow_key(s):
    s.keys("Left")
    s.settle()

    def stream():
        for i in range(100):  # 10 s, a line each 100 ms
            s.send(b"reading %05d\r\n" % i)
            time.sleep(0.1)

    heard = s.hear(stream, quiet=1.5)
    blanks = sum(1 for l in heard if l.strip() == "blank")
    spoken = sum(len(l) for l in heard)
    time.sleep(1.5)
    reply = s.hear(lambda: s.send(b"OK"))
    # The budget: 160 at once and 15 a second over the 10 s, with room for
    # the words a screen reader adds.
    ok = blanks == 0 and spoken <= 160 + 15 * 10 + 60 and any("OK" in l for l in reply)
    return ok, "%d blank, %d characters: %s / reply: %s" % (blanks, spoken, said(heard[:3]), said(reply)), heard


def say_all_over_a_long_text(s):
    s.send(b"".join(b"word%07d " % i for i in range(150000)))  # 1.8 M characters
    s.settle(1.5, 30)
    heard = s.hear(lambda: s.keys("Home", "KP_Add"), quiet=1.5)
    s.keys("ctrl")
    s.settle()
    # The view holds some 76 characters; say all must go past it.
    ok = any("word0000050" in l for l in heard)
    return ok, said([l[:80] + ("..." if len(l) > 80 else "") for l in heard[:4]]), heard


def the_port_items_name_their_devices(s):
    s.keys("shift+Tab", "shift+Tab")  # back to the output line
    s.settle()
    heard = s.hear(lambda: s.keys("alt+s", "Right"))
    s.keys("Escape", "Escape", "Escape")
    s.settle()
    return any(s.device_path in l for l in heard), said(heard), heard


def a_speed_chosen_is_confirmed(s):
    # Settings > Speed > the item after 9,600 (14,400).
    heard = s.hear(lambda: s.keys("alt+s", "Down", "Right", *["Down"] * 6, "Return"), quiet=1.5)
    chosen = [i for i, l in enumerate(heard) if "14,400" in l]
    after_menu = heard[chosen[-1] + 1:] if chosen else []
    confirmations = sum(1 for l in after_menu if "14400,N,8,1" in l)
    where = s.hear(lambda: s.keys("KP_Enter"))
    ok = confirmations == 1 and any("Output" in l for l in where)
    return ok, said(after_menu) + " / where am I: " + said(where), heard + where


def message_boxes_are_read(s):
    heard = s.hear(lambda: s.keys("alt+h", "Down", "Return"), quiet=1.5)
    s.keys("Return")
    s.settle()
    return any("Corvane Program Version 0.91" in l for l in heard), said(heard), heard


# The rows the control can play (it has the two labelled lines, and no
# menus, device or status), each with what it says that Corvane must say too.
COMPARED = {
    "where_am_i_in_the_output_line": [r"^Output", r"ab cd"],
    "shift_tab_into_the_output_line": [r"^Output", r"ab cd", r"selected"],
}

ROWS = [tab_through_the_window, connect_then_type, where_am_i_in_the_output_line, shift_tab_into_the_output_line,
        bytes_arrive_in_the_response_line, a_stream_after_an_arrow_key, say_all_over_a_long_text,
        the_port_items_name_their_devices, a_speed_chosen_is_confirmed, message_boxes_are_read]

if __name__ == "__main__":
    main()
