#!/usr/bin/env bash
# Plugs a sample card into the virtual reader, or takes it out.
#
#   ./scripts/card.sh insert driver|driver-g2|workshop|workshop-g2|control|company
#   ./scripts/card.sh remove
#
# Needs a running pcscd with the vpcd driver (./scripts/demo.sh starts one).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
PIDFILE="$BUILD_DIR/vcard.pid"

remove_card() {
  if [ -f "$PIDFILE" ]; then
    kill "$(cat "$PIDFILE")" 2>/dev/null || true
    rm -f "$PIDFILE"
  fi
}

case "${1:-}" in
  insert)
    type=${2:-driver}
    case "$type" in driver|driver-g2|workshop|workshop-g2|control|company) ;; *)
      echo "unknown card type: $type (driver, driver-g2, workshop, workshop-g2, control, company)" >&2; exit 2;;
    esac
    "$BUILD_DIR/cli/velomir-samples" "$BUILD_DIR/samples"
    remove_card
    sleep 0.5
    "$BUILD_DIR/sim/velomir-vcard" "$BUILD_DIR/samples/$type" >"$BUILD_DIR/vcard.log" 2>&1 &
    echo $! > "$PIDFILE"
    # The card is in once the reader's driver talks to it (its ready line);
    # until then an APDU can go to the card taken out before.
    for _ in $(seq 100); do
      grep -q '^velomir-vcard: ready$' "$BUILD_DIR/vcard.log" && break
      kill -0 "$(cat "$PIDFILE")" 2>/dev/null || break
      sleep 0.1
    done
    if ! grep -q '^velomir-vcard: ready$' "$BUILD_DIR/vcard.log"; then
      echo "The virtual reader did not take the card (is pcscd running with the vpcd driver?);" \
           "see $BUILD_DIR/vcard.log." >&2
      remove_card
      exit 1
    fi
    echo "Sample $type card inserted into the virtual reader."
    ;;
  remove)
    remove_card
    echo "Card removed from the virtual reader."
    ;;
  *)
    echo "usage: $0 insert driver|driver-g2|workshop|workshop-g2|control|company | remove" >&2
    exit 2
    ;;
esac
