#!/usr/bin/env bash
# check-format.sh [ROOT] - every C++ file of the tree is as clang-format
# (Debian's, with the root .clang-format) writes it. Lists the files that
# are not and exits 1; `scripts/check-format.sh --fix` formats them.
set -euo pipefail
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
cd "${1:-$(dirname "$0")/..}"
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (apt-get install clang-format)" >&2; exit 1; }

status=0
while IFS= read -r file; do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    if [ $fix = 1 ]; then
      clang-format --style=file -i "$file"
    else
      echo "check-format: $file is not formatted (scripts/check-format.sh --fix)"
      status=1
    fi
  fi
done < <(git ls-files -- '*.cpp' '*.h' '*.inl')
[ $status = 0 ] && [ $fix = 0 ] && echo "check-format: every file is formatted"
exit $status
