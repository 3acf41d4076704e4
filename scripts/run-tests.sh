#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests, then replays the fuzz corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh debug
ctest --preset debug
bash scripts/run-fuzz-corpora.sh
