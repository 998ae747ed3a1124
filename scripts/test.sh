#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
# unit, window and end-to-end tests (pcscd with the virtual reader), then
# the core's tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short fixed-time fuzzing run of every fuzz target; and the Debian
# package is built, installed, run and removed again; last the style checks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
./scripts/check-package.sh
./scripts/sanitize.sh
./scripts/fuzz.sh "${VELOMIR_FUZZ_SECONDS:-60}"
# The style checks last, so that every test above has run and reported
# whatever they find.
./scripts/check-style.sh
