#!/usr/bin/env bash
# giflib-source.sh - Debian's giflib source package, unpacked with its
# patches, for the WebAssembly build (which compiles the GIF encoder the
# native build links as libgif).
#
#   scripts/giflib-source.sh DIR     prints the unpacked source folder
#
# apt-get source needs deb-src entries; rather than change the system's
# sources, it runs on a list of its own in DIR (bookworm's sources at
# deb.debian.org, checked against Debian's archive keyring as apt checks
# every download) with its own state, so nothing outside DIR changes. Once unpacked, later runs only print the
# folder. Needs dpkg-dev (dpkg-source).
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
found=$(find "$dir" -maxdepth 1 -type d -name 'giflib-*' | sort | tail -n 1)
if [ -n "$found" ] && [ -f "$found/egif_lib.c" ]; then
  echo "$found"
  exit 0
fi

mkdir -p "$dir/apt/lists/partial" "$dir/apt/sources.d"
cat >"$dir/apt/sources.d/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$dir/apt/sources.d"
  -o "Dir::State::Lists=$dir/apt/lists" -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -qq update >&2
(cd "$dir" && apt-get "${apt_options[@]}" -qq source giflib >&2)
found=$(find "$dir" -maxdepth 1 -type d -name 'giflib-*' | sort | tail -n 1)
if [ -z "$found" ] || [ ! -f "$found/egif_lib.c" ]; then
  echo "$0: giflib's source did not unpack in $dir" >&2
  exit 1
fi
echo "$found"
