#!/usr/bin/env bash
# install-dependencies.sh - install, through apt, the Debian 12 packages the
# build, the tests and the demo data need, when any of them is missing.
#
#   scripts/install-dependencies.sh          the native build and its tests
#   scripts/install-dependencies.sh --web    and the WebAssembly build (emscripten, with
#                                            Debian's acorn for its optimiser, python3 to serve it)
#   scripts/install-dependencies.sh --browser   and the browser tests (Chromium, Firefox ESR,
#                                               Node.js and npm)
#   scripts/install-dependencies.sh --pictures  and what make-readme-pictures.sh needs (pypng)
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libdeflate-dev libleptonica-dev libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  console-data xvfb xauth xdotool strace clang-format
  pngquant scdoc man-db dpkg-dev desktop-file-utils file imagemagick
)
web_packages=(emscripten node-acorn python3)
for option in "$@"; do
  case "$option" in
    --web) packages+=("${web_packages[@]}") ;;
    --browser) packages+=("${web_packages[@]}" chromium firefox-esr) ;;
    --pictures) packages+=(python3-png) ;;
    *) echo "install-dependencies.sh: unknown option '$option' (--web, --browser, --pictures)" >&2; exit 2 ;;
  esac
done
# Node.js and npm may come from elsewhere than Debian (a newer node on PATH):
# only ask for Debian's when there is none.
if [[ " $* " == *" --browser "* ]]; then
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
