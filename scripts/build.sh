#!/usr/bin/env bash
# Configures and builds Vellumo with its tests in build/ (set BUILD_DIR to use another folder).
# Arguments are passed to the build: "--target x y" builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# ccache, when installed, shares compiled objects between build folders and checkouts.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" "$@"
