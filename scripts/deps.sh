#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its scripts need, when missing.
set -euo pipefail
packages=(
  g++ lld cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-ibase qt6-serialport-dev qt6-translations-l10n
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  libcups2-dev cups cups-client cups-bsd cups-filters
  libzint-dev libicu-dev libxcb1-dev
  fonts-wqy-microhei
  xvfb xauth openbox xdotool imagemagick poppler-utils zbar-tools clang-format
  time iproute2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # The Firebird server package tries to start its service; the scripts start it themselves.
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
