#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ (set
# SANITIZE_BUILD_DIR to use another folder) and runs them there. Any report of either sanitizer
# fails the test that caused it.
#
# By default only the tests of the core, the editors, the uploads and the preview's addresses run (the code that parses
# files, edits text, takes what servers send or answers what a page asks for, where memory faults hide); the dialogs and the
# picture galleries are left to the plain suite, so the sanitizer build stays a fraction of a full one. SANITIZE_TESTS sets another ctest
# regular expression ("." for every test). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
TESTS=${SANITIZE_TESTS:-^(core_|editors_|tags_expansion_|tags_custom_test|project_file_test|project_lifecycle_|publish_engine_|publish_password_test|library_templates_|upload_(listing|trust)_test|publish_upload_test|preview_site_test)}
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables only: the sanitizers' reports keep file and line, and the build is quicker
# than an optimised one with full debug information.
flags="-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVELLUMO_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS_SANITIZE="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}" >/dev/null
# The chosen tests, as ctest knows them after configuring, minus the picture galleries and the
# build checks; each test is the program of the same name.
mapfile -t tests < <(cd "$BUILD_DIR" && ctest -N -R "$TESTS" -E 'gallery|house_style|_has_no_' |
  sed -n 's/^ *Test *#[0-9]*: *//p')
[ ${#tests[@]} -gt 0 ] || { echo "sanitize: no test matches $TESTS" >&2; exit 1; }
echo "sanitize: ${#tests[@]} test programs"
cmake --build "$BUILD_DIR" --target vellumo_data "${tests[@]}"
cd "$BUILD_DIR"
# Leaks are not checked: the toolkit's libraries keep caches (fonts, plugins) alive until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
regex="^($(IFS='|'; echo "${tests[*]}"))\$"
ctest --output-on-failure --timeout 900 -R "$regex" "$@"
