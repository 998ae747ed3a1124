#!/usr/bin/env bash
# Configures and builds Velomir into build/ (Release with debug info), a
# compiler warning stopping the build (VELOMIR_WERROR) as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELOMIR_WERROR=ON "$@"
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"
