#!/usr/bin/env bash
# Sets up the machine, builds the player and the data writer, writes the demo's data bundle from
# Samples/Demo/project.json and its AR session, and runs the demo in the player on the session with
# the demo's events, writing the mixed audio to out/demo.wav and each presented frame as a PNG file
# into out/frames. With --sample-scene it writes the sample scene's description and bundle instead,
# prints a line for each of the bundle's files (with --dump as well: each file as JSON) and runs it
# for 10 frames. Other arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
sampleScene=0
dump=0
arguments=()
for argument in "$@"; do
  if [ "$argument" = "--sample-scene" ]; then
    sampleScene=1
  elif [ "$argument" = "--dump" ]; then
    dump=1
  else
    arguments+=("$argument")
  fi
done
bash scripts/install-deps.sh
bash scripts/build.sh release vorun-player vorun-datawriter
writer=build/release/Tools/DataWriter/vorun-datawriter
player=build/release/Classes/vorun-player
# Only this run's frames are left in the folder.
rm -rf out/frames
if [ "$sampleScene" = 1 ]; then
  sample=build/release/SampleScene
  bundle=build/release/Bundles/Sample
  "$writer" --sample-scene "$sample"
  # The writer's summary: each file with its objects and size.
  "$writer" "$sample/project.json" "$bundle"
  if [ "$dump" = 1 ]; then
    for file in "$bundle"/Data/*; do
      case "$(basename "$file")" in
        boot.config) ;;
        *) "$writer" --dump "$file" ;;
      esac
    done
  else
    echo "each file as JSON: bash scripts/run-player.sh --sample-scene --dump, or $writer --dump FILE"
  fi
  exec "$player" -bundle "$bundle" -frames 10 -png-out out/frames ${arguments[@]+"${arguments[@]}"}
fi
bundle=build/release/Bundles/Demo
session=build/release/DemoSession
"$writer" Samples/Demo/project.json "$bundle"
"$writer" --demo-session "$session"
exec "$player" -bundle "$bundle" -ar-session "$session/session.json" -events Samples/Demo/demo-events.txt \
  -audio-out out/demo.wav -frames 1880 -png-out out/frames ${arguments[@]+"${arguments[@]}"}
