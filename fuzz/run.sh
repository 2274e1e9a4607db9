#!/usr/bin/env bash
# run.sh TARGET|all SECONDS [BUILD_DIR] - runs libFuzzer targets for SECONDS
# each, all of them side by side for "all" (JOBS at a time, default: all).
#
# Each target keeps its growing corpus in BUILD_DIR/fuzz/corpus/TARGET
# (started from the seeds of make-seeds.sh, written first if missing), its
# findings in BUILD_DIR/fuzz/findings/TARGET/ and its log, ending with
# libFuzzer's final statistics, in BUILD_DIR/fuzz/logs/TARGET.log.
# Exit status 1 when any target found something. guide_startup runs as
# GUIDE_FORK processes (default 4): one input is a whole run of the guide.
#
# Build first (clang):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DGUIDE_FUZZ=ON \
#       -DGUIDE_BUILD_TESTS=OFF -DGUIDE_BUILD_BENCH=OFF -DGUIDE_BUILD_WINDOW=OFF
#   ninja -C build-fuzz fuzz_all
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(picture_loaders show_picture_file load_font guide_startup psf png png_colours picture_formats script help_texts)

usage() {
  echo "usage: fuzz/run.sh TARGET|all SECONDS [BUILD_DIR]" >&2
  echo "targets: ${TARGETS[*]}" >&2
}
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  echo "targets: ${TARGETS[*]}"
  exit 0
fi
if [[ $# -lt 2 || $# -gt 3 || ! $2 =~ ^[0-9]+$ ]]; then
  usage
  exit 2
fi
WHAT=$1
SECONDS_EACH=$2
BUILD_DIR=${3:-build-fuzz}
OUT=$BUILD_DIR/fuzz

# Longest input per target: a little past what its reader can take, so
# that "too long" is reachable too (-len_control=0: from the first input on).
max_len() {
  case $1 in
    guide_startup) echo 100000 ;;   # twelve files, pictures usually cut short
    psf) echo 40000 ;;              # 512 glyphs of 32 bytes and a Unicode table
    png | png_colours) echo 20000 ;;
    script) echo 4096 ;;
    help_texts) echo 8192 ;;        # a few pages of regions; the reader's own limit is 1 MiB
    load_font) echo 66000 ;;        # a 255-byte cell: 65284 bytes
    *) echo 70000 ;;                # picture files end at 65535 bytes
  esac
}

if [[ $WHAT == all ]]; then
  selected=("${TARGETS[@]}")
else
  selected=()
  for target in "${TARGETS[@]}"; do [[ $target == "$WHAT" ]] && selected=("$target")
  done
  if [[ ${#selected[@]} -eq 0 ]]; then
    echo "run.sh: unknown target '$WHAT'" >&2
    usage
    exit 2
  fi
fi
for target in "${selected[@]}"; do
  if [[ ! -x $OUT/${target}_fuzz ]]; then
    echo "run.sh: $OUT/${target}_fuzz is missing: build with ninja -C $BUILD_DIR fuzz_all" >&2
    exit 1
  fi
done
[[ -d $OUT/seeds ]] || fuzz/make-seeds.sh "$BUILD_DIR"

run_one() {  # TARGET
  local target=$1 corpus=$OUT/corpus/$1 findings=$OUT/findings/$1/ extra=()
  mkdir -p "$corpus" "$findings" "$OUT/logs"
  if [[ $target == guide_startup ]]; then
    # The slowest target (a whole guide run per input): several processes.
    extra+=(-dict="$OUT/guide_startup.dict" -fork="${GUIDE_FORK:-4}")
  fi
  "$OUT/${target}_fuzz" -max_total_time="$SECONDS_EACH" -max_len="$(max_len "$target")" \
    -rss_limit_mb=2560 -malloc_limit_mb=2048 -timeout=30 -len_control=0 -print_final_stats=1 \
    -artifact_prefix="$findings" "${extra[@]}" "$corpus" "$OUT/seeds/${target}_fuzz" \
    >"$OUT/logs/$target.log" 2>&1
}

JOBS=${JOBS:-${#selected[@]}}
failed=()
pids=()
names=()
for target in "${selected[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $JOBS ]]; do sleep 1; done
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then failed+=("${names[$i]}"); fi
done

for target in "${selected[@]}"; do
  log=$OUT/logs/$target.log
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  echo "$target: ${last:-no progress line}"
  grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$log" | sed 's/^/    /' || true
  grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz: contract broken|artifact_prefix|Test unit written)' "$log" | sed 's/^/    /' || true
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "findings in: ${failed[*]} (see $OUT/findings/ and $OUT/logs/)" >&2
  exit 1
fi
