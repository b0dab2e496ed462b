#!/usr/bin/python3
"""What a screen reader finds in the running app, read from the
accessibility bus with pyatspi as Orca reads it.

    walk.py wake                 starts the accessibility registry
    walk.py screen TITLE         checks the screen titled TITLE (see check_screen)
    walk.py box TEXT             checks the message box on show (see check_box)
    walk.py dialog NAME          checks the dialog named NAME as a screen
    walk.py press NAME           presses the button named NAME, as a screen
                                 reader's "activate" does
    walk.py click NAME           clicks the control named NAME
    walk.py flip NAME            Space checks and unchecks the focused NAME
    walk.py toggle NAME INPUT    clicks the check button NAME, which shows or
                                 hides the input INPUT, and again

Keys go to the window with xdotool (the road gave it the keyboard). A fault
is printed on stderr and the exit status is 1.
"""

import re
import subprocess
import sys
import time

import pyatspi

# Roles of the objects a person acts on; each must be named and reached.
ACTING = {
    "push button", "toggle button", "check box", "radio button", "text",
    "password text", "entry", "list", "link", "spin button", "slider",
    "combo box",
}
# Roles that never stand alone as a stop of the Tab key.
CONTAINERS = {"frame", "page tab", "panel", "filler", "tool bar", "application", "unknown",
              "dialog", "alert", "scroll pane", "page tab list", "window"}
# An object's name as a programmer wrote it (txtPWD, btnSave, chkShowPWD ...).
IDENTIFIER = re.compile(r"^([a-z]{2,5}[A-Z0-9_][A-Za-z0-9_]*|[A-Za-z]+_[A-Za-z0-9_]+)$")
HIDDEN = ", hidden"
# What a control that cannot be used now adds to its announcement: Qt 6.4
# sends no disabled state, so the app says it in the description.
UNAVAILABLE = "unavailable"

faults = []


def fault(text):
    faults.append(text)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "tavrel":
            return a
    return None


def states(obj):
    try:
        return {pyatspi.stateToString(s) for s in obj.getState().getStates()}
    except Exception:
        return set()


def extents(obj):
    try:
        e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except Exception:
        return None


def role(obj):
    try:
        return obj.getRoleName()
    except Exception:
        return "?"


def children(obj):
    try:
        return [c for c in obj if c is not None]
    except Exception:
        return []


def spoken_name(obj):
    """The name a screen reader speaks for `obj`. Qt 6.4 sends an input that
    hides its text without a name; the app names the group around it, which
    Orca speaks as the focus enters it."""
    name = obj.name or ""
    if name == "" and role(obj) == "password text":
        parent = obj.parent
        if parent is not None and role(parent) in ("panel", "grouping"):
            return parent.name or ""
    return name


def disabled(obj):
    """Whether `obj` is announced as one that cannot be used now (for an
    input that hides its text, by the group around it)."""
    said = obj.description or ""
    if role(obj) == "password text" and obj.parent is not None:
        said += obj.parent.description or ""
    return "enabled" not in states(obj) or UNAVAILABLE in said


def describe(obj):
    return '%s "%s"' % (role(obj), spoken_name(obj))


def window(title, patience=15.0):
    """The frame titled `title`, once it shows and holds its screen."""
    end = time.time() + patience
    while time.time() < end:
        a = app()
        if a is not None:
            for frame in children(a):
                if role(frame) == "frame" and frame.name == title:
                    return frame
        time.sleep(0.1)
    a = app()
    names = [f.name for f in children(a)] if a else []
    sys.exit('walk: no window titled "%s" (the app shows %s)' % (title, names or "nothing"))


def shown(root):
    """Every object on show under `root` (the hidden ones and their
    children left out), in the tree's order."""
    found = []

    def visit(obj):
        for c in children(obj):
            st = states(c)
            if "visible" not in st or "showing" not in st:
                continue
            found.append(c)
            visit(c)

    visit(root)
    return found


def focused_leaf(root):
    """The object with the keyboard focus: the deepest focused object under
    `root` (the focus scopes around it say they are focused too; groups
    between them may not)."""
    best, best_depth = None, -1

    def visit(obj, depth):
        nonlocal best, best_depth
        for c in children(obj):
            st = states(c)
            if "showing" not in st:
                continue
            if "focused" in st and depth > best_depth:
                best, best_depth = c, depth
            visit(c, depth + 1)

    visit(root, 0)
    return best


