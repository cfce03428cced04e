#!/usr/bin/env bash
# Installs the cross toolchain, Wine and GoogleTest when any of them is missing.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 libwine-dev googletest cmake make)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
