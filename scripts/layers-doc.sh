#!/usr/bin/env bash
# layers-doc.sh [--fix] [ROOT] - the floor tables of docs/layers.md, drawn
# from the floor table (cmake/FloorTable.cmake) and the first sentence of
# each public header. Exits 1 when the page is not current;
# `scripts/layers-doc.sh --fix` rewrites the part between the page's markers.
set -euo pipefail
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
cd "${1:-$(dirname "$0")/..}"
page=docs/layers.md
begin='<!-- drawn by scripts/layers-doc.sh from cmake/FloorTable.cmake: do not edit by hand -->'
end='<!-- end of the drawn part -->'

# The first sentence of a header's opening comment, without "name.h - ".
summary() {  # FILE
  awk 'NR == 1 && !/^\/\// { exit } /^\/\/ *$/ { exit } /^\/\// { sub(/^\/\/ ?/, ""); text = text " " $0; next } { exit }
       END { sub(/^ [^ ]+ - /, "", text); if (match(text, /\.( |$)/)) text = substr(text, 1, RSTART)
             sub(/[:,;]$/, ".", text); print text }' "$1"
}

draw() {
  local rows=() row name folder headers below built role
  mapfile -t rows < <(cmake -P cmake/FloorTable.cmake)
  echo "$begin"
  echo
  echo "| library | folder | stands on | built | what it is |"
  echo "|---|---|---|---|---|"
  for ((i = ${#rows[@]} - 1; i >= 0; i--)); do
    IFS='|' read -r name folder headers below built role <<<"${rows[$i]}"
    local on="—"
    [ -n "$below" ] && on=$(sed -E 's/([^,]+)/`dosgfx_\1`/g; s/,/, /g' <<<"$below")
    local where="\`$folder/\`"
    [ "$headers" != "$folder" ] && where+=" (headers: \`$headers/\`)"
    echo "| \`dosgfx_$name\` | $where | $on | $built | $role |"
  done
  echo
  echo "Built in: all builds; native (not the WebAssembly build); window (native,"
  echo "with the SDL2 window); web (the WebAssembly build only); tests (a library"
  echo "for tests only, never installed)."
  echo
  echo "## Each floor's headers"
  local seen=" "
  for ((i = 0; i < ${#rows[@]}; i++)); do
    IFS='|' read -r name folder headers below built role <<<"${rows[$i]}"
    [[ $seen == *" $headers "* ]] && continue
    seen+="$headers "
    echo
    echo "\`$headers/include/dosgfx/\` ($role):"
    echo
    local file
    while IFS= read -r file; do
      local rel=${file#"$headers"/include/}
      echo "- [\`<$rel>\`](../$file): $(summary "$file")"
    done < <(find "$headers/include" -name '*.h' | LC_ALL=C sort)
  done
  echo
  echo "$end"
}

grep -qxF "$begin" "$page" && grep -qxF "$end" "$page" || { echo "layers-doc: $page lacks its markers" >&2; exit 1; }
new=$(mktemp)
trap 'rm -f "$new"' EXIT
{
  sed -n "1,/^$(sed 's/[^^]/[&]/g; s/\^/\\^/g' <<<"$begin")\$/p" "$page" | sed '$d'
  draw
  sed -n "/^$(sed 's/[^^]/[&]/g; s/\^/\\^/g' <<<"$end")\$/,\$p" "$page" | sed '1d'
} >"$new"
if cmp -s "$new" "$page"; then
  echo "layers-doc: $page is current"
  exit 0
fi
if [ $fix = 1 ]; then
  cat "$new" >"$page"
  echo "layers-doc: $page redrawn"
  exit 0
fi
echo "layers-doc: $page is not current (scripts/layers-doc.sh --fix)" >&2
diff -u "$page" "$new" >&2 || true
exit 1
