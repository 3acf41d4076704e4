#!/usr/bin/env bash
# Sets up the machine, checks the formatting, builds the tests under ASan and UBSan with warnings
# as errors, and runs them all: the unit tests, the include-graph check and one replay of each
# fuzz corpus. Then checks that the test sources left out of the TSan build start no thread, builds
# the tests that run real threads under TSan and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The ci and tsan builds take about 25 GB; a full disk otherwise shows only as a failed link.
free_gb=$(( $(df -Pk . | awk 'NR == 2 { print $4 }') / 1024 / 1024 ))
if [ "$free_gb" -lt 25 ]; then
  echo "warning: $free_gb GB free on this disk; the ci and tsan builds need about 25 GB" >&2
fi
bash scripts/check-format.sh
bash scripts/build.sh ci
# Two tests a core: each is a process of its own, and start-up and waits leave a core idle otherwise.
ctest --preset ci -j "$((2 * $(nproc)))"
python3 scripts/check-unthreaded-tests.py build/ci
bash scripts/run-thread-tests.sh
