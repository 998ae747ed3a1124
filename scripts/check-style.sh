#!/usr/bin/env bash
# The style checks: clang-format (.clang-format) over every tracked C++
# file, and clang-tidy (.clang-tidy) over the sources of the core libraries
# with the compile commands of the build, in parallel. A finding of either
# fails the check; the time each took is printed.
#
#   scripts/check-style.sh [--no-format | --no-tidy]
#
# The window (app/, render/), the command line, sim/ and the tests are
# formatted but not run through clang-tidy: the core is where the card
# bytes are decoded, and all of it would take longer than CI allows. The
# compile commands may be GCC's: clang-tidy skips the warning options it
# does not know.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
CORE=(model records ddd card views analysis download export)
format=1
tidy=1
case "${1:-}" in
  --no-format) format=0 ;;
  --no-tidy) tidy=0 ;;
  "") ;;
  *) echo "usage: scripts/check-style.sh [--no-format | --no-tidy]" >&2; exit 2 ;;
esac

status=0
if (( format )); then
  start=$SECONDS
  if git ls-files -z '*.cpp' '*.h' '*.cpp.in' |
      xargs -0 -r -n 40 -P "$JOBS" clang-format --dry-run -Werror; then
    echo "clang-format: every file formatted ($((SECONDS - start)) s)"
  else
    echo "clang-format: the files above are not formatted (clang-format -i FILE)" >&2
    status=1
  fi
fi

if (( tidy )); then
  if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
    echo "no $BUILD_DIR/compile_commands.json: run scripts/build.sh first" >&2
    exit 2
  fi
  start=$SECONDS
  pathspecs=()
  for lib in "${CORE[@]}"; do pathspecs+=("$lib/*.cpp"); done
  if git ls-files -z -- "${pathspecs[@]}" |
      xargs -0 -r -n 4 -P "$JOBS" clang-tidy -p "$BUILD_DIR" --quiet --warnings-as-errors='*' \
        --extra-arg=-Wno-unknown-warning-option \
        2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' >&2); then
    echo "clang-tidy: no finding in the core libraries ($((SECONDS - start)) s)"
  else
    echo "clang-tidy: findings above ($((SECONDS - start)) s)" >&2
    status=1
  fi
fi
exit $status
