#!/usr/bin/env bash
# Sets up the machine, builds the player and the data writer, writes the sample scene's
# description and its data bundle, prints the bundle's files as JSON and runs the bundle in the
# player for 10 frames, writing each presented frame as a PNG file into out/frames. Extra
# arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release vorun-player vorun-datawriter
writer=build/release/Tools/DataWriter/vorun-datawriter
sample=build/release/SampleScene
bundle=build/release/Bundles/Sample
mkdir -p "$(dirname "$bundle")"
"$writer" --sample-scene "$sample"
"$writer" "$sample/project.json" "$bundle"
for file in "$bundle"/Data/*; do
  case "$(basename "$file")" in
    boot.config) ;;
    *) "$writer" --dump "$file" ;;
  esac
done
# Only this run's frames are left in the folder.
rm -rf out/frames
mkdir -p out/frames
exec build/release/Classes/vorun-player -bundle "$bundle" -frames 10 -png-out out/frames "$@"
