#!/usr/bin/env bash
# Installs what is missing, builds, checks the style, and runs every test:
# unit, window and end-to-end tests (pcscd with the virtual reader), then
# the core's tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short fixed-time fuzzing run of every fuzz target; and the Debian
# package is built, installed, run and removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
# The style checks (scripts/check-style.sh). --no-format until the code base
# is formatted once with .clang-format; then the whole check runs here.
./scripts/check-style.sh --no-format
ctest --test-dir build --output-on-failure -j"$(nproc)"
./scripts/check-package.sh
./scripts/sanitize.sh
./scripts/fuzz.sh "${VELOMIR_FUZZ_SECONDS:-60}"
