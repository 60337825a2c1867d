#!/usr/bin/env bash
# Sets up the machine, builds Vellumo and runs it. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/bin/vellumo" "$@"
