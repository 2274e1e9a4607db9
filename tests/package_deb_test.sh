#!/usr/bin/env bash
# package_deb_test.sh BUILD_DIR [MANPAGES [WINDOW]] - the Debian package as a user meets it:
# cpack builds it from BUILD_DIR; its files lie where Debian puts them (the
# libraries, CMake package and pkg-config files in the multiarch folder
# under /usr, the build's GUIDE_PACKAGE_LIBDIR, the documents with a machine-readable copyright file
# and a changelog in /usr/share/doc/PACKAGE, nothing at the plain install's
# places), and lintian, where installed, finds nothing more than the
# package's known remarks; dpkg -i installs it, the installed programs answer
# --help and --version, the guide runs headless on the installed demo data
# from an empty folder, the manual pages, menu entries, icons and completion
# are where the desktop looks for them, the example builds against the
# installed library through CMake's and pkg-config's own search paths, and
# dpkg -r takes every file away again.
#
# Installing changes the machine it runs on, so it is careful: it needs root
# (else only the package's files are checked, and the test says it skipped
# the rest, status 77), leaves alone a machine that already has the package
# installed (skipped the same way), runs one at a time (a lock), and removes
# the package on any way out once it has installed it.
#
# MANPAGES is 0 when the build leaves the manual pages out
# (GUIDE_BUILD_MANPAGES=OFF): the package then has none, and that part is
# not checked (it says so). WINDOW is 0 when the build has no SDL2 window
# (GUIDE_BUILD_WINDOW=OFF): the package then does not depend on SDL2.
set -euo pipefail

BUILD_DIR=$(cd "$1" && pwd)
MANPAGES=${2:-1}
WINDOW=${3:-1}
LIBDIR=/usr/$(sed -n 's/^GUIDE_PACKAGE_LIBDIR:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PACKAGE=dungeon-screen-guide
DOC=/usr/share/doc/$PACKAGE
SKIP=77
LOCK=/tmp/$PACKAGE-package-test.lock

skip() {
  echo "SKIPPED: $*"
  exit $SKIP
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[ "$LIBDIR" != /usr/ ] || fail "$BUILD_DIR/CMakeCache.txt names no GUIDE_PACKAGE_LIBDIR"
for tool in dpkg dpkg-deb dpkg-query dpkg-parsechangelog cpack flock; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    dpkg -r "$PACKAGE" >/dev/null 2>&1 || echo "could not remove $PACKAGE: remove it with dpkg -r $PACKAGE" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# ---- Build --------------------------------------------------------------------
(cd "$BUILD_DIR" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
}
debs=("$work"/package/"$PACKAGE"_*.deb)
[ -f "${debs[0]}" ] || fail "cpack wrote no $PACKAGE_*.deb"
deb=${debs[0]}
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"

expected=(/usr/bin/screen-guide /usr/bin/make-demo-data /usr/bin/gfx-convert /usr/bin/gfx-view /usr/bin/gfx-demo
  /usr/share/screen-guide/demo-data/SCREEN.TSC /usr/share/screen-guide/demo-data/tt.tf8
  /usr/share/applications/screen-guide.desktop /usr/share/applications/gfx-demo.desktop
  /usr/share/icons/hicolor/256x256/apps/screen-guide.png /usr/share/icons/hicolor/64x64/apps/gfx-demo.png
  /usr/share/bash-completion/completions/screen-guide /usr/include/dosgfx/dosgfx.h
  "$LIBDIR/libdosgfx.a" "$LIBDIR/libdosgfx_platform.a" "$LIBDIR/libdosgfx_host.a"
  "$LIBDIR/pkgconfig/dosgfx.pc" "$LIBDIR/pkgconfig/dosgfx-host.pc" "$LIBDIR/cmake/dosgfx/dosgfxConfig.cmake"
  "$DOC/copyright" "$DOC/changelog.gz" "$DOC/README.md" "$DOC/package.md")
if [ "$MANPAGES" = 1 ]; then
  expected+=(/usr/share/man/man1/screen-guide.1.gz /usr/share/man/man1/gfx-convert.1.gz)
else
  echo "not checked: the manual pages (this build leaves them out, GUIDE_BUILD_MANPAGES=OFF)"
fi
for path in "${expected[@]}"; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
if [ "$WINDOW" = 1 ]; then
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
else
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 && fail "a package without the window depends on SDL2"
fi

# ---- Layout -------------------------------------------------------------------
# Libraries only in the multiarch folder, documents only in the package's
# own folder: nothing at the places a plain install uses.
lib_files=$(grep -E '^/usr/lib/.+[^/]$' "$work/contents" | grep -v "^$LIBDIR/" || true)
[ -z "$lib_files" ] || fail "files in /usr/lib outside $LIBDIR: $lib_files"
doc_files=$(grep -E '^/usr/share/doc/.+[^/]$' "$work/contents" | grep -v "^$DOC/" || true)
[ -z "$doc_files" ] || fail "documents outside $DOC: $doc_files"
grep -qx "$DOC/LICENSE" "$work/contents" && fail "$DOC has LICENSE beside copyright, which holds its text"

# copyright in the machine-readable format: its header, one Files paragraph
# for everything under the licence named Expat (the MIT licence), and that
# licence's text as LICENSE gives it.
dpkg-deb -x "$deb" "$work/unpacked"
copyright=$work/unpacked$DOC/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright does not start with the machine-readable format's Format line"
grep -qx "Files: \*" "$copyright" || fail "copyright has no 'Files: *' paragraph"
grep -qx "License: Expat" "$copyright" || fail "copyright does not name the licence Expat"
grep -q "MIT" "$copyright" || fail "copyright does not say the licence is the MIT licence"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$SOURCE_DIR/LICENSE")" "$copyright" ||
  fail "copyright does not name LICENSE's holder"
# The licence's text: the lines of LICENSE from the permission notice on,
# each indented by one space, empty ones as " .".
cmp -s <(sed -n '/^Permission is hereby granted/,$p' "$SOURCE_DIR/LICENSE" | sed 's/^$/./; s/^/ /') \
  <(sed -n '/^ Permission is hereby granted/,$p' "$copyright") ||
  fail "copyright's licence text is not LICENSE's"
[ "$(grep -c '^License: Expat$' "$copyright")" -eq 2 ] || fail "copyright lacks the stand-alone Expat paragraph"
gzip -dc "$work/unpacked$DOC/changelog.gz" >"$work/changelog" || fail "changelog.gz is not gzip"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = \
  "$(dpkg-deb -f "$deb" Version)" ] || fail "changelog.gz's latest entry is not the package's version"

# lintian, where installed: nothing but the remarks this package is known to
# draw (the default Maintainer's address, and the section games for a guide
# to a game, which Debian keeps for games themselves).
if command -v lintian >/dev/null; then
  lintian --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog,package-section-games-but-contains-no-game \
    "$deb" >"$work/lintian.log" 2>&1 || true
  grep -E '^[EW]: ' "$work/lintian.log" >&2 && fail "lintian found errors or warnings above"
else
  echo "not checked: lintian (not installed)"
fi

# ---- Install ------------------------------------------------------------------
[ "$(id -u)" -eq 0 ] || skip "the package's files were checked; installing it needs root"
exec 9>"$LOCK"
flock -w 600 9 || fail "another run of this test held $LOCK for 10 minutes"
if dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "ok installed"; then
  skip "the package's files were checked; $PACKAGE is installed on this machine already, which this test leaves alone"
fi

dpkg -i "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  installed=1
  fail "dpkg -i failed"
}
installed=1

