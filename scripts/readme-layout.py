#!/usr/bin/env python3
"""Writes the folder list of docs/LAYOUT.md from LAYERS.

Usage: readme-layout.py [--check]

The list lies between the lines "<!-- LAYERS begin -->" and "<!-- LAYERS end -->": one entry
"- `Folder` — text" per folder of LAYERS, in its order (lowest layer first). Each folder keeps the
text docs/LAYOUT.md gives it; a folder new to LAYERS gets an entry without text, and a folder LAYERS
no longer lists loses its entry. With --check nothing is written, and the command fails when the
list differs from what it would write or an entry has no text.
"""
import os
import re
import sys
import textwrap

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The page the README links for the folders.
PAGE = "docs/LAYOUT.md"
BEGIN = "<!-- LAYERS begin -->"
END = "<!-- LAYERS end -->"
ENTRY = re.compile(r"^- `([^`]+)/?`(?: — (.*))?$")
WIDTH = 100


def read_layers(root):
    folders = []
    with open(os.path.join(root, "LAYERS"), encoding="utf-8") as f:
        for line in f:
            folder = line.split("#", 1)[0].strip().rstrip("/")
            if folder:
                folders.append(folder)
    return folders


def split_readme(text):
    """The text before the list, the list's lines and the text after it."""
    if text.count(BEGIN) != 1 or text.count(END) != 1 or text.index(BEGIN) > text.index(END):
        raise ValueError(f"{PAGE} must hold the lines {BEGIN} and {END} once each, in that order")
    head, rest = text.split(BEGIN + "\n", 1)
    body, tail = rest.split(END, 1)
    return head, body.splitlines(), tail


def descriptions(lines):
    """Folder -> its text, from the list's entries (an entry's text may run over indented lines)."""
    found = {}
    current = None
    for line in lines:
        match = ENTRY.match(line)
        if match:
            current = match.group(1).rstrip("/")
            found[current] = (match.group(2) or "").strip()
        elif current is not None and line.startswith("  "):
            found[current] = (found[current] + " " + line.strip()).strip()
    return found


def entry(folder, text):
    first = f"- `{folder}`" + (f" — {text}" if text else "")
    return textwrap.wrap(first, WIDTH, subsequent_indent="  ", break_on_hyphens=False, break_long_words=False)


def render(folders, known):
    lines = []
    for folder in folders:
        lines.extend(entry(folder, known.get(folder, "")))
    return lines


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] not in ([], ["--check"]):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    path = os.path.join(ROOT, PAGE)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        head, body, tail = split_readme(text)
    except ValueError as error:
        print(error)
        return 1
    folders = read_layers(ROOT)
    known = descriptions(body)
    lines = render(folders, known)
    written = head + BEGIN + "\n" + "".join(line + "\n" for line in lines) + END + tail
    missing = [folder for folder in folders if not known.get(folder)]
    if check:
        problems = [f"{PAGE}: `{folder}` has no text" for folder in missing]
        if written != text:
            problems.append(f"{PAGE}: the folder list does not follow LAYERS; run scripts/readme-layout.py")
        for problem in problems:
            print(problem)
        return 1 if problems else 0
    if written != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(written)
    for folder in missing:
        print(f"{PAGE}: `{folder}` has no text yet; write one")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
