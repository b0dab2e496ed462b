#!/usr/bin/python3
"""Prints the accessible names of the texts on show in the running app's
window, as a screen reader reads them (AT-SPI), one a line. Ends with
status 1 when the app is not found."""
import sys

import pyatspi

TEXT_ROLES = (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        if node.getRole() in TEXT_ROLES and node.getState().contains(pyatspi.STATE_SHOWING):
            print(node.name)
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)
    except Exception:
        return


def main(app_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        if candidate is not None and candidate.name == app_name:
            walk(candidate)
            return
    sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1])
