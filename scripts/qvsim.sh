# Sourced by the scripts that run a client against the simulated instrument under Wine.

# qvsim_start QVSIM_EXE MODEL: starts the simulated instrument of the model on a free loopback port
# in the background and sets qvsim_pid and qvsim_port; returns 1 when it did not start listening.
qvsim_start() {
  local portfile
  portfile=$(mktemp)
  wine "$1" 0 "$2" >"$portfile" 2>/dev/null </dev/null &
  qvsim_pid=$!
  qvsim_port=
  for _ in $(seq 1 300); do
    qvsim_port=$(head -n 1 "$portfile" | tr -d '\r\n')
    [ -n "$qvsim_port" ] && break
    kill -0 "$qvsim_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$portfile"
  [ -n "$qvsim_port" ]
}

# qvsim_stop: ends the instrument that qvsim_start started, if any.
qvsim_stop() {
  [ -n "${qvsim_pid:-}" ] && kill "$qvsim_pid" 2>/dev/null || true
}
