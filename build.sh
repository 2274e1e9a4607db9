#!/usr/bin/env bash
# build.sh - set up, build, run and test on Debian 12.
#
#   ./build.sh run    install what is missing, build the guide and the demo data, open it
#   ./build.sh test   install what is missing, build twice (plain and with the
#                     address and undefined-behaviour sanitizers), run every test,
#                     then build the WebAssembly version and test it in Chromium
#   ./build.sh build  install what is missing and build (no run, no tests)
#   ./build.sh web    install what is missing, build the WebAssembly version
#                     into build-web/site/ and serve it at http://127.0.0.1:8000/
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${BUILD_DIR:-build}
ASAN_BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
WEB_BUILD_DIR=${WEB_BUILD_DIR:-build-web}
WEB_PORT=${WEB_PORT:-8000}
JOBS=${JOBS:-$(nproc)}

configure_and_build() {  # DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$JOBS"
}

# The WebAssembly build: the demo data come from the native build (its
# make-demo-data), the rest from Debian's emscripten. Its JavaScript optimiser
# looks for acorn among Debian's node modules, where the node on PATH does not.
build_web() {
  scripts/install-dependencies.sh --web
  cmake -S . -B "$BUILD_DIR" -G Ninja
  cmake --build "$BUILD_DIR" -j "$JOBS" --target demo_data
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  emcmake cmake -S . -B "$WEB_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUIDE_NATIVE_BUILD_DIR="$PWD/$BUILD_DIR"
  cmake --build "$WEB_BUILD_DIR" -j "$JOBS"
}

# The browser tests: Debian's Chromium driven by playwright-core (npm, as
# locked in tests/web/package-lock.json; it downloads no browser).
test_web() {
  scripts/install-dependencies.sh --browser
  build_web
  (
    cd tests/web
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
    GUIDE_SITE_DIR="$OLDPWD/$WEB_BUILD_DIR/site" GUIDE_NATIVE_BIN="$OLDPWD/$BUILD_DIR/bin" \
    GUIDE_DEMO_DATA="$OLDPWD/$BUILD_DIR/share/screen-guide/demo-data" GUIDE_TEST_OUTPUT="$OLDPWD/$WEB_BUILD_DIR/test-output" \
      node --test --test-concurrency=1
  )
}

case "${1:-}" in
  run)
    # Only the guide and its demo data are built; the guide finds the demo
    # data beside its program, as an installed one does.
    scripts/install-dependencies.sh
    cmake -S . -B "$BUILD_DIR" -G Ninja
    cmake --build "$BUILD_DIR" -j "$JOBS" --target screen-guide demo_data
    shift
    exec "$BUILD_DIR/bin/screen-guide" "$@"
    ;;
  test)
    scripts/install-dependencies.sh
    configure_and_build "$BUILD_DIR" -DGUIDE_WERROR=ON
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
    configure_and_build "$ASAN_BUILD_DIR" -DGUIDE_WERROR=ON -DGUIDE_SANITIZE=ON -DGUIDE_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir "$ASAN_BUILD_DIR" --output-on-failure -j "$JOBS"
    test_web
    ;;
  build)
    scripts/install-dependencies.sh
    configure_and_build "$BUILD_DIR"
    ;;
  web)
    build_web
    echo "The guide in a browser: http://127.0.0.1:$WEB_PORT/ (serving $WEB_BUILD_DIR/site; Ctrl+C stops)"
    exec python3 -m http.server "$WEB_PORT" --bind 127.0.0.1 --directory "$WEB_BUILD_DIR/site"
    ;;
  *)
    echo "usage: $0 run|test|build|web" >&2
    exit 2
    ;;
esac
