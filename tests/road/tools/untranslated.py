#!/usr/bin/python3
"""Reads what a screen reader hears of the running app's window (AT-SPI):
the name of every object on show, and says which of them are not in the
app's language. A name passes when it is a translation of the catalogue
(its %1, %2, ... standing for texts that pass in turn), a text the road allows (the
vault's own data: the categories' names, what the road typed), a number,
path or address, or such parts joined by ", " or ": " (a row: "Bank
Accounts, Your bank accounts"; a caption and its text). Prints each name that fails, one a line, and ends with status
1 when there is one, 2 when the app is not found or showed nothing.

With EXPECT_TEXT set, one of the names must also read exactly that (or
contain it, for an alert whose name is its title and text), or the end is
status 3.

Usage: untranslated.py APP CATALOGUE.ts [ALLOWED_FILE]"""
import os
import re
import sys
import xml.etree.ElementTree as ET

import pyatspi


GERMAN_MONTHS = "Jan.|Feb.|März|Apr.|Mai|Juni|Juli|Aug.|Sept.|Okt.|Nov.|Dez."
GERMAN_DATE = re.compile(
    r"^\d{1,2} (%s) \d{4}(, \d\d:\d\d)?$" % GERMAN_MONTHS.replace(".", "\\.")
)


def catalogue_patterns(path):
    patterns = []
    for message in ET.parse(path).getroot().iter("message"):
        translation = message.find("translation")
        forms = [f.text or "" for f in translation.findall("numerusform")] or [
            translation.text or ""
        ]
        for form in forms:
            for line in form.split("\n"):
                if not line.strip():
                    continue
                parts = re.split(r"%(?:\d+|n)", line)
                # A translation of placeholders alone would pass any text.
                if not re.search(r"[A-Za-zÄÖÜäöüß]{2,}", "".join(parts)):
                    continue
                patterns.append(re.compile("^" + "(.+?)".join(map(re.escape, parts)) + "$"))
    return patterns


def names(node, out, depth=0):
    if node is None or depth > 40:
        return
    try:
        # The application itself goes by the program's name.
        if node.getRole() != pyatspi.ROLE_APPLICATION and node.name:
            if node.getState().contains(pyatspi.STATE_SHOWING):
                out.append(node.name)
    except Exception:
        pass
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        names(child, out, depth + 1)


def passes_whole(text, patterns, allowed):
    text = text.strip()
    if not text or text in allowed:
        return True
    # Numbers, dates and codes, paths and addresses: nothing to translate.
    if not re.search(r"[A-Za-zÄÖÜäöüß]{2,}", text):
        return True
    if " " not in text and re.search(r"[/.]", text):
        return True
    # A date on show, its month in German ("16 Jan. 2027, 09:30").
    if GERMAN_DATE.match(text):
        return True
    # A translation whose placeholders hold texts that pass in turn (a
    # German word, data, a number): "Stärke: Stark (87 Bit)", never
    # "Stärke: Strong (87 Bit)".
    for pattern in patterns:
        match = pattern.match(text)
        if match and all(passes(arg, patterns, allowed) for arg in match.groups()):
            return True
    return False


def passes(text, patterns, allowed):
    """Whole, or as parts joined by ", " or ": " (a caption and its text;
    a part may hold the separator itself; " · " between two lines)."""
    if passes_whole(text, patterns, allowed):
        return True
    for separator in (", ", ": ", " · "):
        parts = text.split(separator)
        for k in range(1, len(parts)):
            if passes_whole(separator.join(parts[:k]), patterns, allowed) and passes(
                separator.join(parts[k:]), patterns, allowed
            ):
                return True
    return False


def main(app_name, catalogue, allowed_file=None):
    patterns = catalogue_patterns(catalogue)
    allowed = set()
    if allowed_file:
        with open(allowed_file, encoding="utf-8") as f:
            allowed = {line.rstrip("\n") for line in f if line.strip()}
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == app_name:
            found = []
            names(app, found)
            if not found:
                sys.exit(2)
            failed = [n for n in found if not passes(n, patterns, allowed)]
            for n in failed:
                print(n)
            if failed:
                sys.exit(1)
            expected = os.environ.get("EXPECT_TEXT", "")
            if expected and not any(expected in n for n in found):
                print("(not on show: %s)" % expected)
                sys.exit(3)
            sys.exit(0)
    sys.exit(2)


if __name__ == "__main__":
    main(*sys.argv[1:])
