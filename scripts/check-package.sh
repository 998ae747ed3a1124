#!/usr/bin/env bash
# Installs the Debian package on this machine as apt does, runs
# velomir-cli from it, checks the installed desktop entry, and removes the
# package again, leaving no file of it behind. Run as root (or via sudo).
#
#   scripts/check-package.sh [DEB]      (default: the one scripts/package.sh builds)
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
deb=${1:-$(./scripts/package.sh)}
deb=$(realpath "$deb")

dpkg-deb --field "$deb" Depends
export DEBIAN_FRONTEND=noninteractive
# install-deps.sh has installed every dependency already.
$SUDO apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
trap '$SUDO apt-get purge -y -qq velomir >/dev/null 2>&1 || true' EXIT
/usr/bin/velomir-cli --version
/usr/bin/velomir-cli --help >/dev/null
desktop-file-validate /usr/share/applications/velomir.desktop
for f in /usr/bin/velomir /usr/bin/velomir-vcard /usr/bin/velomir-samples \
         /usr/share/man/man1/velomir-cli.1.gz /usr/share/icons/hicolor/scalable/apps/velomir.svg \
         /usr/share/icons/hicolor/48x48/apps/velomir.png; do
  [ -f "$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
files=$(dpkg -L velomir | while read -r f; do [ -f "$f" ] && echo "$f"; done)
$SUDO apt-get purge -y -qq velomir >/dev/null
trap - EXIT
for f in $files; do
  [ ! -e "$f" ] || { echo "left after removal: $f" >&2; exit 1; }
done
echo "package: installed, ran velomir-cli --version, removed cleanly"
