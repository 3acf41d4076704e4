#!/usr/bin/env bash
# Fails, naming each file, when a tracked C++ source or header is not formatted as the
# repository's .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z '*.cpp' '*.h'; }
else
  list() { find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
list | xargs -0 clang-format --dry-run -Werror || {
  echo "check-format: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
}
