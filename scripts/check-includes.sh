#!/usr/bin/env bash
# check-includes.sh [ROOT] - the include rule of the floors (docs/layers.md).
#
# A floor's files include the project's headers only as <dosgfx/FLOOR/...>,
# and only of the floors below them (and their own). The build enforces most
# of this already (each floor sees only the include roots of the floors it
# links); this check also catches what an include root cannot: a relative
# path, a quoted include of a floor, the host core reaching into a host
# beside it. Exit status 1 with one line per offending include.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# What the files of each place may include, as <dosgfx/X/ prefixes
# ("dosgfx.h" is the whole library's header).
allowed_for() {
  case "$1" in
    platform/*) echo "platform" ;;
    raster/*) echo "platform raster" ;;
    gfx/*) echo "platform raster gfx" ;;
    mouse/*) echo "platform mouse" ;;
    text/*) echo "platform raster gfx text" ;;
    library/*) echo "platform raster gfx mouse text dosgfx.h" ;;
    app/*) echo "platform raster gfx mouse text dosgfx.h app" ;;
    host/window_* | host/web_* | host/runner*) echo "platform host" ;;
    host/*) echo "platform host-core" ;;
    *) echo "any" ;;
  esac
}

status=0
while IFS= read -r file; do
  allowed=$(allowed_for "$file")
  while IFS= read -r hit; do
    line=${hit%%:*}
    include=${hit#*:}
    complain() {
      echo "$file:$line: $include: $1"
      status=1
    }
    case "$include" in
      *'"'*..*'"'* | *'<'*..*'>'*) complain "relative include paths leave the include roots"; continue ;;
      *'"'platform/* | *'"'raster/* | *'"'gfx/* | *'"'text/* | *'"'mouse/* | *'"'app/* | *'"'host/*)
        complain "the project's headers are included as <dosgfx/FLOOR/...>"; continue ;;
    esac
    [[ $include =~ \<dosgfx/([^/>]+) ]] || continue
    target=${BASH_REMATCH[1]}
    [ "$allowed" = "any" ] && continue
    ok=0
    for floor in $allowed; do
      if [ "$floor" = "$target" ]; then ok=1; fi
      # The host core may not reach the window, web or runner beside it.
      if [ "$floor" = "host-core" ] && [ "$target" = "host" ] &&
        ! [[ $include =~ \<dosgfx/host/(window_|web_|runner) ]]; then ok=1; fi
    done
    [ $ok = 1 ] || complain "${file%%/*}/ may include only: $allowed"
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1:/')
  # Files outside the floors may not include a floor's header by a quoted path either.
done < <(git ls-files -- '*.cpp' '*.h' '*.inl' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' -o -name '*.inl' | sed 's|^\./||')

[ $status = 0 ] && echo "check-includes: every include points down"
exit $status
