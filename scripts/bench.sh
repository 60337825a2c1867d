#!/usr/bin/env bash
# Builds the benchmarks in release mode in build-bench/ and runs them. Arguments go to every
# benchmark program (for example --benchmark_filter=Read).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLUMO_BUILD_TESTS=OFF \
  -DVELLUMO_BUILD_BENCH=ON >/dev/null
cmake --build build-bench
for b in build-bench/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
