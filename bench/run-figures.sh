#!/usr/bin/env bash
# run-figures.sh - measures the figures of the screen guide and prints them as
# one markdown table:
#   - the library and host benchmarks, each as a ratio to a plain 64000-byte
#     memcpy measured in the same run (a snapshot encode next to libpng with
#     zlib, and the size of both files);
#   - the headless host: a wait of a day with nothing happening, and its pace
#     on a 100 000-input random session, with a snapshot at every check and
#     with none (needs the random_run_test);
#   - the fade's pace on the window host's real clock (speed 40 and 10);
#   - the guide in the window host under Xvfb: start-up to the first frame of
#     the title, idle cost over ten seconds from five after the title (CPU
#     time over wall time, from /proc/PID/stat, and the voluntary context
#     switches of all its threads, from /proc/PID/task/*/status), and the
#     response to a pointer move and to a page change in frames, from the
#     host's frame trace (GUIDE_TRACE_FRAMES) with input injected through the
#     X server by xdotool;
#   - and a second table: every transfer at 16x16, 64x64 and 320x200, as a
#     ratio to memcpy of the same rows.
#
#   bench/run-figures.sh [--library] [--against BEFORE_DIR] [BUILD_DIR]
#     (default: build; needs its bin/ and share/screen-guide/demo-data/)
#
# --library stops after the library rows and the headless pace. --against
# also measures a build of an earlier commit in the same run (its
# raster_bench, random_run_test and screen-guide; absent programs are left
# out), and gives its figures beside this build's. Needs Xvfb (Debian: xvfb)
# and, for the response rows, xdotool (Debian: xdotool). Starts its own X
# server and guides and stops them when done.
set -euo pipefail

usage() {
  sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//'
}
LIBRARY_ONLY=0
BEFORE=
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --library) LIBRARY_ONLY=1; shift ;;
    --against) [ $# -ge 2 ] || { usage >&2; exit 2; }; BEFORE=$2; shift 2 ;;
    -*) usage >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -le 1 ] || { usage >&2; exit 2; }

BUILD=${1:-build}
BIN=$BUILD/bin
DATA=$BUILD/share/screen-guide/demo-data
for program in raster_bench platform_bench host_bench fade_pace_bench screen-guide; do
  [ -x "$BIN/$program" ] || { echo "run-figures.sh: $BIN/$program is missing; build the project first" >&2; exit 2; }
done
BEFORE_BIN=
if [ -n "$BEFORE" ]; then
  BEFORE_BIN=$BEFORE/bin
  [ -x "$BEFORE_BIN/raster_bench" ] || { echo "run-figures.sh: $BEFORE_BIN/raster_bench is missing" >&2; exit 2; }
fi
[ -f "$DATA/SCREEN.TSC" ] || { echo "run-figures.sh: no demo data in $DATA; build the project first" >&2; exit 2; }
[ "$LIBRARY_ONLY" = 1 ] || command -v Xvfb >/dev/null || { echo "run-figures.sh: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }
HAVE_XDOTOOL=1
command -v xdotool >/dev/null || HAVE_XDOTOOL=0

WORK=$(mktemp -d)
XVFB_PID=
GUIDE_PID=
IDLE_PID=
cleanup() {
  if [ -n "$GUIDE_PID" ] && kill -0 "$GUIDE_PID" 2>/dev/null; then kill "$GUIDE_PID" 2>/dev/null || true; fi
  if [ -n "$IDLE_PID" ] && kill -0 "$IDLE_PID" 2>/dev/null; then kill "$IDLE_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

ROWS=()  # markdown rows: figure | measured | goal | verdict
print_tables() {
  echo "| Figure | Measured | Goal | Verdict |"
  echo "|---|---|---|---|"
  printf '%s\n' "${ROWS[@]}"
  echo
  echo "| transfer | 16×16 | 64×64 | 320×200 |"
  echo "|---|---|---|---|"
  printf '%s\n' "${SIZE_ROWS[@]}"
}
row() { ROWS+=("| $1 | $2 | $3 | $4 |"); }
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "**missed**") }'; }

