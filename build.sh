#!/usr/bin/env bash
# build.sh - set up, build, run and test on Debian 12.
#
#   ./build.sh run    install what is missing, build the guide and the demo data, open it
#   ./build.sh test   install what is missing, build twice (plain and with the
#                     address and undefined-behaviour sanitizers), run every test
#   ./build.sh build  install what is missing and build (no run, no tests)
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${BUILD_DIR:-build}
ASAN_BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
JOBS=${JOBS:-$(nproc)}

configure_and_build() {  # DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$JOBS"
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
    ;;
  build)
    scripts/install-dependencies.sh
    configure_and_build "$BUILD_DIR"
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
