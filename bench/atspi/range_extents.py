#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long a screen reader waits for the extents of a whole received text.

range_extents.py CORVANE [--mb N] [--runs K]

Runs the real program on a desktop of its own (an X server, a window manager
and the accessibility bus, as tests/orca/session.py starts them, without a
screen reader), connects, sends N MB (default 100) of printable bytes as a
device would, and times GetRangeExtents(0, all) over the accessibility bus,
as a client outside the program sees it: K times (default 5) with the caret
at the start and K times at the end. Prints the medians as a table and as
figure lines (as the other harnesses do); exits 1 when one is over the
target (no answer within 5 minutes counts as never).
"""

import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "orca"))
from session import Session, response_line, run_in_a_session_of_its_own  # noqa: E402

TARGET_MS = 20.0


def measure(program, mb, runs):
    import pyatspi
    from gi.repository import Atspi
    Atspi.set_timeout(300000, 300000)  # a patient client: the time it takes, up to 5 min, not its default 25 s
    with Session(program, screen_reader=False) as s:
        text = s.accessible(response_line).queryText()
        s.keys("alt+c")
        size = int(mb * 1024 * 1024)
        piece = bytes(random.Random(1).randrange(0x20, 0x7F) for _ in range(1 << 20))
        for sent in range(0, size, len(piece)):
            s.send(piece[:size - sent])
        deadline = time.time() + 600
        while text.characterCount < size and time.time() < deadline:
            time.sleep(0.2)
        count = text.characterCount
        figures = {}
        for caret in (0, count):
            took = []
            try:
                text.setCaretOffset(caret)
                time.sleep(0.5)
                for _ in range(runs):
                    started = time.perf_counter()
                    text.getRangeExtents(0, count, pyatspi.DESKTOP_COORDS)
                    took.append((time.perf_counter() - started) * 1000)
            except Exception:  # no answer within 5 min: never
                took += [float("inf")] * (runs - len(took))
            figures["caret at the %s" % ("start" if caret == 0 else "end")] = took
        return count, figures


def main():
    args = sys.argv[1:]
    if args[:1] == ["--inner"]:
        count, figures = measure(os.path.abspath(args[1]), float(args[2]), int(args[3]))
        print("GetRangeExtents(0, %d) over the accessibility bus, ms, %s" % (count, os.path.basename(args[1])))
        print("%-20s  %-8s  runs" % ("", "median"))
        figures_lines, missed = [], False
        for what, took in figures.items():
            median = statistics.median(took)
            met = median <= TARGET_MS
            missed |= not met
            print("%-20s  %-8.3g  %s" % (what, median, " ".join("%.3g" % t for t in took)))
            figures_lines.append("figure\tGetRangeExtents, %s\t%.6g\tms\t<= %g\t%s"
                                 % (what, median, TARGET_MS, "ok" if met else "MISSED"))
        print("\n" + "\n".join(figures_lines))
        print("missed" if missed else "met")
        return
    if not args:
        sys.exit(__doc__.strip().splitlines()[2])
    program, mb, runs = args[0], "100", "5"
    for flag, value in zip(args[1::2], args[2::2]):
        if flag == "--mb":
            mb = value
        elif flag == "--runs":
            runs = value
        else:
            sys.exit("range_extents.py: unknown argument %s" % flag)
    printed = run_in_a_session_of_its_own(os.path.abspath(__file__), "--inner", program, mb, runs)
    if printed is None:
        sys.exit("range_extents.py: the session failed")
    *table, verdict = printed.decode().splitlines()
    print("\n".join(table))
    sys.exit(0 if verdict == "met" else 1)


if __name__ == "__main__":
    main()
