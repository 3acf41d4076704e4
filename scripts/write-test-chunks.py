#!/usr/bin/env python3
"""Registers a GoogleTest executable's tests with CTest in chunks: each chunk is one process that
runs whole test suites (a suite longer than a chunk is split), so a suite's fixture is set up as in
a single run and start-up is paid once a chunk rather than once a test. Run after each link of the
executable; writes the CTest file that the build folder's CTestTestfile includes.

Usage: write-test-chunks.py --name NAME --executable EXE --working-dir DIR --out FILE
                            --tests-per-process N --timeout SECONDS [--labels L1;L2] [--arg ARG]...
Each --arg goes on the executable's command line, when listing and when running.
"""
import argparse
import os
import re
import subprocess
import sys

SUITE = re.compile(r"^(\S+)\.(?:\s+#.*)?$")
TEST = re.compile(r"^  (\S+)(?:\s+#.*)?$")
# A chunk may take this long however many tests it holds, and no longer: a hang is found within it.
CHUNK_TIMEOUT_CAP = 1800


def list_suites(command, working_dir):
    """[(suite, [test, ...]), ...] in the executable's order, without disabled tests."""
    listing = subprocess.run(command + ["--gtest_list_tests"], cwd=working_dir, capture_output=True, text=True,
                             timeout=120, check=True).stdout
    suites = []
    for line in listing.splitlines():
        suite = SUITE.match(line)
        if suite:
            suites.append((suite.group(1), []))
            continue
        test = TEST.match(line)
        if test and suites:
            suites[-1][1].append(test.group(1))
    return [(suite, [t for t in tests if not t.startswith("DISABLED_")]) for suite, tests in suites
            if not suite.split("/")[-1].startswith("DISABLED_")]


def chunk(suites, per_process):
    """Filters of at most per_process tests each: whole suites where they fit, else a suite's run."""
    chunks, current, count = [], [], 0
    for suite, tests in suites:
        if not tests:
            continue
        if count + len(tests) <= per_process:
            current.append(suite + ".*")
            count += len(tests)
            continue
        if current:
            chunks.append((current, count))
            current, count = [], 0
        if len(tests) <= per_process:
            current, count = [suite + ".*"], len(tests)
            continue
        for start in range(0, len(tests), per_process):
            part = tests[start:start + per_process]
            chunks.append(([suite + "." + test for test in part], len(part)))
    if current:
        chunks.append((current, count))
    return chunks


def bracket(text):
    return "[==[" + text + "]==]"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--working-dir", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--tests-per-process", type=int, required=True)
    parser.add_argument("--timeout", type=int, required=True)
    parser.add_argument("--labels", default="")
    parser.add_argument("--arg", action="append", default=[])
    args = parser.parse_args()

    lines = []
    try:
        suites = list_suites([args.executable] + args.arg, args.working_dir)
    except (subprocess.SubprocessError, OSError) as error:
        print(f"{args.name}: its tests cannot be listed: {error}", file=sys.stderr)
        return 1
    chunks = chunk(suites, args.tests_per_process)
    for index, (filters, count) in enumerate(chunks, start=1):
        name = f"{args.name}.{index}" if len(chunks) > 1 else args.name
        timeout = min(args.timeout * count, max(args.timeout, CHUNK_TIMEOUT_CAP))
        command = [args.executable, "--gtest_filter=" + ":".join(filters)] + args.arg
        lines.append(f"add_test({bracket(name)} {' '.join(bracket(part) for part in command)})")
        properties = f"WORKING_DIRECTORY {bracket(args.working_dir)} TIMEOUT {timeout}"
        if args.labels:
            properties += f" LABELS {bracket(args.labels)}"
        lines.append(f"set_tests_properties({bracket(name)} PROPERTIES {properties})")
    temporary = args.out + ".tmp"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    os.replace(temporary, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
