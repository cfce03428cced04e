#!/usr/bin/env bash
# The main job: builds the driver, registers it in a private Wine prefix and creates it through
# its ProgID from the example client.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
prefix=$build/wine-example
export REGTLB=$build/bin/regtypelib.exe
bash "$root/scripts/wine-prefix.sh" up "$prefix" "$build/platform/ivicom/IviCom.tlb" "$build/bin/visacomsim.dll" \
  "$build/bin/qvstrovi.dll"
trap 'bash "$root/scripts/wine-prefix.sh" down "$prefix"' EXIT
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine "$build/bin/create_driver.exe"
