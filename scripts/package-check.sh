#!/usr/bin/env bash
# Checks the program as it is installed: installs the build into a temporary prefix and runs it
# from there, then builds the Debian packages with CPack (vellumo and vellumo-webpreview, the live
# preview's browser engine plugin), checks what they hold and runs the program unpacked from them.
# The program must find its Defaults/ and Help/ beside the prefix it was installed to, and the
# plugin in its library folder; the program itself must not link the engine. Needs a finished
# build in BUILD_DIR (default build/).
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

# The libraries a binary names (NEEDED), one a line.
needed() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

# The program does not link the browser engine (it loads the plugin on first use); the plugin under
# prefix does, is the program's preview engine, finds all its libraries, and lies where the
# program looks for it. The program compiles in that folder relative to itself.
check_engine() {
  local prefix=$1 plugin rel
  if needed "$prefix/bin/vellumo" | grep -q '^libQt6WebEngine'; then
    fail "$prefix/bin/vellumo links the browser engine: $(needed "$prefix/bin/vellumo" | grep WebEngine | tr '\n' ' ')"
  fi
  plugin=$(find "$prefix/lib" -path '*/vellumo/libvellumo_webpreview.so' | head -n 1)
  [ -n "$plugin" ] || fail "$prefix: no lib/vellumo/libvellumo_webpreview.so (nor lib/<multiarch>/vellumo/)"
  needed "$plugin" | grep -q '^libQt6WebEngineWidgets' || fail "$plugin does not link Qt WebEngine"
  grep -q 'org.vellumo.PreviewEngine/' "$plugin" || fail "$plugin is not the preview engine plugin"
  if ldd "$plugin" | grep -q 'not found'; then
    fail "$plugin misses libraries: $(ldd "$plugin" | grep 'not found' | tr '\n' ' ')"
  fi
  rel=$(strings -n 6 "$prefix/bin/vellumo" | grep -x '\.\./lib[^ ]*/vellumo' | head -n 1 || true)
  [ -n "$rel" ] || fail "$prefix/bin/vellumo names no folder of the preview plugin"
  [ "$(realpath "$prefix/bin/$rel/libvellumo_webpreview.so")" = "$(realpath "$plugin")" ] ||
    fail "the program looks for the plugin in bin/$rel, but it is at $plugin"
}

cmake --install "$BUILD_DIR" --prefix "$work/prefix" >/dev/null
check_installed "$work/prefix"
check_desktop_files "$work/prefix"
check_engine "$work/prefix"

(cd "$work" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/deb" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/deb/vellumo_*.deb)
webdeb=$(ls "$work"/deb/vellumo-webpreview_*.deb)
[ "$(ls "$work"/deb/*.deb | wc -l)" -eq 2 ] || fail "expected two packages: $(ls "$work"/deb)"
dpkg-deb -c "$deb" >"$work/contents.txt"
for file in usr/bin/vellumo usr/share/vellumo/Defaults/Blank.HTML usr/share/vellumo/Help/welcome.html \
  usr/share/applications/vellumo.desktop usr/share/mime/packages/vellumo.xml \
  usr/share/icons/hicolor/scalable/apps/vellumo.svg; do
  grep -q " \./$file\$" "$work/contents.txt" || fail "the package lacks /$file"
done
! grep -q 'libvellumo_webpreview' "$work/contents.txt" || fail "$(basename "$deb") holds the browser engine plugin"
dpkg-deb -c "$webdeb" >"$work/web-contents.txt"
grep -Eq ' \./usr/lib/([^/]+/)?vellumo/libvellumo_webpreview\.so$' "$work/web-contents.txt" ||
  fail "$(basename "$webdeb") lacks /usr/lib/<multiarch>/vellumo/libvellumo_webpreview.so"
grep -q ' \./usr/share/doc/vellumo-webpreview/copyright$' "$work/web-contents.txt" ||
  fail "$(basename "$webdeb") lacks /usr/share/doc/vellumo-webpreview/copyright"
if grep -v '/$' "$work/web-contents.txt" | grep -Ev 'libvellumo_webpreview\.so$|/usr/share/doc/' | grep -q .; then
  fail "$(basename "$webdeb") holds more than the plugin: $(grep -v '/$' "$work/web-contents.txt")"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libqscintilla2-qt6 qt6-qpa-plugins libsecret-1-0; do
  [[ $depends == *"$dependency"* ]] || fail "the package does not depend on $dependency: $depends"
done
[[ $depends != *webengine* ]] || fail "the package depends on the browser engine: $depends"
[[ $(dpkg-deb -f "$deb" Recommends) == *vellumo-webpreview* ]] || fail "$(basename "$deb") does not recommend vellumo-webpreview"
version=$(dpkg-deb -f "$deb" Version)
webdepends=$(dpkg-deb -f "$webdeb" Depends)
# The plugin uses a set-up function of the engine outside its stable interface: it needs the very
# engine it was built with, which the engine's package names as it provides.
engine_abi=$(dpkg-query -W -f='${Provides}' libqt6webenginecore6 | grep -o 'qt6-webengine-abi (= [^)]*)')
for dependency in "vellumo (= $version)" "$engine_abi" libqt6webenginewidgets6 libqt6webenginecore6-bin; do
  [[ $webdepends == *"$dependency"* ]] || fail "$(basename "$webdeb") does not depend on $dependency: $webdepends"
done

dpkg-deb -x "$deb" "$work/root"
check_installed "$work/root/usr"
dpkg-deb -x "$webdeb" "$work/root"
check_engine "$work/root/usr"
echo "package-check: installed program, $(basename "$deb") and $(basename "$webdeb") work"
