#!/usr/bin/env bash
# Checks the program as it is installed: installs the build into a temporary prefix and runs it
# from there, then builds the Debian package with CPack, checks what it holds and runs the program
# unpacked from it. The program must find its Defaults/ and Help/ beside the prefix it was installed
# to. Needs a finished build in BUILD_DIR (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath "${BUILD_DIR:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

fail() {
  echo "package-check: $*" >&2
  exit 1
}

# Runs the program installed under prefix: its usage, and a first start on an empty data folder,
# which seeds the user's templates and snippets from the installed Defaults/.
check_installed() {
  local prefix=$1 data
  "$prefix/bin/vellumo" --help >"$work/help.txt" || fail "$prefix/bin/vellumo --help failed"
  for word in --publish --expand --add-global-tags FILE; do
    grep -q -- "$word" "$work/help.txt" || fail "--help does not list $word"
  done
  data=$(mktemp -d -p "$work")
  XDG_DATA_HOME=$data "$prefix/bin/vellumo" --add-global-tags examples/demo-site/global-tags.cfg >/dev/null ||
    fail "$prefix/bin/vellumo --add-global-tags failed"
  for seeded in Templates/Blank.html Templates/Article.html Snipets/NavBar.snp; do
    [ -f "$data/Vellumo/$seeded" ] || fail "$prefix: $seeded not seeded from the installed Defaults/"
  done
  for file in bin/vellumo share/vellumo/Help/welcome.html share/applications/vellumo.desktop \
    share/mime/packages/vellumo.xml share/icons/hicolor/scalable/apps/vellumo.svg; do
    [ -f "$prefix/$file" ] || fail "$prefix: $file not installed"
  done
}

# The launcher entry is valid, and the MIME type compiles and names *.Vellumo files.
check_desktop_files() {
  local prefix=$1
  desktop-file-validate "$prefix/share/applications/vellumo.desktop" || fail "vellumo.desktop is not valid"
  mkdir -p "$work/mime/packages"
  cp "$prefix/share/mime/packages/vellumo.xml" "$work/mime/packages/"
  update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "vellumo.xml does not compile"; }
  [ -f "$work/mime/application/x-vellumo-project.xml" ] || fail "no application/x-vellumo-project type"
  # A glob without letter case is stored in lower case.
  grep -q 'application/x-vellumo-project:\*\.vellumo$' "$work/mime/globs2" || fail "no *.Vellumo glob"
}

cmake --install "$BUILD_DIR" --prefix "$work/prefix" >/dev/null
check_installed "$work/prefix"
check_desktop_files "$work/prefix"

(cd "$work" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/deb" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/deb/vellumo_*.deb)
dpkg-deb -c "$deb" >"$work/contents.txt"
for file in usr/bin/vellumo usr/share/vellumo/Defaults/Blank.HTML usr/share/vellumo/Help/welcome.html \
  usr/share/applications/vellumo.desktop usr/share/mime/packages/vellumo.xml \
  usr/share/icons/hicolor/scalable/apps/vellumo.svg; do
  grep -q " \./$file\$" "$work/contents.txt" || fail "the package lacks /$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libqscintilla2-qt6 qt6-qpa-plugins libsecret-1-0; do
  [[ $depends == *"$dependency"* ]] || fail "the package does not depend on $dependency: $depends"
done
dpkg-deb -x "$deb" "$work/root"
check_installed "$work/root/usr"
echo "package-check: installed program and $(basename "$deb") work"
