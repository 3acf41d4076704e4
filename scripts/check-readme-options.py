#!/usr/bin/env python3
"""Checks that the option lists of the options page and the tools' --help name the same options.

Usage: check-readme-options.py OPTIONS.md PLAYER DATAWRITER

Each tool's options are the words starting with '-' at the head of its --help lines; the page's
are those in the backticks of each item's head (up to its first "`:") in the section
"### Options of TOOL".
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def help_options(executable):
    text = subprocess.run([executable, "--help"], check=True, capture_output=True, text=True).stdout
    options = set()
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("usage:") or re.match(r"^vorun-\w+ ", stripped):
            # The usage lines: every option they name.
            options.update(OPTION.findall(stripped))
        elif line.startswith("  -"):
            # An option's line: the names before its text (two or more spaces apart).
            head = re.split(r"\s{2,}", stripped, maxsplit=1)[0]
            options.update(OPTION.findall(head))
    return options


def page_options(page, text, tool):
    heading = f"### Options of {tool}"
    lines = text.splitlines()
    if heading not in lines:
        sys.exit(f"{page} has no section \"{heading}\"")
    items = []
    for line in lines[lines.index(heading) + 1:]:
        if line.startswith("#"):
            break
        if line.startswith("- "):
            items.append(line[2:])
        elif line.startswith("  ") and items:
            items[-1] += " " + line.strip()
    options = set()
    for item in items:
        # The item's head: its backticked names before the first "`:".
        head = item.split("`:", 1)[0] + "`"
        for name in re.findall(r"`([^`]*)`", head):
            options.update(OPTION.findall(name))
    return options


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page = sys.argv[1]
    with open(page, encoding="utf-8") as file:
        text = file.read()
    problems = []
    for tool, executable in (("vorun-player", sys.argv[2]), ("vorun-datawriter", sys.argv[3])):
        in_help = help_options(executable)
        in_page = page_options(page, text, tool)
        problems += [f"{tool}: {o} is in --help, not in {page}" for o in sorted(in_help - in_page)]
        problems += [f"{tool}: {o} is in {page}, not in --help" for o in sorted(in_page - in_help)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
