#!/usr/bin/env bash
# Test fixture for ctest: "up PREFIX [MODULE...]" makes a private Wine prefix, keeps its wineserver
# alive for the run and registers the given COM servers (a .dll through regsvr32, a .tlb through
# the type-library tool named by REGTLB); "down PREFIX" ends the server.
set -euo pipefail
action=$1 prefix=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# COM starts the RPC service on demand when a class is not found in-process, and every such start
# waits about 10 s before it gives up when the service cannot start then; test programs starting
# it at the same moment have also been seen to hang Wine's service manager. So the service is
# running before any program starts: it is started, retried while the service manager is still
# coming up ("Service database locked."), and checked.
rpc_service_running() {
  # Matched on the whole answer: with pipefail, "grep -q" ending early could fail a pipeline.
  local answer
  answer=$(wine sc query rpcss 2>/dev/null) || return 1
  [[ $answer =~ STATE\ *:\ *4\ *RUNNING ]]
}
ensure_rpc_service() {
  local deadline=$((SECONDS + 120))
  until rpc_service_running; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "the RPC service did not start within 120 s"
      wine sc query rpcss || true
      return 1
    fi
    wine net start rpcss || sleep 1
  done
  echo "the RPC service is running"
}

case "$action" in
  up)
    mkdir -p "$prefix"
    log=$prefix/setup.log
    # The server and the services Wine starts outlive this script, so nothing here may hold the
    # caller's output open (ctest would wait for it): all output goes to the log. The steps run in
    # a subshell that is not a condition, so that its own "set -e" stops it at the first failure.
    set +e
    (
      set -e
      wineserver -p || true
      # The first Wine process in a new prefix boots it by itself and waits for the boot to end; a
      # "wineboot -i" here would boot it a second time in parallel, with two service managers, and
      # then the RPC service cannot be started.
      wine cmd /c exit
      ensure_rpc_service
      for module in "$@"; do
        echo "registering $module"
        winpath=$(winepath -w "$module")
        case "$module" in
          *.tlb) wine "$REGTLB" "$winpath" ;;
          *) wine regsvr32 /s "$winpath" ;;
        esac
      done
    ) </dev/null >"$log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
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
