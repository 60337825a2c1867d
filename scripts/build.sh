#!/usr/bin/env bash
# Configures and builds Vellumo with its tests in build/ (set BUILD_DIR to use another folder).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD_DIR"
