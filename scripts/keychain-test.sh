#!/usr/bin/env bash
# Runs the keychain test (publish_password_keychain_test) in a private D-Bus session with a GNOME
# keyring unlocked there, kept in a temporary folder, so the password key really goes through the
# Secret Service. The test fails rather than skips here if the keychain is missing. Needs a build
# in build/ (set BUILD_DIR to use another folder).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime" VELLUMO_REQUIRE_KEYCHAIN=1
cd "$BUILD_DIR"
# The daemon ends with the session; the keyring's password only unlocks this throwaway keyring.
dbus-run-session -- bash -c '
  echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  ctest -R "^publish_password_keychain_test$" --output-on-failure --no-tests=error --timeout 300
' 2> >(grep -v "Failed to set fd limit" >&2)
