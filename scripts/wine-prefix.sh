#!/usr/bin/env bash
# Test fixture for ctest: "up PREFIX [MODULE...]" makes a private Wine prefix, keeps its wineserver
# alive for the run and registers the given COM servers (a .dll through regsvr32, a .tlb through
# the type-library tool named by REGTLB); "down PREFIX" ends the server.
set -euo pipefail
action=$1 prefix=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$action" in
  up)
    mkdir -p "$prefix"
    log=$prefix/setup.log
    # The server and the services Wine starts outlive this script, so nothing here may hold the
    # caller's output open (ctest would wait for it): all output goes to the log.
    if ! (
      set -e
      wineserver -p || true
      [ -f "$prefix/system.reg" ] || wineboot -i
      for module in "$@"; do
        winpath=$(winepath -w "$module")
        case "$module" in
          *.tlb) wine "$REGTLB" "$winpath" ;;
          *) wine regsvr32 /s "$winpath" ;;
        esac
      done
      # COM starts the RPC service on demand when a class is not found in-process; test programs
      # starting it at the same moment have been seen to hang Wine's service manager, so it is
      # running before any of them starts ("already running" ends net with 1).
      wine net start rpcss || true
    ) </dev/null >"$log" 2>&1; then
      echo "setting up $prefix failed:" >&2
      cat "$log" >&2
      exit 1
    fi
    ;;
  down)
    wineserver -k || true
    ;;
  *)
    echo "usage: $0 up|down PREFIX [MODULE...]" >&2
    exit 2
    ;;
esac
