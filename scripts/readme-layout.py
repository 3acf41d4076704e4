#!/usr/bin/env python3
"""Writes the band map of docs/LAYOUT.md from LAYERS.

Usage: readme-layout.py [--check]

The map lies between the lines "<!-- LAYERS begin -->" and "<!-- LAYERS end -->": per band of
LAYERS, lowest first, a heading, the band's text as a paragraph and one entry "- `Folder` — text"
per folder of the band; then the folders outside the bands the same way, and the seams with their
reasons. Each folder keeps the text docs/LAYOUT.md gives it; a folder new to LAYERS gets an entry
without text, and a folder LAYERS no longer lists loses its entry. With --check nothing is written,
and the command fails when the map differs from what it would write or an entry has no text.

It also keeps one line in the README.md of each folder whose name the design fixes (the design's
layout folders, every module and every module's Public/): "Band in `LAYERS`: N, name." for a
folder LAYERS lists, or "Bands in `LAYERS`: ..." with the bands of the listed folders below it
for a parent folder. A README without the line gets it at its end; a folder without a README gets
one.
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
# The folders the design's layout names (each module and its Public/ folder are added from the tree).
DESIGN_FOLDERS = [
    "Classes", "Runtime/Utilities", "Runtime/Math", "Runtime/Geometry", "Runtime/Serialize", "Runtime/Files",
    "Runtime/Mono", "Runtime/Scripting", "Runtime/Export", "Runtime/Misc", "Runtime/Input", "Runtime/GfxDevice",
    "Runtime/GfxDevice/opengles", "Runtime/GfxDevice/metal", "Runtime/Shaders", "Runtime/Graphics",
    "Runtime/Camera", "Runtime/Animation", "Runtime/Director", "Runtime/GI", "Modules", "Managed",
]
# The band paragraph: from its first words to the next blank line or the end.
BAND_LINE = re.compile(r"^Bands? in `LAYERS`: .*?(?=\n\n|\n?\Z)", re.M | re.S)


def read_layers(root):
    """The groups of LAYERS as (title, text, folders), the bands lowest first and the folders
    outside them last, and its seams as (lower, upper, reason)."""
    with open(os.path.join(root, "LAYERS"), encoding="utf-8") as f:
        return parse_layers(f.read())


def parse_layers(text):
    groups, seams = [], []
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        keyword, _, rest = line.partition(" ")
        if keyword in ("band", "outside"):
            name, _, about = rest.partition(":")
            title = name.strip()
            title = title[0].upper() + title[1:] if keyword == "band" else f"Outside the bands: {title}"
            groups.append((title, about.strip(), []))
        elif keyword == "seam":
            pair, _, reason = rest.partition(":")
            lower, _, upper = pair.partition("->")
            seams.append((lower.strip(), upper.strip(), reason.strip()))
        elif line and groups and keyword != "split":
            groups[-1][2].append(line.rstrip("/"))
    bands = [g for g in groups if not g[0].startswith("Outside")]
    return bands + [g for g in groups if g[0].startswith("Outside")], seams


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
        else:
            current = None
    return found


def entry(folder, text):
    first = f"- `{folder}`" + (f" — {text}" if text else "")
    return textwrap.wrap(first, WIDTH, subsequent_indent="  ", break_on_hyphens=False, break_long_words=False)


def paragraph(text):
    return textwrap.wrap(text, WIDTH, break_on_hyphens=False, break_long_words=False)


def render(groups, seams, known):
    lines = []
    for index, (title, about, folders) in enumerate(groups):
        number = f"{index + 1}. " if not title.startswith("Outside") else ""
        lines += [f"### {number}{title}", ""]
        if about:
            lines += paragraph(about[0].upper() + about[1:] + ".") + [""]
        for folder in folders:
            lines.extend(entry(folder, known.get(folder, "")))
        lines.append("")
    if seams:
        lines += ["### Seams", ""]
        lines += paragraph("The links that still run up the bands, each allowed by name in LAYERS:") + [""]
        for lower, upper, reason in seams:
            lines += textwrap.wrap(f"- `{lower}` → `{upper}`: {reason}", WIDTH, subsequent_indent="  ",
                                   break_on_hyphens=False, break_long_words=False)
    return lines[:-1] if lines and not lines[-1] else lines


def design_folders(root):
    modules = sorted(name for name in os.listdir(os.path.join(root, "Modules"))
                     if os.path.isdir(os.path.join(root, "Modules", name)))
    folders = DESIGN_FOLDERS + [f"Modules/{name}" for name in modules]
    folders += [f"Modules/{name}/Public" for name in modules if os.path.isdir(os.path.join(root, "Modules", name, "Public"))]
    return [folder for folder in folders if os.path.isdir(os.path.join(root, folder))]


def band_line(folder, groups):
    """The README line naming FOLDER's band, or the bands of the listed folders below it."""
    bands = [(index + 1, title[0].lower() + title[1:]) for index, (title, _, _) in enumerate(groups)
             if not title.startswith("Outside")]
    own = [number for number, (_, _, members) in enumerate(groups, 1) if folder in members and number <= len(bands)]
    if own:
        number = own[0]
        return f"Band in `LAYERS`: {number}, {bands[number - 1][1]}."
    below = sorted({number for number, (_, _, members) in enumerate(groups, 1) if number <= len(bands)
                    for member in members if member.startswith(folder + "/")})
    if not below:
        return None
    names = "; ".join(f"{number}, {bands[number - 1][1]}" for number in below)
    return f"Bands in `LAYERS`: {names} (by sub-folder)." if len(below) > 1 else f"Band in `LAYERS`: {names} (by sub-folder)."


def band_paragraph(line):
    return "\n".join(paragraph(line))


def readme_with_band(text, folder, line):
    line = band_paragraph(line)
    if text is None:
        return f"# {folder}\n\n{line}\n"
    if BAND_LINE.search(text):
        return BAND_LINE.sub(lambda _: line, text, count=1)
    return text.rstrip("\n") + "\n\n" + line + "\n"


def folder_readmes(root, groups):
    """(path, current text or None, text with the band line) of each design folder's README."""
    result = []
    for folder in design_folders(root):
        line = band_line(folder, groups)
        if line is None:
            continue
        path = os.path.join(root, folder, "README.md")
        text = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        result.append((path, text, readme_with_band(text, folder, line)))
    return result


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
    groups, seams = read_layers(ROOT)
    folders = [folder for _, _, members in groups for folder in members]
    known = descriptions(body)
    lines = render(groups, seams, known)
    written = head + BEGIN + "\n" + "".join(line + "\n" for line in lines) + END + tail
    missing = [folder for folder in folders if not known.get(folder)]
    readmes = folder_readmes(ROOT, groups)
    if check:
        problems = [f"{PAGE}: `{folder}` has no text" for folder in missing]
        if written != text:
            problems.append(f"{PAGE}: the folder list does not follow LAYERS; run scripts/readme-layout.py")
        for readme, current, wanted in readmes:
            if current != wanted:
                problems.append(f"{os.path.relpath(readme, ROOT)}: does not state the folder's band as LAYERS gives it; "
                                f"run scripts/readme-layout.py")
        for problem in problems:
            print(problem)
        return 1 if problems else 0
    if written != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(written)
    for readme, current, wanted in readmes:
        if current != wanted:
            with open(readme, "w", encoding="utf-8") as f:
                f.write(wanted)
    for folder in missing:
        print(f"{PAGE}: `{folder}` has no text yet; write one")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
