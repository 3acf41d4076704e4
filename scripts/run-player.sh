#!/usr/bin/env bash
# Sets up the machine, builds the player and the data writer, writes the demo sample's data
# bundle, prints its files as JSON and boots the bundle in the player for 60 frames. Extra
# arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release vorun-player vorun-datawriter
# Beside the build tree's own Samples folder, which holds the sample's script library.
bundle=build/release/Bundles/Demo
mkdir -p "$(dirname "$bundle")"
build/release/Tools/DataWriter/vorun-datawriter Samples/Demo/project.json "$bundle"
for file in "$bundle"/Data/*; do
  case "$(basename "$file")" in
    boot.config) ;;
    *) build/release/Tools/DataWriter/vorun-datawriter --dump "$file" ;;
  esac
done
exec build/release/Classes/vorun-player -bundle "$bundle" -frames 60 "$@"
