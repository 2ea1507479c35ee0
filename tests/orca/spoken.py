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

Each program runs in a session of its own (session.py), spoken.py run again
inside it.
"""

import json
import os
import re
import shutil
import sys
import time

from session import Session, response_line, run_in_a_session_of_its_own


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


def session(program, rows):
    """Plays the rows on program in a session of its own: row -> (ok, what was said, the utterances)."""
    printed = run_in_a_session_of_its_own(os.path.abspath(__file__), "--inner", program, *rows)
    if printed is None:
        sys.exit("spoken.py: the session of %s failed (its error and its clients' logs are above)" % program)
    return {row: tuple(result) for row, result in json.loads(printed).items()}


def inner(program, rows):
    results = {}
    with Session(program) as s:
        for row in ROWS:
            if row.__name__ in rows:
                results[row.__name__] = row(s)
                if not results[row.__name__][0]:
                    print("FAIL %s: %s" % (row.__name__, results[row.__name__][1]), file=sys.stderr)
                    s.failed = True
    print(json.dumps(results))


NEEDED = ["Xvfb", "openbox", "orca", "speech-dispatcher", "xdotool", "dbus-run-session", "unshare"]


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

def tab_into_the_empty_response_line(s):
    # Tab until the response line says it has the focus, then back to the
    # output line. (The control's Send comes after it, and the first time
    # its line edit gets the focus it is silent: it tells its selection
    # before its focus, and a screen reader takes the focus from that.)
    heard, tabs, line = [], 0, None
    while tabs < 4 and not line:
        heard += s.hear(lambda: s.keys("Tab"))
        tabs += 1
        said_from = [i for i, l in enumerate(heard) if re.match(r"Response", l)]
        line = heard[said_from[0]:] if said_from else None
    s.keys(*["shift+Tab"] * tabs)
    s.settle()
    return bool(line) and not anywhere(line[1:], r"\w"), said(heard), heard


def tab_through_the_window(s):
    # Send is off until a port is open: the empty response line comes next,
    # and says which control it is.
    heard = s.hear(lambda: s.keys("Tab", "Tab", "Tab", "Tab"))
    ok = spoken_in_order(heard, r"^Response", r"Clear Output", r"Clear Response", r"^Output")
    return ok, said(heard), heard


def connect_then_type(s):
    # A key cuts short what is being said: x is typed once the focus was told.
    heard = s.hear(lambda: s.keys("alt+c"), until=r"Output")
    heard += s.hear(lambda: s.typed("x"), until=r"^x$")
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


def focus_line_text(heard, label):
    """What was said of a line from its label on, when that was said first; None when it was not."""
    spoken = [l for l in heard if l.strip() not in ("tab", "left shift")]
    return spoken if spoken and re.match(label, spoken[0]) else None


def tab_into_the_response_line_holding_text(s):
    s.keys("shift+Tab")  # Send
    s.settle()
    heard = s.hear(lambda: s.keys("Tab"))
    line = focus_line_text(heard, r"Response")
    return bool(line) and anywhere(line[1:] or line[:1], r"hello there"), said(heard), heard


def choose_speed(s, downs, caption, status, focused):
    """Settings > Speed > the item `downs` below the first: the row's result when the status
    was said once after the menu and where am I then finds the control `focused` again."""
    heard = s.hear(lambda: s.keys("alt+s", "Down", "Right", *["Down"] * downs, "Return"), quiet=1.5)
    chosen = [i for i, l in enumerate(heard) if caption in l]
    after_menu = heard[chosen[-1] + 1:] if chosen else []
    confirmations = sum(1 for l in after_menu if status in l)
    where = s.hear(lambda: s.keys("KP_Enter"))
    ok = confirmations == 1 and anywhere(where, focused)
    return ok, said(after_menu) + " / where am I: " + said(where), heard + where


def a_speed_chosen_in_the_response_line_is_confirmed(s):
    return choose_speed(s, 7, "19,200", "19200,N,8,1", "Response")


def a_stream_after_an_arrow_key(s):
    s.keys("Left")
    s.settle()

    def stream():
        for i in range(100):  # 10 s, a line each 100 ms
            s.send(b"reading %05d\r\n" % i)
            time.sleep(0.1)

    heard = s.hear(stream, quiet=1.5)
    blanks = sum(1 for l in heard if l.strip() == "blank")
    # What the device sent, without the role a screen reader names a
    # notification by.
    spoken = sum(len(re.sub(r"^notification( |$)", "", l)) for l in heard)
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


def united(rects):
    """Rectangles (x, y, width, height) as one, as Qt unites them: the empty ones count for nothing."""
    rects = [r for r in rects if r[2] > 0 and r[3] > 0]
    if not rects:
        return (0, 0, 0, 0)
    left, top = min(r[0] for r in rects), min(r[1] for r in rects)
    right, bottom = max(r[0] + r[2] for r in rects), max(r[1] + r[3] for r in rects)
    return (left, top, right - left, bottom - top)


def extents_not_as_one_by_one(text, count, caret):
    """What a range's extents got wrong against those of its characters, asked one by one."""
    import pyatspi
    near = range(max(caret - 400, 0), min(caret + 400, count))
    wrong = []
    for coords in (pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS):
        each = {i: tuple(text.getCharacterExtents(i, coords)) for i in near}
        if (near[0] > 0 and each[near[0]][2] > 0) or (near[-1] < count - 1 and each[near[-1]][2] > 0):
            wrong.append("the view is wider than 800 characters")
        for start, end in ((0, count), (0, -1), (caret - 5, caret + 5), (max(caret - 300, 0), caret)):
            expected = united(each.get(i, (0, 0, 0, 0)) for i in range(start, (count if end == -1 else end) + 1)
                              if i in each)
            answer = tuple(text.getRangeExtents(start, end, coords))
            if answer != expected or answer[2] == 0:
                wrong.append("%d..%d in %d: %s, not %s" % (start, end, coords, answer, expected))
    for (start, end), expected in (((caret + 1000, caret + 2000), (0, 0, 0, 0)), ((10, 5), (-1, -1, 0, 0))):
        answer = tuple(text.getRangeExtents(start, end, pyatspi.DESKTOP_COORDS))
        if answer != expected:
            wrong.append("%d..%d: %s, not %s" % (start, end, answer, expected))
    return wrong


