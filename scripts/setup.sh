#!/usr/bin/env bash
# Installs every Debian package needed to build, run, test, benchmark and fuzz Vellumo.
# Idempotent: packages already installed are skipped. Runs as root, or through sudo otherwise.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  # Qt 6 and the editor component
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libqscintilla2-qt6-dev qtkeychain-qt6-dev libssl-dev
  # fonts and icons the program relies on
  fonts-liberation2 breeze-icon-theme adwaita-icon-theme
  # tests, benchmarks, fuzzing, the style check
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev clang-format
  # the keychain that keeps the FTP password key (QtKeychain loads libsecret), and the private
  # D-Bus session with an unlocked keyring in which scripts/keychain-test.sh tests it
  libsecret-1-0 dbus dbus-daemon gnome-keyring
  # trying the GUI as a user would
  xvfb xauth xdotool imagemagick
  # checking the installed program and its package (desktop-file-validate, update-mime-database, cpack's shlibdeps)
  desktop-file-utils shared-mime-info dpkg-dev
  # uploads over FTP, FTPS and SFTP, and the servers the upload tests start on loopback
  libcurl4-openssl-dev openssh-server openssh-client vsftpd openssl
  # the live preview's browser engine, built as a plugin of its own
  qt6-webengine-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# The servers the tests start (sshd, vsftpd) are installed as programs only: no service of the
# machine is started by the installation.
policy=/usr/sbin/policy-rc.d
made_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  made_policy=1
fi
status=0
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" || status=$?
if [ -n "$made_policy" ]; then $SUDO rm -f "$policy"; fi
exit $status
