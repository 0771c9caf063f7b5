#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the terminal needs.
# Idempotent: only missing packages are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins libgl-dev
  qt6-declarative-dev qt6-declarative-dev-tools qt6-l10n-tools qt6-tools-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qttest
  qml6-module-qt-labs-platform
  qt6-5compat-dev qt6-shadertools-dev
  qt6-serialport-dev qt6-connectivity-dev qt6-websockets-dev qml6-module-qtwebsockets
  zlib1g-dev libzip-dev libzxing-dev libmosquitto-dev mosquitto mosquitto-clients libssl-dev sqlite3 libsqlite3-dev gzip unzip openssl
  xvfb xauth
  strace procps
  fonts-dejavu-core
  libqt6svg6
)

# One query for all of them: a start with nothing missing costs a moment, not a process per package.
declare -A installed=()
while read -r name status; do
  [ "$status" = installed ] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
