#!/usr/bin/env bash
# Installs what Quarvel needs to build, run and test on Debian (run as root, or with sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build lld pkg-config clang libclang-rt-dev
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libglew-dev libopenal-dev libopenal1
  libpng-dev zlib1g-dev libcli11-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev libpugixml-dev
  libboost-context-dev
  console-setup-linux unifont
  xvfb xdotool x11-apps valgrind fceux tiled
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
