#!/usr/bin/env python3
"""Checks that the tests of the UNTHREADED_SOURCES of each vorun_add_tests(... THREADED) start no thread.

The tsan preset leaves those sources out of the threaded test executables. This runs each such
source's tests in the executable built by another preset (the manifests under
BUILD/unthreaded-tests/), one process per source under strace, and fails when any of them
creates a thread. Usage: check-unthreaded-tests.py BUILD_DIR
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile


def read_manifest(path):
    with open(path, encoding="utf-8") as manifest:
        lines = [line.strip() for line in manifest if line.strip()]
    return lines[0], lines[1], lines[2:]


def tests_by_source(executable, working_dir, build_root, source_root):
    """Maps each source (a path from the source root) to the full names of the tests it defines."""
    with tempfile.TemporaryDirectory() as folder:
        listing = os.path.join(folder, "tests.json")
        subprocess.run([executable, "--gtest_list_tests", f"--gtest_output=json:{listing}"], cwd=working_dir,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(listing, encoding="utf-8") as stream:
            suites = json.load(stream)["testsuites"]
    tests = {}
    for suite in suites:
        for test in suite["testsuite"]:
            # The compiler's path of the source: relative to the build tree's root, or absolute.
            source = os.path.normpath(os.path.join(build_root, test["file"]))
            tests.setdefault(os.path.relpath(source, source_root), []).append(f"{suite['name']}.{test['name']}")
    return tests


def threads_started(executable, working_dir, names):
    """Runs the tests under strace; returns the number of threads they created and the exit status."""
    # LeakSanitizer cannot run under ptrace; the suite's own run checks for leaks.
    environment = dict(os.environ)
    environment["ASAN_OPTIONS"] = ":".join(filter(None, [environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace")
        result = subprocess.run(
            ["strace", "-f", "-qq", "-e", "trace=clone,clone3", "-o", trace, executable,
             "--gtest_filter=" + ":".join(names)],
            cwd=working_dir, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            errors="replace")
        with open(trace, encoding="utf-8", errors="replace") as stream:
            count = sum(1 for line in stream if "CLONE_THREAD" in line)
    return count, result.returncode, result.stdout


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build_root = os.path.abspath(sys.argv[1])
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    manifests_dir = os.path.join(build_root, "unthreaded-tests")
    if not os.path.isdir(manifests_dir):
        print(f"check-unthreaded-tests: no {manifests_dir}", file=sys.stderr)
        return 2
    runs = []
    problems = []
    for manifest in sorted(os.listdir(manifests_dir)):
        executable, working_dir, sources = read_manifest(os.path.join(manifests_dir, manifest))
        if not sources:
            continue
        tests = tests_by_source(executable, working_dir, build_root, source_root)
        for source in sources:
            if source in tests:
                runs.append((os.path.basename(executable), executable, working_dir, source, tests[source]))
            else:
                problems.append(f"{source}: {os.path.basename(executable)} has no test from it")

    def run(entry):
        return entry, threads_started(entry[1], entry[2], entry[4])

    with concurrent.futures.ThreadPoolExecutor(max_workers=2 * len(os.sched_getaffinity(0))) as pool:
        for (name, _, _, source, names), (count, status, output) in pool.map(run, runs):
            if status != 0:
                problems.append(f"{source}: its tests in {name} failed (status {status}):\n{output[-2000:]}")
            elif count != 0:
                problems.append(f"{source}: its tests in {name} started {count} threads; move it to the "
                                "SOURCES of its vorun_add_tests so TSan runs them")
    for problem in problems:
        print(f"check-unthreaded-tests: {problem}", file=sys.stderr)
    print(f"check-unthreaded-tests: {len(runs)} sources checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
