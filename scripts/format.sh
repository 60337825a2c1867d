#!/usr/bin/env bash
# Checks the house style of the C++ sources (.clang-format) and lists the files that differ;
# with --fix it rewrites them in place. CLANG_FORMAT names another clang-format binary.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "${1:-}" = --fix ]; then
  "$CLANG_FORMAT" -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! "$CLANG_FORMAT" "$f" | cmp -s - "$f"; then
    echo "format: $f differs from the house style (bash scripts/format.sh --fix rewrites it)"
    bad=1
  fi
done
exit $bad
