#!/usr/bin/env bash
# coverage.sh [COVERAGE_BUILD [FUZZ_BUILD]] - the line coverage each fuzz
# target's corpus gives its readers: every target's replay (built in the
# coverage build, cmake --preset coverage; ninja -C build-coverage fuzz_all)
# runs over its corpus and seeds from the fuzz build (fuzz/run.sh), and gcov
# counts the lines of the reader functions each target feeds (functions()
# below: the reader and the helpers it calls, not the writers and drawing
# routines that share its file). One line a target:
#   TARGET  FILES  LINES% of N lines  INPUTS  (the least covered function and its share)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
ROOT=$PWD
COVERAGE=${1:-build-coverage}
FUZZ=${2:-build-fuzz}

# The reader source files of each target.
readers() {
  case $1 in
    picture_loaders | show_picture_file) echo gfx/src/picture_file.cpp ;;
    load_font) echo text/src/font.cpp ;;
    guide_startup) echo app/src/guide.cpp ;;
    psf) echo tools/common/psf.cpp ;;
    png) echo host/core/src/indexed_png.cpp ;;
    png_colours) echo tools/common/png_colours.cpp ;;
    picture_formats) echo "tools/common/picture_formats.cpp tools/common/tf8_font.cpp" ;;
    script) echo host/core/src/script.cpp ;;
    help_texts) echo "app/src/help_text_file.cpp app/src/region_outlines.cpp" ;;
  esac
}

# The reader functions of each target, as an extended regular expression
# over the function's name (namespaces kept, "(anonymous namespace)" as anon).
functions() {
  case $1 in
    picture_loaders) echo '::(load_t(sc|pa|im|pi|ps)|anon::(measure|fill_block|new_block|build_name))$' ;;
    show_picture_file)
      echo '::(show_picture_file|picture_file_format|anon::(read_sprite_to_load_buffer|read_picture_to_target|load_dac_from))$' ;;
    load_font) echo '::(load_font|anon::release_owned_table|font_file_width|font_file_height)$' ;;
    guide_startup) echo '^dosgfx::' ;;
    psf) echo '^tools::(psf_to_tf8|anon::.*)$' ;;
    png) echo '::(read_indexed_png|parse_png_header|anon::(read_png_stream|PngReadRecord::.*|refuse|check_indexed_header|on_png_error|on_png_warning|read_be32|set_error))$' ;;
    png_colours) echo '^tools::' ;;
    picture_formats)
      echo '::(parse_picture|parse_tf8|anon::(exact_length_problem|sprite_size_problem|sprite_file_bytes|size_text|bytes_text|table_bytes|cell_problem))$' ;;
    help_texts) echo '::(parse_help_texts|format_help_texts|check_help_fit|outline_help_regions|HelpTextFile::pages|anon::.*)$' ;;
    script) echo '::(parse_script|anon::(ScriptBuilder::.*|split_words|parse_button|parse_number|lower|command_names)|decode_utf8|from_unicode)$' ;;
  esac
}

TARGETS=(picture_loaders show_picture_file load_font guide_startup psf png png_colours picture_formats script help_texts)
for target in "${TARGETS[@]}"; do
  replay=$COVERAGE/fuzz/${target}_fuzz_replay
  [[ -x $replay ]] || { echo "coverage.sh: $replay missing: ninja -C $COVERAGE fuzz_all" >&2; exit 1; }
  inputs=()
  for dir in "$FUZZ/fuzz/corpus/$target" "$FUZZ/fuzz/seeds/${target}_fuzz"; do
    [[ -d $dir ]] && inputs+=("$dir")
  done
  [[ ${#inputs[@]} -gt 0 ]] || { echo "$target: no corpus in $FUZZ/fuzz" >&2; continue; }
  find "$COVERAGE" -name '*.gcda' -delete
  count=$(find "${inputs[@]}" -type f | wc -l)
  "$replay" "${inputs[@]}" >/dev/null 2>&1 || echo "$target: the replay failed" >&2
  notes=()
  for source in $(readers "$target"); do
    # Its notes file: SOURCE.gcno under the object folder, which keeps the
    # source's last folder (tools/common/psf.cpp: tool_common.dir/common/psf.cpp.gcno).
    notes+=("$ROOT/$(find "$COVERAGE" -path "*/$(basename "$(dirname "$source")")/$(basename "$source").gcno" \
                     -not -path '*/fuzz/*' | head -1)")
  done
  (cd "$COVERAGE" && gcov -n -f -m "${notes[@]}" 2>/dev/null) |
    awk -v target="$target" -v files="$(readers "$target")" -v inputs="$count" -v wanted="$(functions "$target")" '
      /^Function / {
        signature = substr($0, 11, length($0) - 11)
        name = signature
        gsub(/\(anonymous namespace\)/, "anon", name)
        sub(/\(.*/, "", name)         # the parameters
        sub(/\[abi:cxx11\]/, "", name)
        next
      }
      /^(File|No executable lines)/ { name = ""; next }
      /^Lines executed:/ && name != "" {
        split($0, part, /[:% ]+/)  # Lines executed:P% of N
        if (name ~ wanted && name !~ / / && !(signature in seen)) {  # a space: a return type, a template of the library
          seen[signature] = 1
          lines = part[5] + 0; hit = int(part[3] * lines / 100 + 0.5)
          total += lines; covered += hit
          if (lines > 0 && (worst == "" || part[3] + 0 < worst_share)) { worst = name; worst_share = part[3] + 0 }
        }
        name = ""
      }
      END {
        printf "%s  %s  %.1f%% of %d lines  %d inputs  (least: %s %.0f%%)\n", target, files,
               total ? 100 * covered / total : 0, total, inputs, worst, worst_share
      }'

done
