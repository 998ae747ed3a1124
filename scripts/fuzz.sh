#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/, replays their
# seeds and kept crash inputs, then fuzzes each target for its share of
# SECONDS (default 60 in all).
#
#   scripts/fuzz.sh [SECONDS]
#
# The working corpus of each target grows in build-fuzz/corpus/<target>/
# and is kept between runs. The seeds made from the sample cards are
# written afresh into build-fuzz/seeds/<target>/ (the gen2 signatures are
# random, so they differ on every run); fuzz/corpus/<target>/ holds the
# tracked copy that ctest replays, which a run leaves as it is. To renew it
# after the sample cards changed: build-fuzz/fuzz/velomir_fuzz_seeds fuzz/corpus
# (and commit it). A crash, hang or sanitizer report stops that target and
# leaves its input in build-fuzz/artifacts/<target>/: fix the fault, then
# keep the input in fuzz/regressions/<target>/ so that ctest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

TOTAL=${1:-60}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
TARGETS=(driver_card_fuzz workshop_card_fuzz control_card_fuzz company_card_fuzz card_export_fuzz
  card_reader_fuzz ddd_file_fuzz g2_records_fuzz)
PER_TARGET=$(( TOTAL / ${#TARGETS[@]} ))
(( PER_TARGET >= 1 )) || PER_TARGET=1
JOBS=${JOBS:-$(nproc)}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DVELOMIR_FUZZ=ON -DVELOMIR_SANITIZE=ON -DVELOMIR_BUILD_GUI=OFF -DVELOMIR_BENCH=OFF \
    -DVELOMIR_WERROR=ON
fi
cmake --build "$BUILD_DIR" -j"$JOBS" --target "${TARGETS[@]}" velomir_fuzz_seeds

export TZ=VLA-10
# A smaller quarantine and shorter allocation stacks spare each input the
# page faults and stack walks that otherwise take a third of its time; a
# kept input replayed alone (or by ctest) gets the full report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=8}
seeds="$BUILD_DIR/seeds"
rm -rf "$seeds"
"$BUILD_DIR/fuzz/velomir_fuzz_seeds" "$seeds"
ctest --test-dir "$BUILD_DIR" -R '^fuzz_replay_' --output-on-failure

failed=()
for target in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/corpus/$target"
  artifacts="$BUILD_DIR/artifacts/$target"
  mkdir -p "$corpus" "$artifacts" "$seeds/$target" "fuzz/regressions/$target"
  echo "== $target: ${PER_TARGET}s"
  if ! "$BUILD_DIR/fuzz/$target" -max_total_time="$PER_TARGET" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "$seeds/$target" "fuzz/corpus/$target" "fuzz/regressions/$target" \
      >"$BUILD_DIR/fuzz-$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$BUILD_DIR/fuzz-$target.log"
    echo "!! $target failed; its input is in $artifacts/" >&2
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$BUILD_DIR/fuzz-$target.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: no fault in ${TOTAL}s"