def a_range_has_the_extents_of_its_characters(s):
    # What a screen reader asks of the 1.8 M characters: a range's extents
    # must be those of its characters in view, asked one by one, in screen and
    # in window coordinates. The view holds the caret and far fewer than
    # 400 characters.
    import pyatspi
    try:
        text = s.accessible(response_line).queryText()
    except RuntimeError as error:
        return False, str(error), []
    # Each receive puts the caret at the end: the text must be all there.
    count, deadline = -1, time.time() + 60
    while count != text.characterCount and time.time() < deadline:
        count = text.characterCount
        time.sleep(1)
    # Orca may still move the caret where its say all stopped: a check
    # during which the caret moved is made again.
    caret, wrong = 1000000, ["the caret never stayed at 1000000"]
    for _ in range(3):
        text.setCaretOffset(caret)
        s.settle()
        checked = extents_not_as_one_by_one(text, count, caret)
        if text.caretOffset == caret:
            wrong = checked
            break
    started = time.perf_counter()
    text.getRangeExtents(0, count, pyatspi.DESKTOP_COORDS)
    took = (time.perf_counter() - started) * 1000
    return not wrong, "%s; the whole range of %d in %.1f ms" % ("; ".join(wrong) or "as one by one", count, took), []


def tab_into_a_long_response_line(s):
    # 1.8 M characters, the caret at 1,000,000: the label and role, then the
    # line at the caret, not the piece of 64 K characters that holds it.
    s.keys("shift+Tab")
    s.settle()
    heard = s.hear(lambda: s.keys("Tab"))
    line = focus_line_text(heard, r"Response")
    ok = bool(line) and anywhere(line, r"word\d{7}") and sum(len(l) for l in line) <= 300
    return ok, said([l[:100] + ("..." if len(l) > 100 else "") for l in heard]), heard


def the_port_items_name_their_devices(s):
    s.keys("shift+Tab", "shift+Tab")  # back to the output line
    s.settle()
    heard = s.hear(lambda: s.keys("alt+s", "Right"))
    s.keys("Escape", "Escape", "Escape")
    s.settle()
    return any(s.device_path in l for l in heard), said(heard), heard


def a_speed_chosen_is_confirmed(s):
    # The item after 9,600.
    return choose_speed(s, 6, "14,400", "14400,N,8,1", "Output")


def message_boxes_are_read(s):
    heard = s.hear(lambda: s.keys("alt+h", "Down", "Return"), quiet=1.5)
    s.keys("Return")
    s.settle()
    return any("Corvane Program Version 0.91" in l for l in heard), said(heard), heard


# The rows the control can play (it has the two labelled lines, and no
# menus, device or status), each with what it says that Corvane must say too.
COMPARED = {
    "tab_into_the_empty_response_line": [r"^Response", r"read only"],
    "where_am_i_in_the_output_line": [r"^Output", r"ab cd"],
    "shift_tab_into_the_output_line": [r"^Output", r"ab cd", r"selected"],
}

ROWS = [tab_into_the_empty_response_line, tab_through_the_window, connect_then_type, where_am_i_in_the_output_line, shift_tab_into_the_output_line,
        bytes_arrive_in_the_response_line, tab_into_the_response_line_holding_text,
        a_speed_chosen_in_the_response_line_is_confirmed,
        a_stream_after_an_arrow_key, say_all_over_a_long_text,
        a_range_has_the_extents_of_its_characters, tab_into_a_long_response_line,
        the_port_items_name_their_devices, a_speed_chosen_is_confirmed, message_boxes_are_read]

if __name__ == "__main__":
    main()