help=$(screen-guide --help) || fail "screen-guide --help failed"
grep -q "/usr/share/screen-guide/demo-data" <<<"$help" || fail "--help does not name the installed demo data"
for program in screen-guide make-demo-data gfx-convert gfx-view gfx-demo; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not the installed one"
  [ "$("$program" --version | head -n 1)" = "$program $(dpkg-query -W -f='${Version}' "$PACKAGE")" ] ||
    fail "$program --version does not say the package's version"
done

# The guide from an empty folder, no --data: the installed demo data, and
# nothing said about missing files.
mkdir "$work/empty"
cat >"$work/run.txt" <<EOF
wait 8500
move 200 150
wait 200
snapshot $work/first.png
key esc
wait 100
EOF
status=0
(cd "$work/empty" && screen-guide --headless "$work/run.txt") >"$work/run.out" 2>"$work/run.err" || status=$?
[ "$status" -eq 0 ] || fail "the headless run ended with $status: $(cat "$work/run.err")"
! grep -q "data files" "$work/run.err" || fail "the installed guide missed data files: $(cat "$work/run.err")"
[ -s "$work/first.png" ] || fail "the headless run wrote no snapshot"
# The snapshot's picture is the demo data's first picture (the arrow aside):
# gfx-convert turns it back into a TSC, compared outside the arrow's rows.
gfx-convert "$work/first.png" "$work/first.tsc" || fail "gfx-convert could not read the snapshot"
# Pixel (0, 0) is left out: the arrow's first move clears it once.
cmp -s <(head -c 48000 "$work/first.tsc" | tail -c +2) \
  <(head -c 48000 /usr/share/screen-guide/demo-data/SCREEN.TSC | tail -c +2) ||
  fail "the guide did not show the installed demo data"

if [ "$MANPAGES" = 1 ] && command -v man >/dev/null; then
  man -w screen-guide | grep -q "^/usr/share/man/man1/screen-guide.1.gz$" || fail "man does not find screen-guide(1)"
fi
# The example builds against the installed library from the places CMake
# and pkg-config look by themselves.
[ "$(pkg-config --variable=libdir dosgfx)" = "$LIBDIR" ] || fail "pkg-config does not find dosgfx.pc in $LIBDIR"
cmake -S "$SOURCE_DIR/examples/rectangle" -B "$work/example" >"$work/example.log" 2>&1 &&
  cmake --build "$work/example" >>"$work/example.log" 2>&1 || {
  cat "$work/example.log" >&2
  fail "the example does not build against the installed package"
}
grep -qx "dosgfx_DIR:PATH=$LIBDIR/cmake/dosgfx" "$work/example/CMakeCache.txt" ||
  fail "the example did not find the package in $LIBDIR/cmake/dosgfx"
"$work/example/draw-rectangle" || fail "the example built against the package draws no rectangle"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/screen-guide.desktop /usr/share/applications/gfx-demo.desktop ||
    fail "a menu entry is not valid"
fi

# ---- Remove -------------------------------------------------------------------
dpkg -r "$PACKAGE" >"$work/remove.log" 2>&1 || {
  cat "$work/remove.log" >&2
  fail "dpkg -r failed"
}
installed=0
! dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "ok installed" || fail "$PACKAGE is still installed"
left=0
while read -r path; do
  [ -z "$path" ] || [ "${path%/}" != "$path" ] && continue  # folders: shared with other packages
  if [ -e "$path" ]; then
    echo "left behind: $path" >&2
    left=1
  fi
done <"$work/contents"
[ "$left" -eq 0 ] || fail "dpkg -r left files behind"
[ ! -e /usr/share/screen-guide ] || fail "dpkg -r left /usr/share/screen-guide"
echo "installed, ran and removed $(basename "$deb")"
