#!/usr/bin/env bash
# Sets up the machine, builds Vellumo and runs it. Arguments are passed on to the program; without
# arguments it opens a fresh copy of the demo site (examples/demo-site/) made under /tmp, so the
# demo itself is never changed. When the demo site is not there, the program starts without one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
program="${BUILD_DIR:-build}/bin/vellumo"

if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi

if [ -d examples/demo-site ]; then
  copy=$(mktemp -d /tmp/vellumo-demo.XXXXXX)
  cp -a examples/demo-site/. "$copy/"
  project=$(find "$copy" -maxdepth 1 -type f -iname '*.vellumo' | sort | head -n 1)
  if [ -n "$project" ]; then
    # The demo's footer uses a global ZorvoTag; global tags live in the user's settings file.
    if [ -f "$copy/global-tags.cfg" ]; then
      "$program" --add-global-tags "$copy/global-tags.cfg" || true
    fi
    echo "run: opening a copy of the demo site: $project"
    exec "$program" "$project"
  fi
  echo "run: no project file in examples/demo-site; starting without a project" >&2
else
  echo "run: examples/demo-site is missing; starting without a project" >&2
fi
exec "$program"