def list_of(obj):
    """The list `obj` is a row of, if it is one."""
    p = obj.parent
    for _ in range(4):
        if p is None:
            return None
        if role(p) == "list":
            return p
        p = p.parent
    return None


def focused_stop(root):
    """The object the keyboard is on: a list's current row counts as its
    list, which holds the keyboard and names the row."""
    leaf = focused_leaf(root)
    if leaf is not None:
        owner = list_of(leaf)
        if owner is not None:
            return owner
    return leaf


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True)


def same(a, b):
    return a is not None and b is not None and a == b


def settle(root, before, patience=2.0):
    """The focused object once it has moved from `before` (or stayed put
    for `patience` seconds)."""
    end = time.time() + patience
    now = focused_stop(root)
    while time.time() < end:
        if now is not None and not same(now, before):
            # Another read, in case the focus is still passing by.
            time.sleep(0.05)
            again = focused_stop(root)
            if same(again, now):
                return now
            now = again
            continue
        time.sleep(0.05)
        now = focused_stop(root)
    return now


def beside_input(obj, inputs):
    """Whether `obj` is a button beside an input: on its row, at its right."""
    e = extents(obj)
    if e is None:
        return False
    for i in inputs:
        f = extents(i)
        if f is None:
            continue
        centre = e[1] + e[3] / 2
        if f[1] <= centre <= f[1] + f[3] and e[0] >= f[0] + f[2] - 2:
            return True
    return False


def before_on_screen(a, b):
    """Whether `a` comes before `b` reading the screen: top to bottom, then
    left to right within a row (objects whose heights overlap)."""
    ea, eb = extents(a), extents(b)
    if ea is None or eb is None:
        return True
    a_top, a_bottom = ea[1], ea[1] + ea[3]
    b_top, b_bottom = eb[1], eb[1] + eb[3]
    a_centre, b_centre = a_top + ea[3] / 2, b_top + eb[3] / 2
    same_row = b_top <= a_centre <= b_bottom or a_top <= b_centre <= a_bottom
    if same_row:
        return ea[0] <= eb[0]
    return a_centre < b_centre


def check_object(obj):
    """Role, name and state of one object a person acts on."""
    r, name, st = role(obj), spoken_name(obj), states(obj)
    where = describe(obj)
    if r not in ACTING:
        fault("%s: a role a screen reader cannot announce as a control" % where)
    if name.strip() == "":
        fault("%s at %s: no name" % (where, extents(obj)))
    elif IDENTIFIER.match(name):
        fault("%s: named by an identifier, not by words" % where)
    if r == "password text" and not name.endswith(HIDDEN):
        fault("%s: a hidden input whose name does not say so" % where)
    if r in ("text", "entry") and name.endswith(HIDDEN):
        fault("%s: says hidden, but shows its text" % where)
    if "enabled" in st and "sensitive" not in st:
        fault("%s: enabled but not sensitive" % where)


def tab_round(root, limit=80):
    """The objects the Tab key stops at, from the one focused now, once
    round (until the first comes back)."""
    first = settle(root, None)
    if first is not None and role(first) not in ACTING:
        # The focus rests on a group (its control cannot be used now): the
        # round starts where Tab goes from there.
        key("Tab")
        first = settle(root, first)
    if first is None:
        fault("nothing has the keyboard focus")
        return []
    stops = [first]
    for _ in range(limit):
        key("Tab")
        now = settle(root, stops[-1])
        if now is None:
            fault("Tab after %s leaves nothing focused" % describe(stops[-1]))
            break
        if same(now, first):
            # Round (a box with one button keeps it).
            return stops
        if same(now, stops[-1]):
            fault("Tab does not move on from %s" % describe(now))
            break
        if any(same(now, s) for s in stops):
            fault("Tab comes back to %s without passing %s again" % (describe(now), describe(first)))
            return stops
        stops.append(now)
    fault("Tab goes round more than %d times without coming back" % limit)
    return stops


