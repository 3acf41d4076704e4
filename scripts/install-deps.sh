#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to run again:
# apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  build-essential g++ clang lld cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libmimalloc-dev libglm-dev libtbb-dev liblz4-dev lzma-dev libxxhash-dev
  libclang-rt-14-dev libgc-dev rapidjson-dev libsparsehash-dev clang-format python3 git
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  libastcenc-dev libstb-dev libjpeg62-turbo-dev libmeshoptimizer-dev libglib2.0-dev libabsl-dev
  libplist-dev libbullet-dev libqhull-dev libsndfile1-dev libvorbis-dev libmpg123-dev
  libmbedtls-dev ca-certificates libcurl4-openssl-dev libfontconfig-dev fonts-dejavu-core
  libdw-dev strace libenet-dev
  libfreetype-dev
  libharfbuzz-dev
  libicu-dev
  libpcre2-dev
  libtinyxml2-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
