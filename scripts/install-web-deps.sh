#!/usr/bin/env bash
# Installs what the browser build needs from Debian: emscripten, Chromium (for the browser tests),
# dpkg-dev, and a deb-src entry for the machine's own mirror so the libraries' source packages can
# be fetched. Safe to run again: it asks apt only for what is missing.
set -euo pipefail

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# A deb-src twin of every deb822 entry of the machine's own Debian mirror (same URIs, suites,
# components and keyring).
src=/etc/apt/sources.list.d/drill-web-src.sources
added_src=0
if [ ! -f "$src" ] && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n '/^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources \
            | sed 's/^Types:.*/Types: deb-src/' | $sudo tee "$src" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | $sudo tee /etc/apt/sources.list.d/drill-web-src.list >/dev/null
    else
        echo "install-web-deps: no Debian sources entry found to add source packages to" >&2
        exit 1
    fi
    added_src=1
fi

packages=(emscripten chromium dpkg-dev gzip python3)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ] || [ "$added_src" = 1 ] || ! apt-cache showsrc libsdl2 >/dev/null 2>&1 \
    || [ -z "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then
    $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
