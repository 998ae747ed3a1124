#!/usr/bin/env bash
# Installs what is missing, builds, starts pcscd with the virtual reader,
# plugs a sample driver card in and starts the Velomir window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