def check_order(stops):
    """The round read from its first object on screen must follow the screen."""
    if not stops:
        return
    top = 0
    for i, s in enumerate(stops):
        if not before_on_screen(stops[top], s):
            top = i
    ordered = stops[top:] + stops[:top]
    for a, b in zip(ordered, ordered[1:]):
        if not before_on_screen(a, b):
            fault("Tab goes from %s at %s to %s at %s, against the screen's order"
                  % (describe(a), extents(a), describe(b), extents(b)))


def check_screen(title, showing=None):
    """Every object on show that a person acts on has a role, a name of
    words and its state; exactly one has the focus; Tab reaches each of them
    (the buttons beside inputs may be left to their shortcuts), in the
    screen's order, and only them; one that is disabled says so and is
    passed over."""
    frame = window(title)
    if showing:
        # The screen of that title that shows this object (an editor has its
        # list's title).
        find(showing, ACTING | {"list item", "label"})
    time.sleep(0.3)
    check_controls(frame, '"%s"' % title)


def check_dialog(name):
    """A dialog on show (not a message box) is checked as a screen is, the
    Tab key kept inside it."""
    box = find(name, {"dialog"})
    time.sleep(0.3)
    check_controls(box, 'the dialog "%s"' % name)


def check_controls(frame, what):
    objects = shown(frame)
    acting = [o for o in objects if role(o) in ACTING]
    rows = [o for o in objects if list_of(o) is not None]
    for item in rows:
        if role(item) == "list item" and not (item.name or "").strip():
            fault("%s in %s: a row without a name" % (describe(item), describe(list_of(item))))
    acting = [o for o in acting if list_of(o) is None]
    for o in acting:
        check_object(o)
    inputs = [o for o in acting if role(o) in ("text", "password text", "entry")]
    side = [o for o in acting if role(o) in ("push button", "check box", "toggle button")
            and beside_input(o, inputs)]

    focused = [o for o in objects if "focused" in states(o) and role(o) not in CONTAINERS
               and list_of(o) is None]
    if len(focused) > 1:
        fault("more than one object says it has the focus: %s"
              % ", ".join(describe(o) for o in focused))

    stops = tab_round(frame)
    for s in stops:
        if role(s) not in ACTING:
            fault("Tab stops at %s, which is not a control" % describe(s))
        elif not any(same(s, o) for o in acting):
            fault("Tab stops at %s, which is not on show" % describe(s))
        if disabled(s):
            fault("Tab stops at %s, which is announced as unavailable" % describe(s))
    for o in acting:
        reached = any(same(o, s) for s in stops)
        if reached or any(same(o, s) for s in side):
            continue
        if not disabled(o):
            fault("Tab never reaches %s, which is not announced as unavailable" % describe(o))
    check_order(stops)
    report = ["%s%s" % (describe(s), " (beside an input)" if any(same(s, o) for o in side) else "")
              for s in stops]
    print('walk: %s: %d controls on show, Tab stops at %d: %s'
          % (what, len(acting), len(stops), "; ".join(report)))
    for o in acting:
        if disabled(o):
            print("walk:   unavailable: %s" % describe(o))


def check_box(text):
    """The message box on show is announced as an alert or a dialog that
    carries its text, its buttons are named, one of them has the focus, and
    Tab stays among them."""
    end = time.time() + 15
    box = None
    while time.time() < end and box is None:
        a = app()
        for frame in children(a) if a else []:
            for o in shown(frame):
                if role(o) in ("dialog", "alert") and (text in (o.name or "")
                                                       or text in (o.description or "")):
                    box = o
                    break
        if box is None:
            time.sleep(0.1)
    if box is None:
        dump(app())
        sys.exit('walk: no alert or dialog that says "%s" (the tree is above)' % text)
    announced = box
    # The alert that says the text may lie inside the dialog that holds the
    # buttons.
    if role(box) == "alert" and box.parent is not None and role(box.parent) == "dialog":
        box = box.parent
    buttons = [o for o in shown(box) if role(o) in ACTING]
    if not buttons:
        fault("the box has no buttons")
    for b in buttons:
        check_object(b)
    time.sleep(0.3)
    stops = tab_round(box, limit=len(buttons) + 2)
    for s in stops:
        if not any(same(s, b) for b in buttons):
            fault("Tab leaves the box for %s" % describe(s))
    for b in buttons:
        if not any(same(b, s) for s in stops):
            fault("Tab never reaches %s in the box" % describe(b))
    check_order(stops)
    print('walk: the box (%s "%s", %s) announces "%s"; buttons: %s; Tab stops at %s'
          % (role(box), box.name, role(announced), text, ", ".join('"%s"' % b.name for b in buttons),
             ", ".join('"%s"' % s.name for s in stops)))


