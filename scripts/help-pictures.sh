#!/usr/bin/env bash
# Makes the pictures of the help pages from the real program: builds and runs the help gallery test
# (the demo site in the main window, its side panel, its dialogs, the project properties and the
# about box after an update check against a server on loopback, on the offscreen platform) and
# copies the pictures it makes into data/Help/pictures/. Set BUILD_DIR to use another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh --target help_gallery_test vellumo_data
rm -rf "$BUILD_DIR/gallery/help"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/help_gallery_test" --gtest_brief=1
mkdir -p data/Help/pictures
cp "$BUILD_DIR"/gallery/help/*.png data/Help/pictures/
# The build's copy of the help pages beside the program gets the new pictures too.
cmake --build "$BUILD_DIR" --target vellumo_data >/dev/null
echo "Pictures copied into data/Help/pictures:"
ls -l data/Help/pictures
