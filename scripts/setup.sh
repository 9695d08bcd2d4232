#!/usr/bin/env bash
# Installs every Debian package Tarvelle needs to build, run, test and demo.
# Idempotent: when everything is already there it only checks and exits.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-mysql libqt6svg6
  qt6-qpa-plugins libgl-dev
  libgtest-dev googletest
  libsqlite3-dev sqlite3
  libmariadb-dev mariadb-server mariadb-client python3
  clang libclang-rt-14-dev ccache
  xvfb xauth
  fonts-dejavu-core
  xdg-utils
  libreoffice-calc libreoffice-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run this script as root (or with sudo) to install them." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
