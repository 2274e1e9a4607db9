#!/usr/bin/env bash
# run-web-figures.sh - measures the web build's figures in one run and prints
# them as one markdown table (tests/web/web-figures.mjs says how each is
# taken): script + .wasm and the whole page gzip-compressed, navigation to
# the title's first frame against the desktop window's start-up, the page's
# CPU while the guide waits for input, the fades' pace, and a pointer move to
# the frame presented with it.
#
#   bench/run-web-figures.sh [BUILD_DIR [WEB_BUILD_DIR]]   (defaults: build, build-web)
#
# Needs the native build (bin/, share/screen-guide/demo-data/), the web build (site/), Chromium, Xvfb
# and the npm packages of tests/web (./build.sh test brings them all).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
BUILD=${1:-build}
WEB_BUILD=${2:-build-web}
[ -x "$BUILD/bin/screen-guide" ] || { echo "run-web-figures.sh: $BUILD/bin/screen-guide is missing; build first" >&2; exit 2; }
[ -f "$WEB_BUILD/site/index.html" ] || { echo "run-web-figures.sh: no site in $WEB_BUILD; run ./build.sh web first" >&2; exit 2; }
[ -d tests/web/node_modules/playwright-core ] || (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
GUIDE_SITE_DIR="$PWD/$WEB_BUILD/site" GUIDE_NATIVE_BIN="$PWD/$BUILD/bin" GUIDE_DEMO_DATA="$PWD/$BUILD/share/screen-guide/demo-data" \
  exec node tests/web/web-figures.mjs
