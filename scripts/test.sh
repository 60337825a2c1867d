#!/usr/bin/env bash
# Sets up the machine, builds everything, runs the fuzz targets for a short bounded time and
# then the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
cd "${BUILD_DIR:-build}"
ctest --output-on-failure --timeout 600
