#!/bin/bash
# Installs the Debian packages of the whole platform layer; quick when they are all present.
set -e
PACKAGES="build-essential cmake ninja-build ccache pkg-config clang lld libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libassimp-dev libfreetype-dev libstb-dev
  libenet-dev libbz2-dev libsqlite3-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri locales fonts-dejavu-core"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
# A decimal-comma locale lets the tests prove that numbers never follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi
