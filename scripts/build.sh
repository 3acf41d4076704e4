#!/usr/bin/env bash
# Configures and builds one preset (default: release). Usage: build.sh [preset] [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift || true
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vorun-ccache}"
export CCACHE_BASEDIR="$PWD"
# Checkouts in other folders share the cache: the build folder is left out of the hash.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The test executables use a precompiled header, which ccache caches only when told to.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
mkdir -p "$CCACHE_DIR"
cmake --preset "$preset" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
