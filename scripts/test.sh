#!/usr/bin/env bash
# Sets up the machine, builds everything, runs the fuzz targets for a short bounded time, then
# the whole test suite, the keychain test in a D-Bus session, the installed program and its Debian
# package (scripts/package-check.sh), and then the same suite under the sanitizers (SANITIZE=0
# skips that).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure --timeout 600)
# The keychain test, skipped above for want of a keychain, in a D-Bus session with one.
bash scripts/keychain-test.sh
bash scripts/package-check.sh
if [ "${SANITIZE:-1}" != 0 ]; then bash scripts/sanitize.sh; fi
