#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What Orca says when Tab puts the focus on each control: the table of the README.

on_focus.py CORVANE CONTROL

Plays, in sessions of their own (session.py), Tab through Corvane's window
with the lines empty and then holding text (the output line "ab cd", the
response line "hello there" from the device, then 1.8 M characters), and
through the control (tests/orca/control.cpp, stock Qt widgets) with its lines
empty and holding the same texts. Prints one line per control and state:
what was said after the Tab key, the utterances joined by " | ". Checks
nothing: spoken.py holds the program to what it must say.
"""

import json
import os
import sys

from session import Session, run_in_a_session_of_its_own


def tab(s, times=1):
    """What was said after each of `times` Tabs, without the key's own echo."""
    return [[l for l in s.hear(lambda: s.keys("Tab")) if l.strip() != "tab"] for _ in range(times)]


def corvane(s):
    seen = []
    # Send is off until a port is open: Response, Clear Output, Clear Response, Output.
    for control, heard in zip(["Response", "Clear Output", "Clear Response", "Output"], tab(s, 4)):
        seen.append((control, "empty", heard))
    s.keys("alt+c")
    s.settle()
    s.typed("ab cd")
    s.send(b"hello there")
    s.settle()
    for control, heard in zip(["Send", "Response", "Clear Output", "Clear Response", "Output"], tab(s, 5)):
        seen.append((control, "holding text", heard))
    s.send(b"".join(b"word%07d " % i for i in range(150000)))
    s.settle(1.5, 30)
    s.keys("Tab")  # Send
    s.settle()
    seen.append(("Response", "holding 1.8 M characters", tab(s)[0]))
    return seen


def control(s, state):
    # Response, Send, Output, then Response again: the first focus of the
    # read-only line edit comes with its selection first.
    heard = tab(s, 4)
    return [("Response", state + " (first Tab)", heard[0]), ("Send", state, heard[1]), ("Output", state, heard[2]),
            ("Response", state + " (again)", heard[3])]


def inner(which, program, text):
    with Session(program, args=[text] if text else []) as s:
        if which == "corvane":
            return corvane(s)
        if text:
            s.typed("ab cd")
            s.settle()
        return control(s, "holding text" if text else "empty")


def main():
    args = sys.argv[1:]
    if args[:1] == ["--inner"]:
        print(json.dumps(inner(args[1], args[2], args[3] if len(args) > 3 else "")))
        return
    if len(args) != 2:
        sys.exit(__doc__.strip().splitlines()[2])
    runs = [("corvane", args[0]), ("control", args[1]), ("control", args[1], "hello there")]
    for run in runs:
        printed = run_in_a_session_of_its_own(os.path.abspath(__file__), "--inner", run[0],
                                              os.path.abspath(run[1]), *run[2:])
        if printed is None:
            sys.exit("on_focus.py: the session of %s failed" % run[1])
        for name, state, heard in json.loads(printed):
            said = " | ".join(l[:90] + ("..." if len(l) > 90 else "") for l in heard) or "(nothing)"
            print("%-8s %-15s %-26s %s" % (run[0], name, state, said), flush=True)


if __name__ == "__main__":
    main()
