#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velomir needs.
# Idempotent; runs apt-get only when something is missing. Must run as root (or via sudo).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  libpcsclite-dev pcscd libccid pcsc-tools vsmartcard-vpcd
  qt6-translations-l10n desktop-file-utils dpkg-dev lintian devscripts
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libxlsxwriter-dev python3-openpyxl
  libsqlite3-dev libpq-dev postgresql
  fonts-dejavu-core fonts-liberation2
  poppler-utils cups cups-client cups-daemon printer-driver-cups-pdf
  xvfb xauth x11-utils imagemagick procps
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
