#!/usr/bin/env bash
# Sets up the machine, builds the player and runs it. Extra arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release vorun-player
exec build/release/Classes/vorun-player "$@"
