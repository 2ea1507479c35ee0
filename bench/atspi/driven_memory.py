#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a tool that drives the program over the accessibility bus costs it in memory.

driven_memory.py CORVANE [--cycles N] [--what about|hangup|both] [--walk yes]

Runs the real program on a desktop of its own (an X server, a window manager
and the accessibility bus, as tests/orca/session.py starts them, without a
screen reader) and, through AT-SPI actions only, as such a tool would:
- about: opens Help > About and closes the box with its OK button, N times
  (default 200);
- hangup: connects to a device, which then hangs up, and answers the box
  that says the line was lost with OK, N times (the port's name is a link,
  set to a new pseudo-terminal for each cycle).
With --walk yes, each cycle finds the item it presses again by walking the
whole tree from the application, as some tools do. DRIVEN_LISTEN=1 also
registers for every object, window and focus event, and DRIVEN_ORCA=1 runs
Orca beside it. Prints the program's resident size (VmRSS) before the first cycle and after
the last, and after every tenth cycle on stderr. CORVANE may be a wrapper
(heaptrack, valgrind) that execs the program: the size is then of what the
wrapper runs.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "orca"))
from session import Session, poll_until, run_in_a_session_of_its_own  # noqa: E402


def rss_kb(pid):
    """The resident size of the program: pid, or the one process it runs (a wrapper's child)."""
    for candidate in [pid] + children(pid):
        with open("/proc/%d/status" % candidate) as f:
            status = dict(line.split(":", 1) for line in f if ":" in line)
        if "corvane" in status["Name"]:
            return int(status["VmRSS"].split()[0])
    return None


def children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        found += [int(entry)] + children(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    return found


def find(root, role, name, seconds=20):
    import pyatspi
    found = poll_until(
        lambda: pyatspi.findDescendant(root, lambda a: a is not None and a.getRole() == role and a.name == name),
        seconds, 0.05)
    if found is None:
        raise RuntimeError("no %s named %r" % (role, name))
    return found


def press(accessible):
    """Its first action, not waiting for the answer: a command that opens a modal box answers only when it closes."""
    from gi.repository import Atspi
    Atspi.set_timeout(200, 20000)
    try:
        accessible.queryAction().doAction(0)
    except Exception:  # the answer comes late, after the box closed
        pass
    finally:
        Atspi.set_timeout(25000, 20000)


def boxes(app):
    """The program's message boxes now: a box that has just gone may still be listed, and fail."""
    import pyatspi
    found = []
    for window in app:
        try:
            if window is not None and window.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
                found.append(window)
        except Exception:
            pass
    return found


def box_ok(app, seconds=20):
    """The OK button of the message box the program shows."""
    import pyatspi
    deadline = time.time() + seconds
    while time.time() < deadline:
        for window in boxes(app):
            try:
                ok = pyatspi.findDescendant(window, lambda a: a is not None and a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                            and a.name == "OK")
            except Exception:
                ok = None
            if ok:
                return ok
        pump()
    raise RuntimeError("no message box")


def pump():
    """What a listening client does while it waits: takes the events the program sent."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    until = time.time() + 0.05
    while time.time() < until:
        if not context.iteration(False):
            time.sleep(0.005)


def box_gone(app, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if not boxes(app):
            return
        pump()
    raise RuntimeError("the message box stayed")


def application(s):
    import pyatspi
    deadline = time.time() + 30
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Corvane":
                return app
        time.sleep(0.2)
    raise RuntimeError("the program is not on the accessibility bus")


def drive(program, cycles, what, walk):
    """walk: each cycle finds the item it presses again, walking the whole tree, as some tools do."""
    import pyatspi
    link = os.path.join("/tmp", "corvane-driven-%d" % os.getpid())
    master, slave = os.openpty()
    os.symlink(os.ttyname(slave), link)
    results = {}
    try:
        with Session(program, screen_reader=os.environ.get("DRIVEN_ORCA") == "1", ports=link) as s:
            pid = s.processes[-1].pid
            app = application(s)
            if os.environ.get("DRIVEN_LISTEN") == "1":
                heard = []
                for kind in ("object:", "window:", "focus:"):
                    pyatspi.Registry.registerEventListener(heard.append, kind)

            about = find(app, pyatspi.ROLE_MENU_ITEM, "About")
            connect = find(app, pyatspi.ROLE_MENU_ITEM, "Connect")
            if what in ("about", "both"):
                time.sleep(1)
                before = rss_kb(pid)
                for i in range(cycles):
                    if walk:
                        about = find(app, pyatspi.ROLE_MENU_ITEM, "About")
                    press(about)
                    press(box_ok(app))
                    box_gone(app)
                    if i % 10 == 9:
                        print("about %d: %d kB" % (i + 1, rss_kb(pid)), file=sys.stderr, flush=True)
                results["about"] = (before, rss_kb(pid))
            if what in ("hangup", "both"):
                before = rss_kb(pid)
                for i in range(cycles):
                    if walk:
                        connect = find(app, pyatspi.ROLE_MENU_ITEM, "Connect")
                    press(connect)
                    deadline = time.time() + 20
                    while connect.name != "Disconnect" and time.time() < deadline:
                        time.sleep(0.02)
                    os.close(master)
                    os.close(slave)
                    press(box_ok(app))
                    box_gone(app)
                    master, slave = os.openpty()
                    os.remove(link)
                    os.symlink(os.ttyname(slave), link)
                    if i % 10 == 9:
                        print("hangup %d: %d kB" % (i + 1, rss_kb(pid)), file=sys.stderr, flush=True)
                results["hangup"] = (before, rss_kb(pid))
    finally:
        os.remove(link)
    return results


def main():
    args = sys.argv[1:]
    if args[:1] == ["--inner"]:
        results = drive(os.path.abspath(args[1]), int(args[2]), args[3], args[4] == "walk")
        for what, (before, after) in results.items():
            print("%-7s %d cycles: VmRSS %.1f -> %.1f MB" % (what, int(args[2]), before / 1024, after / 1024))
        return
    if not args:
        sys.exit(__doc__.strip().splitlines()[2])
    program, cycles, what, walk = args[0], "200", "both", "nowalk"
    for flag, value in zip(args[1::2], args[2::2]):
        if flag == "--cycles":
            cycles = value
        elif flag == "--what":
            what = value
        elif flag == "--walk":
            walk = "walk" if value == "yes" else "nowalk"
    printed = run_in_a_session_of_its_own(os.path.abspath(__file__), "--inner", program, cycles, what, walk)
    if printed is None:
        sys.exit("driven_memory.py: the session failed")
    sys.stdout.write(printed.decode())


if __name__ == "__main__":
    main()
