#!/usr/bin/env bash
# Runs the C client example against the simulated instrument of one model, in the Wine prefix of
# WINEPREFIX: it must end with exit code 0 and print a line for each of the model's outputs with
# the voltage and current limit it set and the voltage it measured (no load: no current).
# usage: check_c_client.sh QVSIM_EXE C_CLIENT_EXE MODEL OUTPUTS
set -euo pipefail
qvsim=$1 client=$2 model=$3 outputs=$4
source "$(dirname "$0")/../../scripts/qvsim.sh"
output=$(mktemp)
cleanup() {
  qvsim_stop
  rm -f "$output"
}
trap cleanup EXIT

qvsim_start "$qvsim" "$model" || { echo "the simulated instrument did not start"; exit 1; }
status=0
wine "$client" "$qvsim_port" "$model" >"$output" 2>&1 </dev/null || status=$?
tr -d '\r' <"$output"
[ "$status" -eq 0 ] || { echo "c_client ended with exit code $status"; exit 1; }
for n in $(seq 1 "$outputs"); do
  line=$(LC_ALL=C awk -v n="$n" 'BEGIN { printf "^OutputChannel%d +%.3f +%.3f +yes +%.3f +0.000\r?$", n, 2.5 * n, 0.5 * n, 2.5 * n }')
  grep -Eq "$line" "$output" || { echo "no line matches $line"; exit 1; }
done
found=$(grep -c '^OutputChannel' "$output" || true)
[ "$found" -eq "$outputs" ] || { echo "$found output lines, expected $outputs"; exit 1; }
