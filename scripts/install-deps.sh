#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git clang-format
    libsdl2-dev libbullet-dev nlohmann-json3-dev libimgui-dev libstb-dev libglm-dev
    libfmt-dev libcli11-dev libsqlite3-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libgl-dev xvfb xauth fonts-dejavu-core libgl1-mesa-dri libegl-mesa0
    libplplot-dev plplot-driver-cairo
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps: these packages are missing: ${missing[*]}" >&2
        echo "install-deps: run this script as root (or install sudo) to install them" >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
