#!/usr/bin/env bash
# Start-up time and idle memory of the GUI program, to compare two builds.
#
#   bench/startup.sh [-n RUNS] [-i IDLE_SECONDS] [PROGRAM]
#
# PROGRAM defaults to build-bench/bin/vellumo, else build/bin/vellumo, of this checkout; any
# other build's program may be given (an older commit's, built in its own worktree). Each run
# opens a fresh copy of the demo site (examples/demo-site of this checkout, or $DEMO) under one
# Xvfb server and measures the time from the start of the process to its main window being
# mapped; after IDLE_SECONDS (default 2) without input it reads the process's memory and whether
# the browser engine's library is mapped, then ends the process. Memory is given as PSS (shared
# pages divided among the processes that map them, so other Qt programs running at the same time
# lower it), USS (the process's own pages, which they do not) and RSS. One
# warm-up run, not counted, comes first. Prints each run and the medians; exits with 1 when the
# engine's library was mapped in any run, since the program must not load it before a preview
# is shown.
set -euo pipefail

runs=7
idle=2
while getopts "n:i:h" option; do
  case $option in
    n) runs=$OPTARG ;;
    i) idle=$OPTARG ;;
    *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 0 ]; then
  program=$(realpath "$1")
elif [ -x "$here/build-bench/bin/vellumo" ]; then
  program=$here/build-bench/bin/vellumo
else
  program=$here/build/bin/vellumo
fi
demo=$(realpath "${DEMO:-$here/examples/demo-site}")
[ -x "$program" ] || { echo "startup: no program at $program" >&2; exit 2; }
[ -d "$demo" ] || { echo "startup: no demo site at $demo" >&2; exit 2; }

# Everything below runs inside one X server of its own.
if [ -z "${VELLUMO_STARTUP_INNER:-}" ]; then
  if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "startup: needs xvfb-run and xdotool (apt-get install xvfb xdotool)" >&2
    exit 2
  fi
  # A server number of its own: xvfb-run -a starts looking at 99, where other runs look too.
  exec env VELLUMO_STARTUP_INNER=1 xvfb-run -a -n $((200 + RANDOM % 700)) -s "-screen 0 1600x1000x24" \
    bash "$0" -n "$runs" -i "$idle" "$program"
fi

unset QT_QPA_PLATFORM QTWEBENGINE_DISABLE_SANDBOX
work=$(mktemp -d /tmp/vellumo-startup.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The program's data folder (settings, templates) is its own, kept from run to run as a user's is.
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_DATA_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One run: appends "START_MS PSS_KB USS_KB RSS_KB ENGINE_MAPPED(0/1)" to the file $1.
measure() {
  local site=$work/site
  rm -rf "$site" && cp -a "$demo/." "$site/"
  local project
  project=$(find "$site" -maxdepth 1 -type f -iname '*.vellumo' | sort | head -n 1)
  local start
  start=$(now_ms)
  "$program" ${project:+"$project"} >"$work/program.log" 2>&1 &
  pid=$!
  # xdotool's own --sync looks only every half second; this loop looks every ~10 ms.
  until xdotool search --all --onlyvisible --pid "$pid" --name Vellumo >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "startup: the program ended before its window showed:" >&2
      tail -n 20 "$work/program.log" >&2
      exit 1
    fi
    if [ $(($(now_ms) - start)) -gt 60000 ]; then
      echo "startup: no window after 60 s" >&2
      exit 1
    fi
    sleep 0.01
  done
  local shown
  shown=$(now_ms)
  sleep "$idle"
  local memory mapped=0
  memory=$(awk '/^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { u += $2 } /^Rss:/ { r = $2 }
                END { print p, u, r }' "/proc/$pid/smaps_rollup")
  if grep -q 'libQt6WebEngine' "/proc/$pid/maps"; then mapped=1; fi
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  echo "$((shown - start)) $memory $mapped" >>"$1"
}

echo "program: $program"
echo "demo:    $demo ($runs runs, ${idle} s idle each, plus one warm-up)"
measure "$work/warm-up"
: >"$work/results"
for i in $(seq 1 "$runs"); do
  measure "$work/results"
  read -r ms pss uss rss mapped < <(tail -n 1 "$work/results")
  printf 'run %2d: start-up %5d ms   PSS %6.1f MB   USS %6.1f MB   RSS %6.1f MB   engine mapped: %s\n' \
    "$i" "$ms" "$(mb "$pss")" "$(mb "$uss")" "$(mb "$rss")" "$([ "$mapped" = 1 ] && echo yes || echo no)"
done
column() { awk -v c="$1" '{ print $c }' "$work/results" | median; }
mapped=$(awk '{ n += $5 } END { print n + 0 }' "$work/results")
echo "median start-up: $(column 1) ms"
echo "median PSS:      $(mb "$(column 2)") MB"
echo "median USS:      $(mb "$(column 3)") MB"
echo "median RSS:      $(mb "$(column 4)") MB"
if [ "$mapped" -eq 0 ]; then
  echo "libQt6WebEngine mapped: no"
else
  echo "libQt6WebEngine mapped: yes, in $mapped of $runs runs"
  exit 1
fi
