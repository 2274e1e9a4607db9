#!/bin/sh
# write-page.sh SCDOC SOURCE PAGE.gz - a manual page from its scdoc source,
# compressed without name or time (the same bytes on every build); PAGE.gz
# appears complete or not at all.
set -eu
scdoc=$1 source=$2 page=$3
mkdir -p "$(dirname "$page")"
"$scdoc" < "$source" > "$page.roff"
gzip -9n -c "$page.roff" > "$page.part"
rm -f "$page.roff"
mv "$page.part" "$page"