# ---- Library benchmarks: ratios to the memcpy yardstick of the same run ------

# Prints "name real_time" per benchmark of a CSV report.
csv_times() {
  awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
           { name = $1; gsub(/"/, "", name); print name, $col["real_time"] }' "$1"
}
# Prints "name value" per benchmark of a CSV report for one of its columns.
csv_column() {
  awk -F, -v want="$2" 'NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
           { name = $1; gsub(/"/, "", name); if (want in col) print name, $col[want] }' "$1"
}
for program in raster_bench platform_bench host_bench; do
  "$BIN/$program" --benchmark_format=csv --benchmark_min_time=0.2 >"$WORK/$program.csv" 2>/dev/null
  csv_times "$WORK/$program.csv" | sed "s/^/$program /" >>"$WORK/times"
done
csv_column "$WORK/host_bench.csv" label | sed 's/"//g; s/ bytes$//' | sed "s/^/host_bench /" >"$WORK/bytes"
if [ -n "$BEFORE_BIN" ]; then
  "$BEFORE_BIN/raster_bench" --benchmark_format=csv --benchmark_min_time=0.2 >"$WORK/before.csv" 2>/dev/null
  csv_times "$WORK/before.csv" | sed "s/^/before /" >>"$WORK/times"
fi
# time PROGRAM NAME: nanoseconds of one benchmark; ratio A B: A / B to two places.
time_of() { awk -v p="$1" -v n="$2" '$1 == p && $2 == n { print $3 }' "$WORK/times"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
raster_memcpy=$(time_of raster_bench BM_Memcpy64000)
platform_memcpy=$(time_of platform_bench BM_Memcpy64000)
host_memcpy=$(time_of host_bench BM_Memcpy64000)
x_memcpy() { ratio "$(time_of raster_bench "$1")" "$raster_memcpy"; }
# before NAME [YARDSTICK]: "; before: R ×" for the earlier build's ratio of
# NAME to its memcpy (or to YARDSTICK), when there is one.
before() {
  [ -n "$BEFORE_BIN" ] || return 0
  local t yard
  t=$(time_of before "$1")
  yard=$(time_of before "${2:-BM_Memcpy64000}")
  [ -n "$t" ] && [ -n "$yard" ] && echo "; before: $(ratio "$t" "$yard") ×"
  return 0
}
at_least() { verdict "$(awk -v v="$1" -v goal="$2" 'BEGIN { print (v >= goal) }')"; }
at_most() { verdict "$(awk -v list="$1" -v goal="$2" 'BEGIN { n = split(list, v, " / "); ok = 1; for (i = 1; i <= n; ++i) if (v[i] > goal) ok = 0; print ok }')"; }
rules_at() {  # DIRECTION SIZE [RULES...]: "a / b / ..." ratios to memcpy(64000)
  local direction=$1 size=$2 out="" rule
  shift 2
  for rule in "$@"; do out+="${out:+ / }$(x_memcpy "BM_Blit${rule}${direction}/${size}")"; done
  echo "$out"
}
RULES=(Keyed Xor Or And Not)

copy=$(x_memcpy BM_BlitCopyDraw/320x200)
row "full-screen \`blit_copy\` (draw)" "$copy × memcpy" "≤ 1.5 ×" "$(at_most "$copy" 1.5)"
draws=$(rules_at Draw 320x200 "${RULES[@]}")
row "full-screen draw: keyed / xor / or / and / not" "$draws × memcpy" "≤ 3 × each" "$(at_most "$draws" 3)"
captures=$(rules_at Capture 320x200 Copy "${RULES[@]}")
row "full-screen capture: copy / keyed / xor / or / and / not" "$captures × memcpy" "≤ 3 × each" \
    "$(at_most "$captures" 3)"
sprites=$(ratio "$(time_of raster_bench BM_DrawSprite100Keyed32x32)" "$(time_of raster_bench BM_MemcpySprite100Rows32x32)")
row "\`draw_sprite\` of 100 keyed 32×32 sprites, scattered" \
    "$sprites × memcpy of the same rows$(before BM_DrawSprite100Keyed32x32 BM_MemcpySprite100Rows32x32)" "≤ 2.5 ×" \
    "$(at_most "$sprites" 2.5)"
unchained="$(x_memcpy BM_BlitCopyUnchainedDraw/320x200) / $(x_memcpy BM_BlitCopyUnchainedCapture/320x200)"
row "full-screen \`blit_copy_unchained\`: draw / capture" \
    "$unchained × memcpy$(before BM_BlitCopyUnchainedDraw/320x200) (draw)$(before BM_BlitCopyUnchainedCapture/320x200) (capture)" \
    "≤ 4 × each" "$(at_most "$unchained" 4)"
keyed_unchained="$(x_memcpy BM_BlitKeyedUnchainedDraw/320x200) / $(x_memcpy BM_BlitKeyedUnchainedCapture/320x200)"
row "full-screen \`blit_keyed_unchained\`: draw / capture" \
    "$keyed_unchained × memcpy$(before BM_BlitKeyedUnchainedDraw/320x200) (draw)$(before BM_BlitKeyedUnchainedCapture/320x200) (capture)" \
    "≤ 6 × each" "$(at_most "$keyed_unchained" 6)"
text="$(x_memcpy BM_DrawText40InDrawText) / $(x_memcpy BM_DrawText40InDrawCopy)"
row "\`draw_text\` of 40 characters: DRAW_TEXT / DRAW_COPY" \
    "$text × memcpy$(before BM_DrawText40InDrawText) (DRAW_TEXT)$(before BM_DrawText40InDrawCopy) (DRAW_COPY)" \
    "≤ 1.5 × each" "$(at_most "$text" 1.5)"
palette=$(x_memcpy BM_SetPalette)
row "one \`set_palette\`" "$palette × memcpy$(before BM_SetPalette)" "≤ 0.5 ×" "$(at_most "$palette" 0.5)"
encode=$(ratio "$(time_of host_bench BM_SnapshotEncode)" "$host_memcpy")
zlib_encode=$(ratio "$(time_of host_bench BM_SnapshotEncodeWithLibpngAndZlib)" "$host_memcpy")
bytes_of() { awk -v n="$1" '$1 == "host_bench" && $2 == n { printf "%.0f", $3 }' "$WORK/bytes"; }
ours=$(bytes_of BM_SnapshotEncode)
zlibs=$(bytes_of BM_SnapshotEncodeWithLibpngAndZlib)
larger=$(awk -v a="$ours" -v b="$zlibs" 'BEGIN { printf "%+.1f", 100 * (a / b - 1) }')
row "one snapshot encode (the guide's picture 0, libdeflate level $(sed -n 's/.*SNAPSHOT_DEFLATE_LEVEL = \([0-9]*\);.*/\1/p' host/core/include/dosgfx/host/indexed_png.h 2>/dev/null))" \
    "$encode × memcpy, $ours bytes (libpng with zlib: $zlib_encode ×, $zlibs bytes; $larger %)" \
    "≤ 700 ×, files ≤ 10 % larger" \
    "$(verdict "$(awk -v e="$encode" -v l="$larger" 'BEGIN { print (e <= 700 && l <= 10) }')")"
scan="$(ratio "$(time_of platform_bench BM_ScanOutArgbMode13)" "$platform_memcpy") / $(ratio "$(time_of platform_bench BM_ScanOutArgbUnchained)" "$platform_memcpy")"
row "scan-out of 320×200 to 32-bit colour: chain 4 / unchained" "$scan × memcpy (chain 4: $(awk -v t="$(time_of platform_bench BM_ScanOutArgbMode13)" 'BEGIN { printf "%.1f", t / 1000 }') µs)" \
    "≤ 20 × each" "$(at_most "$scan" 20)"
row "without wide vectors: full-screen keyed draw / chain-4 scan-out" \
    "$(x_memcpy BM_BlitKeyedDrawWithoutWideVectors) / $(ratio "$(time_of platform_bench BM_ScanOutArgbMode13WithoutWideVectors)" "$platform_memcpy") × memcpy" "" ""
row "Map Mask and byte per pixel, 64000 pixels" \
    "$(ratio "$(time_of platform_bench BM_MapMaskAndBytePerPixel)" "$platform_memcpy") × memcpy ($(awk -v t="$(time_of platform_bench BM_MapMaskAndBytePerPixel)" 'BEGIN { printf "%.1f", t / 64000 }') ns a pixel)" "" ""

# How the transfers grow with the rectangle: every rule and direction at
# three sizes, each as a ratio to memcpy(64000) and to memcpy of its own rows.
SIZE_ROWS=()
for rule in Copy "${RULES[@]}" CopyUnchained KeyedUnchained; do
  for direction in Draw Capture; do
    cells=""
    for size in 16x16 64x64 320x200; do
      w=${size%x*} h=${size#*x}
      t=$(time_of raster_bench "BM_Blit${rule}${direction}/${size}")
      rows=$(time_of raster_bench "BM_MemcpyRows/w:$w/h:$h")
      cells+=" $(awk -v t="$t" 'BEGIN { printf "%.0f", t }') ns = $(ratio "$t" "$rows") × rows |"
    done
    SIZE_ROWS+=("| $rule $direction |$cells")
  done
done

# ---- The headless host's pace on a long random session -------------------------

pace() {  # BIN_DIR CHECK_EVERY -> "snapshots virtual_s wall_s"
  GUIDE_LONG_RANDOM_RUN=100000 GUIDE_RANDOM_RUN_CHECK_EVERY=$2 "$1/random_run_test" 2>/dev/null |
    awk '/^random run:/ { for (i = 1; i <= NF; ++i) { if ($(i + 1) == "snapshots") s = $i;
                                                     if ($(i + 1) == "s" && $(i + 2) == "virtual;") v = $i;
                                                     if ($i == "run" && $(i + 2) == "s") w = $(i + 1) }
                          print s, v, w }'
}
day=$(awk -v t="$(time_of host_bench BM_HeadlessWaitADay)" 'BEGIN { printf "%.1f", t / 1000 }')
minute=$(awk -v t="$(time_of host_bench BM_HeadlessWaitAMinuteFrameByFrame)" 'BEGIN { printf "%.1f", t / 1000 }')
row "headless \`wait 86400000\` (a day), nothing happening" \
    "$day µs for the day (a program that did not declare its polls wait for input: $minute µs for a minute, one idle a frame)" \
    "a bounded number of host steps (tests: at most 100)" ""
if [ -x "$BIN/random_run_test" ]; then
  read -r shots virtual wall < <(pace "$BIN" 1)
  read -r _ virtual_bare wall_bare < <(pace "$BIN" 1000000000)
  measured="$(ratio "$virtual" "$wall") × real time with $shots snapshots, $(ratio "$virtual_bare" "$wall_bare") × with none ($virtual s virtual)"
  faster=""
  if [ -n "$BEFORE_BIN" ] && [ -x "$BEFORE_BIN/random_run_test" ]; then
    read -r _ _ wall_before < <(pace "$BEFORE_BIN" 1)
    faster=$(ratio "$wall_before" "$wall")
    measured+="; with snapshots $faster × as fast as the build before ($wall_before s against $wall s)"
  fi
  row "headless pace, 100 000-input random session" "$measured" "with snapshots ≥ 2 × the build before" \
      "$([ -n "$faster" ] && at_least "$faster" 2)"
fi
[ "$LIBRARY_ONLY" = 1 ] && print_tables && exit 0

# ---- An X server of our own ----------------------------------------------------

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "run-figures.sh: Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$WORK/display")"

# ---- The fade's pace on the window host --------------------------------------

"$BIN/fade_pace_bench" --benchmark_format=csv >"$WORK/fade.csv" 2>"$WORK/fade.err" || true
while read -r speed time ratio; do
  nominal=$(( speed == 40 ? 640 : 2560 ))
  ok=$(awk -v r="$ratio" 'BEGIN { print (r >= 0.95 && r <= 1.05) }')
  row "Fade at speed $speed (64 steps)" "$(printf '%.0f ms (%.3f x %d ms)' "$time" "$ratio" "$nominal")" \
      "within 5 % of $nominal ms" "$(verdict "$ok")"
done < <(awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
                  { name = $1; gsub(/"/, "", name); split(name, part, "/");
                    if ($col["error_occurred"] == "true") next;
                    print part[2], $col["real_time"], $col["to_nominal"] }' "$WORK/fade.csv")
[ -s "$WORK/fade.csv" ] || row "Fade pace" "not measured: $(head -c 200 "$WORK/fade.err")" "" ""

# ---- The guide in the window host ----------------------------------------------

TRACE=$WORK/trace
( echo "$EPOCHREALTIME" >"$WORK/launch"
  exec env GUIDE_TRACE_FRAMES="$TRACE" "$BIN/screen-guide" --data "$DATA" >"$WORK/guide.log" 2>&1 ) &
GUIDE_PID=$!

# The title takes 7.12 s and picture 0 fades in for 0.64 s; from 9 s on the
# guide sits in its browser loop with nothing to do.
CLK_TCK=$(getconf CLK_TCK)
IDLE_MEASURE_S=10
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Voluntary context switches of all of a process's threads: its wakes.
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
idle_figures() {  # PID -> "cpu_percent wakes_per_second" over IDLE_MEASURE_S
  local ticks0 ticks1 wakes0 wakes1 wall0 wall1
  ticks0=$(cpu_ticks "$1"); wakes0=$(wakes "$1"); wall0=$EPOCHREALTIME
  sleep "$IDLE_MEASURE_S"
  ticks1=$(cpu_ticks "$1"); wakes1=$(wakes "$1"); wall1=$EPOCHREALTIME
  awk -v t0="$ticks0" -v t1="$ticks1" -v k0="$wakes0" -v k1="$wakes1" -v w0="$wall0" -v w1="$wall1" -v hz="$CLK_TCK" \
    'BEGIN { printf "%.2f %.1f\n", 100 * (t1 - t0) / hz / (w1 - w0), (k1 - k0) / (w1 - w0) }'
}
sleep 9
kill -0 "$GUIDE_PID" 2>/dev/null || { echo "run-figures.sh: the guide ended early:" >&2; cat "$WORK/guide.log" >&2; exit 1; }
read -r idle idle_wakes < <(idle_figures "$GUIDE_PID")

MOVES=0
PAGES=0
if [ "$HAVE_XDOTOOL" = 1 ]; then
  window=$(xdotool search --onlyvisible --name '^screen-guide$' | head -n 1)
  # Moves across picture 0 (window points: the picture is scaled 3 times).
  for i in $(seq 20); do
    xdotool mousemove --window "$window" $(( 150 + (i % 2) * 300 + i * 7 )) $(( 120 + i * 11 ))
    MOVES=$((MOVES + 1))
    sleep 0.25
  done
  # Right clicks in the upper half: pictures 1 to 4 and back to 0, three of
  # them with a fade.
  for _ in $(seq 5); do
    xdotool mousemove --window "$window" 480 150
    sleep 0.1
    xdotool mousedown 3
    sleep 0.1
    xdotool mouseup 3
    PAGES=$((PAGES + 1))
    sleep 1.2
  done
  xdotool key Escape
  for _ in $(seq 30); do kill -0 "$GUIDE_PID" 2>/dev/null || break; sleep 0.1; done
fi
if kill -0 "$GUIDE_PID" 2>/dev/null; then kill "$GUIDE_PID"; fi
wait "$GUIDE_PID" 2>/dev/null || true
GUIDE_PID=

# The same idle for the build before, in a guide of its own.
idle_before=""
if [ -n "$BEFORE_BIN" ] && [ -x "$BEFORE_BIN/screen-guide" ]; then
  "$BEFORE_BIN/screen-guide" --data "$DATA" >"$WORK/guide-before.log" 2>&1 &
  IDLE_PID=$!
  sleep 9
  if kill -0 "$IDLE_PID" 2>/dev/null; then
    read -r cpu_before wakes_before < <(idle_figures "$IDLE_PID")
    idle_before="; the build before: $cpu_before %, $wakes_before wakes a second"
    kill "$IDLE_PID" 2>/dev/null || true
  fi
  wait "$IDLE_PID" 2>/dev/null || true
  IDLE_PID=
fi
row "Idle, ${IDLE_MEASURE_S} s from 2 s after the title, no input" \
    "$idle % of one core, $idle_wakes wakes a second (voluntary context switches, all threads)$idle_before" \
    "under 2 %; at most 5 wakes a second" \
    "$(verdict "$(awk -v p="$idle" -v w="$idle_wakes" 'BEGIN { print (p < 2 && w <= 5) }')")"

# Start-up: the first presented frame with anything lit is the title's
# first fade step (the title is drawn while the palette is black).
read -r first_any first_lit interval < <(awk '
  /^start / { split($2, r, "="); split($3, iv, "="); realtime = r[2]; interval = iv[2] }
  /^present / { split($2, t, "="); split($4, l, "=");
                if (any == "") any = realtime + t[2];
                if (lit == "" && l[2] == 1) lit = realtime + t[2] }
  END { printf "%.0f %.0f %s\n", any, lit, interval }' "$TRACE")
launch_us=$(awk '{ printf "%.0f", $1 * 1e6 }' "$WORK/launch")
startup_lit=$(awk -v a="$first_lit" -v l="$launch_us" 'BEGIN { printf "%.0f", (a - l) / 1000 }')
startup_any=$(awk -v a="$first_any" -v l="$launch_us" 'BEGIN { printf "%.0f", (a - l) / 1000 }')
row "Start-up: process start to the first frame of the title" \
    "$startup_lit ms (window first shown at $startup_any ms)" "under 100 ms" \
    "$(verdict "$(awk -v s="$startup_lit" 'BEGIN { print (s < 100) }')")"

# Response: for each injected event, the first frame presented after it that
# shows a newer display generation (the program has drawn its effect).
response() {  # KIND -> "count median_ms max_ms max_frames"
  awk -v kind="kind=$1" -v interval="$interval" '
    /^event / && $3 == kind { split($2, t, "="); split($6, g, "=");
                              if (t[2] < 8500000) next;  # the title and picture 0 fade-in
                              n++; et[n] = t[2]; eg[n] = g[2] }
    /^present / { split($2, t, "="); split($3, g, "=");
                  for (i = 1; i <= n; ++i) if (!(i in done) && t[2] >= et[i] && g[2] > eg[i]) {
                    done[i] = 1; print (t[2] - et[i]) / 1000 } }' "$TRACE" | sort -n |
    awk -v interval="$interval" '{ v[NR] = $1 }
      END { if (NR == 0) { print 0, 0, 0, 0; exit }
            printf "%d %.1f %.1f %.2f\n", NR, v[int((NR + 1) / 2)], v[NR], v[NR] * 1000 / interval }'
}
if [ "$HAVE_XDOTOOL" = 1 ]; then
  read -r n median worst frames < <(response motion)
  row "Response to a pointer move ($n motion events from $MOVES moves)" \
      "median $median ms, worst $worst ms = $frames frames of $(( interval / 1000 )) ms" "within one frame" \
      "$(verdict "$(awk -v f="$frames" -v n="$n" 'BEGIN { print (n > 0 && f <= 1) }')")"
  read -r n median worst frames < <(response down)
  row "Response to a page change ($n presses from $PAGES right clicks)" \
      "median $median ms, worst $worst ms = $frames frames" "(none set)" ""
else
  row "Response to a pointer move / a page change" "not measured: xdotool is missing (apt-get install xdotool)" "" ""
fi

print_tables
