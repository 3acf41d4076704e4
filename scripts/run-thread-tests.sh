#!/usr/bin/env bash
# Builds the test executables that run real threads under TSan and runs their tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh tsan
ctest --preset tsan -j "$(nproc)"
