#!/usr/bin/python3
"""Fails when a catalogue is not complete for the sources as they are now:
lupdate reads the sources into a copy of the catalogue (the one in the
repository is left alone), as the target update_translations does (the
same project: sources and include paths), and then every message must be
translated (no unfinished, vanished or empty entry, every plural form
filled) and carry the same placeholders (%1, %2, ..., %n) as its English.

Usage: check_catalogue.py CMAKE GENERATE_SCRIPT PROJECT.cmake LUPDATE CATALOGUE.ts"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path


def placeholders(text):
    return sorted(set(re.findall(r"%(?:\d+|n)", text or "")))


def problems(path):
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            where = "%s: %r" % (name, source)
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            if kind:
                found.append("%s is %s" % (where, kind))
                continue
            forms = [f.text or "" for f in translation.findall("numerusform")]
            if message.get("numerus") == "yes":
                if not forms or not all(f.strip() for f in forms):
                    found.append("%s lacks a plural form" % where)
                texts = forms
            else:
                texts = [translation.text or ""]
                if not texts[0].strip():
                    found.append("%s is empty" % where)
            for text in texts:
                want = [p for p in placeholders(source) if p != "%n"]
                have = [p for p in placeholders(text) if p != "%n"]
                if want != have:
                    found.append("%s: %r has %s, not %s" % (where, text, have, want))
    return found


def main(cmake, generate, project, lupdate, catalogue):
    with tempfile.TemporaryDirectory() as work:
        copy = Path(work) / Path(catalogue).name
        shutil.copyfile(catalogue, copy)
        json = Path(work) / "project.json"
        subprocess.run(
            [cmake, "-DIN_FILE=" + project, "-DOUT_FILE=%s" % json, "-P", generate], check=True
        )
        run = subprocess.run(
            [lupdate, "-project", str(json), "-locations", "none", "-silent", "-ts", str(copy)],
            capture_output=True,
            text=True,
        )
        if run.returncode != 0:
            sys.exit("lupdate failed: " + run.stderr)
        found = problems(copy)
    for line in found:
        print(line)
    if found:
        print("%d message(s) of %s are not done; run the target update_translations and "
              "translate them" % (len(found), catalogue))
        sys.exit(1)
    print("every message of %s is translated" % catalogue)


if __name__ == "__main__":
    main(*sys.argv[1:])
