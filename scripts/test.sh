#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, window,
# end-to-end through pcscd with the virtual reader).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)"
