#!/usr/bin/env bash
# Builds the test executables that run real threads under TSan and runs their tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh tsan
# Two tests a core: under TSan they spend much of their time waiting on their own threads.
ctest --preset tsan -j "$((2 * $(nproc)))"
