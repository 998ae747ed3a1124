#!/usr/bin/env bash
# Builds the Debian package velomir_<version>_<arch>.deb into build/package/
# from a build in build/ (made first when missing), and checks its desktop
# entry. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
./scripts/build.sh >/dev/null
rm -rf "$BUILD_DIR/package"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$BUILD_DIR/package" >/dev/null
deb=$(ls "$BUILD_DIR"/package/velomir_*.deb)
desktop-file-validate packaging/velomir.desktop
echo "$deb"
