#!/usr/bin/python3
"""Prints the accessible names of the rows of one list of the running app,
as a screen reader reads them (AT-SPI): the list is named by its accessible
name (a list control's caption, "Coming up"). One name a line; nothing when
the list is not on show. Ends with status 1 when the app is not found."""
import sys

import pyatspi


def find(node, test, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if test(node):
            return node
        for i in range(node.childCount):
            hit = find(node.getChildAtIndex(i), test, depth + 1)
            if hit is not None:
                return hit
    except Exception:
        return None
    return None


def main(app_name, list_name):
    desktop = pyatspi.Registry.getDesktop(0)
    app = None
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        if candidate is not None and candidate.name == app_name:
            app = candidate
    if app is None:
        sys.exit(1)
    lst = find(app, lambda n: n.getRole() == pyatspi.ROLE_LIST and n.name == list_name)
    if lst is None:
        return
    for i in range(lst.childCount):
        row = lst.getChildAtIndex(i)
        if row is not None and row.getRole() == pyatspi.ROLE_LIST_ITEM:
            print(row.name)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