def find(name, roles, spoken=False):
    end = time.time() + 10
    while time.time() < end:
        a = app()
        for frame in children(a) if a else []:
            for o in shown(frame):
                if (spoken_name(o) if spoken else o.name) == name and role(o) in roles:
                    return o
        time.sleep(0.1)
    sys.exit('walk: no %s named "%s" on show' % ("/".join(sorted(roles)), name))


def act(obj):
    """Presses `obj` through its own action, as a screen reader does."""
    try:
        action = obj.queryAction()
    except NotImplementedError:
        sys.exit("walk: %s offers no actions" % describe(obj))
    names = [action.getName(i) for i in range(action.nActions)]
    for want in ("Press", "Toggle"):
        if want in names:
            action.doAction(names.index(want))
            return
    sys.exit("walk: %s offers no press action, only %s" % (describe(obj), names))


def flip(name):
    """Space flips the check button NAME, which has the focus, and it says
    so; Space again puts it back."""
    button = find(name, {"check box", "toggle button", "radio button"})
    if "focused" not in states(button):
        fault("%s does not have the focus" % describe(button))
        return
    was = "checked" in states(button)
    for want in (not was, was):
        key("space")
        end = time.time() + 5
        while time.time() < end and ("checked" in states(button)) != want:
            time.sleep(0.05)
        if ("checked" in states(button)) != want:
            fault("after Space %s is %s" % (describe(button), "checked" if not want else "not checked"))
    print('walk: Space checks and unchecks "%s" (it was %s)' % (name, "checked" if was else "not checked"))


def click(obj):
    """A click in the middle of `obj`; the pointer then leaves the window."""
    x, y, w, h = extents(obj)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1",
                    "mousemove", "0", "0"], check=True)


def press(name):
    act(find(name, {"push button", "link", "toggle button", "check box"}))


def toggle(name, input_name):
    """The show button says whether it is checked, and the input it shows
    says whether it is hidden, both ways: once clicked, once through the
    button's own action, as a screen reader presses it."""
    button = find(name, {"check box", "toggle button"})
    field = find(input_name + HIDDEN, {"password text"}, spoken=True)
    if "checked" in states(button):
        fault("%s is checked while its input is hidden" % describe(button))
    for how, want_checked in ((click, True), (click, False), (act, True), (act, False)):
        how(button)
        want = input_name if want_checked else input_name + HIDDEN
        end = time.time() + 5
        while time.time() < end:
            if ("checked" in states(button)) == want_checked and spoken_name(field) == want:
                break
            time.sleep(0.05)
        else:
            fault('after %s is %s: checked is %s, the input is %s, not checked %s and "%s"'
                  % (describe(button), "clicked" if how is click else "pressed by its action",
                     "checked" in states(button), describe(field), want_checked, want))
        if want_checked and role(field) != "text":
            fault("%s shows its text but is announced as %s" % (name, role(field)))
    print('walk: "%s" shows and hides "%s", clicked and by its action' % (name, input_name))


def dump(root, depth=0):
    for c in children(root):
        st = states(c)
        print("%s%s \"%s\" [%s] %s %s" % ("  " * depth, role(c), c.name, c.description or "",
                                        extents(c), ",".join(sorted(st & {"focused", "checked", "enabled", "showing", "visible"}))))
        dump(c, depth + 1)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    verb = argv[1]
    if verb == "wake":
        pyatspi.Registry.getDesktop(0).childCount
        return 0
    if verb == "screen":
        check_screen(argv[2], argv[3] if len(argv) > 3 else None)
    elif verb == "dialog":
        check_dialog(argv[2])
    elif verb == "flip":
        flip(argv[2])
    elif verb == "click":
        click(find(argv[2], ACTING))
    elif verb == "box":
        check_box(argv[2])
    elif verb == "dump":
        dump(app())
    elif verb == "press":
        press(argv[2])
    elif verb == "toggle":
        toggle(argv[2], argv[3])
    else:
        sys.exit("walk: unknown verb %s" % verb)
    for f in faults:
        print("walk: FAULT: %s" % f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
