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

portfile=$(mktemp)
instrument=
cleanup() {
  [ -n "$instrument" ] && kill "$instrument" 2>/dev/null || true
  rm -f "$portfile"
  bash "$root/scripts/wine-prefix.sh" down "$prefix"
}
trap cleanup EXIT

echo "starting the simulated instrument (VTX20-A3) on a free port"
wine "$build/bin/qvsim.exe" 0 VTX20-A3 >"$portfile" 2>/dev/null </dev/null &
instrument=$!
port=
for _ in $(seq 1 300); do
  port=$(head -n 1 "$portfile" | tr -d '\r\n')
  [ -n "$port" ] && break
  kill -0 "$instrument" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "the simulated instrument did not start" >&2
  exit 1
fi
echo "simulated instrument listening on 127.0.0.1:$port"
wine "$build/bin/initialize_driver.exe" "$port"
