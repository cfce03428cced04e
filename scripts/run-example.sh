#!/usr/bin/env bash
# The main job: builds the driver, the platform stand-ins, the simulated instrument and the example
# client (not the tests), registers them in a private Wine prefix, starts the simulated instrument
# and lets the example initialise the driver against it and then in simulation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/ensure-packages.sh"
echo "configuring the build in $build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} >/dev/null
echo "building the driver, the stand-ins, the simulated instrument and the example"
cmake --build "$build" -j"$(nproc)" --target qvstrovi visacomsim regtypelib qvsim_program initialize_driver

prefix=$build/wine-example
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export REGTLB=$build/bin/regtypelib.exe
echo "preparing the Wine prefix $prefix and registering the driver (the first time takes a while)"
bash "$root/scripts/wine-prefix.sh" up "$prefix" "$build/platform/ivicom/IviCom.tlb" "$build/bin/visacomsim.dll" \
  "$build/bin/qvstrovi.dll"

source "$root/scripts/qvsim.sh"
cleanup() {
  qvsim_stop
  bash "$root/scripts/wine-prefix.sh" down "$prefix"
}
trap cleanup EXIT

echo "starting the simulated instrument (VTX20-A3) on a free port"
if ! qvsim_start "$build/bin/qvsim.exe" VTX20-A3; then
  echo "the simulated instrument did not start" >&2
  exit 1
fi
echo "simulated instrument listening on 127.0.0.1:$qvsim_port"
wine "$build/bin/initialize_driver.exe" "$qvsim_port"
