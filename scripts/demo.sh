#!/usr/bin/env bash
# Installs what is missing, builds, starts pcscd with the virtual reader
# (unless a PC/SC service with it is already running), plugs the sample
# driver card in and starts the Velomir window. Ctrl+C or closing the window
# ends the demo and stops what it started.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

./scripts/install-deps.sh
./scripts/build.sh

# Only what this script started is stopped, by its process id: a PC/SC
# service that was running before serves the machine's real readers too.
started_pcscd=""
started_xvfb=""
cleanup() {
  ./scripts/card.sh remove >/dev/null 2>&1 || true
  if [ -n "$started_xvfb" ]; then kill "$started_xvfb" 2>/dev/null || true; fi
  if [ -n "$started_pcscd" ]; then
    $SUDO kill "$started_pcscd" 2>/dev/null || true
    wait "$started_pcscd" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

has_virtual_reader() {
  "$BUILD_DIR/cli/velomir-cli" readers 2>/dev/null | grep -q '^Virtual PCD'
}

if ! has_virtual_reader; then
  if pgrep -x pcscd >/dev/null; then
    cat >&2 <<'MSG'
A PC/SC service (pcscd) is running without the virtual reader, and the demo
leaves it alone: it may serve your real card reader. Its vpcd driver comes
with the package vsmartcard-vpcd (installed by scripts/install-deps.sh) and
is loaded when the service starts, so restart the service and run the demo
again:
    sudo systemctl restart pcscd
(or stop it with "sudo systemctl stop pcscd.socket pcscd", and the demo
starts a pcscd of its own and stops it at the end).
MSG
    exit 1
  fi
  $SUDO pcscd --foreground >"$BUILD_DIR/pcscd.log" 2>&1 &
  started_pcscd=$!
  for _ in $(seq 50); do has_virtual_reader && break; sleep 0.2; done
  has_virtual_reader || { echo "pcscd did not come up with the virtual reader" >&2; exit 1; }
fi

./scripts/card.sh insert driver

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running the window on a virtual X server (:77)."
  Xvfb :77 -screen 0 1280x900x24 >/dev/null 2>&1 &
  started_xvfb=$!
  export DISPLAY=:77
  sleep 1
fi

cat <<MSG
Velomir is starting. Press F5 (or "GetData") to read the card.
Other sample cards:  ./scripts/card.sh insert workshop|control|company
Take the card out:   ./scripts/card.sh remove
MSG
"$BUILD_DIR/app/velomir"
