#!/usr/bin/env bash
# check-includes.sh [ROOT] - the include rule of the floors (docs/layers.md),
# from the floor table (cmake/FloorTable.cmake).
#
# - Every <dosgfx/...> include names a header that lies at that path under a
#   floor's include/ folder in the tree.
# - A floor's files include only their own floor's headers and those of the
#   floors below it (through the table's "below", all the way down).
# - examples/ use only what is installed (no test-only library).
# - No include path climbs with "..", and no quoted include names a floor's
#   public header: those are <dosgfx/...> inside the tree as outside it.
# - The tree holds no symbolic links: every include is followed as it lies.
#
# The build enforces the floor rule as well (a target sees only the include
# folders of the floors it links); this check also covers the files that no
# build of this machine compiles (the web host natively). Exit status 1 with
# one line per offending include.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
command -v cmake >/dev/null || { echo "check-includes: cmake is missing" >&2; exit 1; }

# The table: folder -> its header folder, its name, what it may include.
declare -A headers_of built_of below_of name_headers name_below
folders=()
while IFS='|' read -r name folder header_folder below built _role; do
  folders+=("$folder")
  headers_of[$folder]=$header_folder
  built_of[$folder]=$built
  below_of[$folder]=${below//,/ }
  name_headers[$name]="${name_headers[$name]:-} $header_folder"
  name_below[$name]="${name_below[$name]:-} ${below//,/ }"
done < <(cmake -P cmake/FloorTable.cmake)

# The header folders a floor may include: its own and, through "below",
# those of every floor beneath it.
allowed_headers() {  # FOLDER
  local -A seen=()
  local todo=(${below_of[$1]}) result=" ${headers_of[$1]} " name
  while [ ${#todo[@]} -gt 0 ]; do
    name=${todo[0]}
    todo=("${todo[@]:1}")
    [ -n "${seen[$name]:-}" ] && continue
    seen[$name]=1
    result+="${name_headers[$name]} "
    todo+=(${name_below[$name]:-})
  done
  echo "$result"
}

# The floor a file belongs to: the longest folder of the table it lies in.
floor_of() {  # FILE
  local best="" folder
  for folder in "${folders[@]}"; do
    if [[ $1 == "$folder"/* ]] && [ ${#folder} -gt ${#best} ]; then best=$folder; fi
  done
  echo "$best"
}

# The header folders that hold dosgfx/REST.
home_of() {  # REST
  local folder result=""
  for folder in "${folders[@]}"; do
    local h=${headers_of[$folder]}
    if [ -f "$h/include/dosgfx/$1" ] && [[ " $result " != *" $h "* ]]; then result+="$h "; fi
  done
  echo "$result"
}

status=0
complain() {  # FILE LINE INCLUDE WHY
  echo "$1:$2: $3: $4"
  status=1
}

if [ -d .git ] && links=$(git ls-files -s | awk '$1 == "120000" { print $4 }') && [ -n "$links" ]; then
  while IFS= read -r link; do complain "$link" 0 "(link)" "the tree holds no symbolic links"; done <<<"$links"
fi

while IFS= read -r file; do
  floor=$(floor_of "$file")
  allowed=""
  [ -n "$floor" ] && allowed=$(allowed_headers "$floor")
  while IFS= read -r hit; do
    line=${hit%%:*}
    include=${hit#*:}
    case "$include" in
      *'"'*..*'"'* | *'<'*..*'>'*) complain "$file" "$line" "$include" "relative include paths leave the include folders"; continue ;;
      '"dosgfx/'* | '"platform/'* | '"raster/'* | '"gfx/'* | '"text/'* | '"mouse/'* | '"app/'* | '"host/'* | '"library/'*)
        complain "$file" "$line" "$include" "the project's headers are included as <dosgfx/...>"; continue ;;
    esac
    [[ $include =~ ^\<dosgfx/([^>]+)\> ]] || continue
    rest=${BASH_REMATCH[1]}
    homes=$(home_of "$rest")
    if [ -z "$homes" ]; then
      complain "$file" "$line" "$include" "no floor has this header (FOLDER/include/dosgfx/$rest)"
      continue
    fi
    if [ -n "$floor" ]; then
      ok=0
      for h in $homes; do [[ $allowed == *" $h "* ]] && ok=1; done
      [ $ok = 1 ] || complain "$file" "$line" "$include" "$floor/ may include only the headers of:$allowed"
    elif [[ $file == examples/* ]]; then
      ok=0
      for h in $homes; do
        for folder in "${folders[@]}"; do
          [ "${headers_of[$folder]}" = "$h" ] && [ "${built_of[$folder]}" != tests ] && ok=1
        done
      done
      [ $ok = 1 ] || complain "$file" "$line" "$include" "the examples use only installed headers"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1:/; s/[[:space:]]*(\/\/.*)?$//')
done < <(git ls-files -- '*.cpp' '*.h' '*.inl' 2>/dev/null || find . \( -name '*.cpp' -o -name '*.h' -o -name '*.inl' \) -not -path './build*' | sed 's|^\./||')

[ $status = 0 ] && echo "check-includes: every include names a header in the tree and points down"
exit $status
