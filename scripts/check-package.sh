#!/usr/bin/env bash
# Checks the Debian package with lintian (no error and no warning may be
# left), installs it on this machine as apt does, checks that its programs
# are hardened (hardening-check), runs velomir-cli from it, checks the
# installed desktop entry and manual pages, and removes the package again,
# leaving no file of it behind. Run as root (or via sudo).
#
#   scripts/check-package.sh [DEB]      (default: the one scripts/package.sh builds)
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
deb=${1:-$(./scripts/package.sh)}
deb=$(realpath "$deb")

dpkg-deb --field "$deb" Depends
# The package as Debian judges one: every error and warning fails.
lintian --fail-on error,warning --no-tag-display-limit "$deb"
export DEBIAN_FRONTEND=noninteractive
# install-deps.sh has installed every dependency already.
$SUDO apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
trap '$SUDO apt-get purge -y -qq velomir >/dev/null 2>&1 || true' EXIT
/usr/bin/velomir-cli --version
/usr/bin/velomir-cli --help >/dev/null
desktop-file-validate /usr/share/applications/velomir.desktop
programs=(velomir velomir-cli velomir-vcard velomir-samples)
installed=(/usr/share/doc/velomir/copyright /usr/share/doc/velomir/changelog.gz
           /usr/share/icons/hicolor/scalable/apps/velomir.svg
           /usr/share/icons/hicolor/48x48/apps/velomir.png)
for p in "${programs[@]}"; do
  installed+=("/usr/bin/$p" "/usr/share/man/man1/$p.1.gz")
done
for f in "${installed[@]}"; do
  [ -f "$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
for p in "${programs[@]}"; do
  # Position-independent, stack protector, fortified functions, RELRO and
  # BIND_NOW; control-flow protection is not among Debian 12's default flags.
  hardening-check --nocfprotection "/usr/bin/$p"
done
files=$(dpkg -L velomir | while read -r f; do [ -f "$f" ] && echo "$f"; done)
$SUDO apt-get purge -y -qq velomir >/dev/null
trap - EXIT
for f in $files; do
  [ ! -e "$f" ] || { echo "left after removal: $f" >&2; exit 1; }
done
echo "package: installed, ran velomir-cli --version, removed cleanly"
