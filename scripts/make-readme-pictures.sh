#!/usr/bin/env bash
# make-readme-pictures.sh - pictures of the guide's five screens, each with its
# help popup open, and a short recording of the guide in motion, made by the
# headless host from the demo data.
#
#   scripts/make-readme-pictures.sh [--build DIR] [--out DIR]
#
# Runs DIR/bin/screen-guide --headless (DIR defaults to build) on DIR/share/screen-guide/demo-data
# and writes to the output folder (default docs/pictures):
#  - one indexed PNG per screen, shown with the 4:3 look as the window shows
#    it: the 320x200 snapshot blown up to 640x480 with sharp pixels (rows
#    repeated two or three times, columns twice), by Debian's python3-png;
#  - guide-in-motion.gif, an animated GIF the guide's own recorder makes
#    (record/stop, --screenshot-scale 2: 640x480): the help popup opening
#    and closing, a page back with its palette fade and forward again. It
#    must stay under 2 MB.
# Before each popup it also takes a picture without it; if the two are the
# same the popup did not open, and the script stops with status 1 rather
# than leave pictures without their popups.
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
      echo "open (640x480, the 4:3 look) and guide-in-motion.gif, a short recording,"
      echo "made by DIR/bin/screen-guide --headless on the demo data in DIR/share/screen-guide/demo-data."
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
# python3-png (Debian's pypng) blows the snapshots up, in the system's
# Python, whatever python3 comes first on PATH.
"$root/scripts/install-dependencies.sh" --pictures
python=/usr/bin/python3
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
    echo "snapshot $work/$name.png"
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
  if [ ! -f "$work/$name.png" ]; then
    echo "$0: no picture $work/$name.png was written" >&2
    exit 1
  fi
  if cmp -s "$work/$name-closed.png" "$work/$name.png"; then
    echo "$0: the help popup did not open on $name; its picture is not kept" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1

# 320x200 to 640x480 as the window's 4:3 look shows it: each output pixel
# takes the picture pixel under it (as the screenshots' upscaled copy does),
# the palette kept.
for row in "${screens[@]}"; do
  read -r name _ <<<"$row"
  "$python" - "$work/$name.png" "$out_dir/$name.png.part" <<'PYTHON'
import sys
import png

width, height, rows, info = png.Reader(filename=sys.argv[1]).read()
rows = [bytes(r) for r in rows]
out_w, out_h = 640, 480
scaled = [bytes(rows[y * height // out_h][x * width // out_w] for x in range(out_w)) for y in range(out_h)]
with open(sys.argv[2], "wb") as out:
    png.Writer(out_w, out_h, palette=info["palette"], bitdepth=8, compression=9).write(out, scaled)
PYTHON
  mv "$out_dir/$name.png.part" "$out_dir/$name.png"
done

# The recording: on picture 0 with the pointer over a region, the popup
# opened and closed, a page back (a fade to the new-game picture) and
# forward (a fade back).
recording=$out_dir/guide-in-motion.gif
motion=$work/motion.script
cat >"$motion" <<SCRIPT
# made by make-readme-pictures.sh
wait 8500
move 248 70
wait 100
record $work/motion.gif
wait 600
click left
wait 1500
key space
wait 600
click right 160 150
wait 1800
click right 160 20
wait 1800
stop
key esc
wait 300
SCRIPT
status=0
"$guide" --headless "$motion" --data "$data" --screenshot-scale 2 || status=$?
if [ "$status" -ne 0 ] || [ ! -f "$work/motion.gif" ]; then
  echo "$0: screen-guide ended with status $status and no recording" >&2
  exit 1
fi
size=$(stat -c %s "$work/motion.gif")
if [ "$size" -ge 2000000 ]; then
  echo "$0: the recording is $size bytes, not under 2 MB; not kept" >&2
  exit 1
fi
mv "$work/motion.gif" "$recording"
echo "wrote ${#screens[@]} pictures and $(basename "$recording") ($size bytes) to $out_dir"
