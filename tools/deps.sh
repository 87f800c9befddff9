#!/usr/bin/env bash
# Installs the Debian packages parkade needs that this machine lacks.
# Runs as root or through sudo; does nothing when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libbullet-dev nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core
  zlib1g-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev glslang-tools clang-format
  clang libclang-rt-14-dev
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "error: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
