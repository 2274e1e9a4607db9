#!/usr/bin/env bash
# build.sh - set up, build, run and test on Debian 12.
#
#   ./build.sh run    install what is missing, build the guide and the demo data, open it
#   ./build.sh test   install what is missing, build twice (plain and with the
#                     address and undefined-behaviour sanitizers), run every test,
#                     then build the WebAssembly version and test it in Chromium
#                     and in Firefox ESR
#   ./build.sh build  install what is missing and build (no run, no tests)
#   ./build.sh web    install what is missing, build the WebAssembly version
#                     into build-web/site/ and serve it at http://127.0.0.1:8000/
#
# The build folders and their settings are CMakePresets.json's: build/
# (preset plain), build-asan/ (sanitize) and build-web/ (web).
set -euo pipefail
cd "$(dirname "$0")"

for old in BUILD_DIR ASAN_BUILD_DIR WEB_BUILD_DIR; do
  if [ -n "${!old:-}" ]; then
    echo "build.sh: $old is no longer read; the build folders are CMakePresets.json's (build, build-asan, build-web)" >&2
    exit 2
  fi
done
WEB_PORT_ASKED=${WEB_PORT:-}
WEB_PORT=${WEB_PORT:-8000}
JOBS=${JOBS:-$(nproc)}

configure_and_build() {  # PRESET [build options...]
  local preset=$1
  shift
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$JOBS" "$@"
}

# The WebAssembly build: the demo data and the pages' icons come from the
# native build (its make-demo-data and make-icons), the rest from Debian's
# emscripten (the preset names its toolchain file, as emcmake would). Its
# JavaScript optimiser looks for acorn among Debian's node modules, where the
# node on PATH does not (the build preset adds them to NODE_PATH).
build_web() {
  scripts/install-dependencies.sh --web
  configure_and_build plain --target demo_data icons
  configure_and_build web
}

# The browser tests, every one in both browsers: Debian's Chromium driven by
# playwright-core, then Debian's Firefox ESR driven by puppeteer-core
# (npm, as locked in tests/web/package-lock.json; neither downloads a
# browser). Lighthouse (npm too) judges the pages in the Chromium run.
test_web() {
  scripts/install-dependencies.sh --browser
  build_web
  (
    cd tests/web
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
    # Both runs, whatever the first gives; the step fails if either did.
    failed=()
    for browser in chromium firefox; do
      echo "The browser tests in $browser:"
      GUIDE_BROWSER=$browser GUIDE_SITE_DIR="$OLDPWD/build-web/site" GUIDE_NATIVE_BIN="$OLDPWD/build/bin" \
      GUIDE_DEMO_DATA="$OLDPWD/build/share/screen-guide/demo-data" \
      GUIDE_TEST_OUTPUT="$OLDPWD/build-web/test-output/$browser" \
        node --test --test-concurrency=1 || failed+=("$browser")
    done
    if [ ${#failed[@]} -gt 0 ]; then
      echo "build.sh: the browser tests failed in: ${failed[*]}" >&2
      exit 1
    fi
  )
}

case "${1:-}" in
  run)
    # Only the guide and its demo data are built; the guide finds the demo
    # data beside its program, as an installed one does.
    scripts/install-dependencies.sh
    configure_and_build plain --target screen-guide demo_data
    shift
    exec build/bin/screen-guide "$@"
    ;;
  test)
    scripts/install-dependencies.sh
    configure_and_build plain
    ctest --preset plain -j "$JOBS"
    configure_and_build sanitize
    ctest --preset sanitize -j "$JOBS"  # with the sanitizers' options (CMakePresets.json)
    test_web
    ;;
  build)
    scripts/install-dependencies.sh
    configure_and_build plain
    ;;
  web)
    build_web
    # The port: WEB_PORT if set (refused when taken), else the first free
    # one from 8000. The server is told to take it only once it is known to
    # be free, so no address is printed for a server that cannot start.
    free_port() {  # FIRST LAST: the first port in FIRST..LAST that 127.0.0.1 can bind, or nothing
      python3 - "$1" "$2" <<'PY'
import socket, sys
for port in range(int(sys.argv[1]), int(sys.argv[2]) + 1):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
PY
    }
    if [ -n "$WEB_PORT_ASKED" ]; then
      port=$(free_port "$WEB_PORT" "$WEB_PORT")
      [ -n "$port" ] || { echo "build.sh: port $WEB_PORT (WEB_PORT) is in use; set WEB_PORT to a free one" >&2; exit 1; }
    else
      port=$(free_port 8000 8099)
      [ -n "$port" ] || { echo "build.sh: ports 8000 to 8099 are all in use; set WEB_PORT to a free one" >&2; exit 1; }
    fi
    echo "The guide in a browser: http://127.0.0.1:$port/ (serving build-web/site; Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
    ;;
  *)
    echo "usage: $0 run|test|build|web" >&2
    exit 2
    ;;
esac
