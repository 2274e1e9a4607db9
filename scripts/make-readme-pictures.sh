#!/usr/bin/env bash
# make-readme-pictures.sh - pictures of the guide's five screens, each with its
# help popup open, made by the headless host from the demo data.
#
#   scripts/make-readme-pictures.sh [--build DIR] [--out DIR]
#
# Runs DIR/bin/screen-guide --headless (DIR defaults to build) on DIR/share/screen-guide/demo-data
# and writes one 320x200 indexed PNG per screen to the output folder
# (default docs/pictures). Before each popup it also takes a picture without
# it; if the two are the same the popup did not open, and the script stops
# with status 1 rather than leave pictures without their popups.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root/build
out_dir=$root/docs/pictures

usage() {
  echo "usage: $0 [--build DIR] [--out DIR]"
}

while [ $# -gt 0 ]; do
  case "$1" in
    --help | -h)
      usage
      echo
      echo "Writes a picture of each of the guide's five screens with its help popup"
      echo "open, made by DIR/bin/screen-guide --headless on the demo data in DIR/share/screen-guide/demo-data."
      echo "  --build DIR  the build folder (default: build)"
      echo "  --out DIR    where the pictures go (default: docs/pictures)"
      exit 0
      ;;
    --build | --out)
      if [ $# -lt 2 ] || [ -z "$2" ]; then
        echo "$0: $1 needs a folder" >&2
        usage >&2
        exit 2
      fi
      if [ "$1" = --build ]; then build_dir=$2; else out_dir=$2; fi
      shift 2
      ;;
    *)
      echo "$0: unknown argument '$1'" >&2
      usage >&2
      exit 2
      ;;
  esac
done

guide=$build_dir/bin/screen-guide
data=$build_dir/share/screen-guide/demo-data
if [ ! -x "$guide" ]; then
  echo "$0: $guide is missing; build first (./build.sh build)" >&2
  exit 1
fi
if [ ! -f "$data/SCREEN.TSC" ]; then
  echo "$0: no demo data in $data; build first (./build.sh build)" >&2
  exit 1
fi
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One row per screen, in the guide's order: picture name, and the point that
# is clicked (inside a region with a few lines of help).
screens=(
  "1-main-play-screen 248 70"
  "2-hero-page 60 60"
  "3-spell-screen 100 70"
  "4-hero-definition 60 60"
  "5-new-game-menu 110 90"
)

# The title takes about eight seconds of virtual time; then, for each screen:
# the pointer to its point, a picture without the popup, a left click, the
# picture with it, a key to close it and a right click in the upper half to
# page forward (with time for a palette fade).
script=$work/pictures.script
{
  echo "# made by make-readme-pictures.sh"
  echo "wait 8500"
  for row in "${screens[@]}"; do
    read -r name x y <<<"$row"
    echo "move $x $y"
    echo "wait 200"
    echo "snapshot $work/$name-closed.png"
    echo "click left"
    echo "wait 500"
    echo "snapshot $out_dir/$name.png"
    echo "key space"
    echo "wait 300"
    echo "click right 160 20"
    echo "wait 2500"
  done
  echo "key esc"
  echo "wait 500"
} >"$script"

status=0
"$guide" --headless "$script" --data "$data" || status=$?
if [ "$status" -ne 0 ]; then
  echo "$0: screen-guide ended with status $status" >&2
  exit 1
fi

for row in "${screens[@]}"; do
  read -r name _ <<<"$row"
  if [ ! -f "$out_dir/$name.png" ]; then
    echo "$0: no picture $out_dir/$name.png was written" >&2
    exit 1
  fi
  if cmp -s "$work/$name-closed.png" "$out_dir/$name.png"; then
    rm -f "$out_dir/$name.png"
    echo "$0: the help popup did not open on $name; its picture is not kept" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1
echo "wrote ${#screens[@]} pictures to $out_dir"
