#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and replays each committed corpus once.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "$(ls Fuzz/*.cpp 2>/dev/null)" ] || { echo "no fuzz targets"; exit 0; }
bash scripts/build.sh fuzz
status=0
for corpus in Fuzz/corpus/*/; do
  name=$(basename "$corpus")
  bin="build/fuzz/Fuzz/$name"
  [ -x "$bin" ] || { echo "missing fuzz target $name"; status=1; continue; }
  echo "replaying $name ($(ls "$corpus" | wc -l) inputs)"
  "$bin" -runs=0 "$corpus" >"build/fuzz/$name.log" 2>&1 || { cat "build/fuzz/$name.log"; status=1; }
done
exit $status
