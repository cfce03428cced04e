#!/usr/bin/env bash
# run-checked.sh PATTERN COMMAND...: runs a test program (under Wine, the command starting with the
# build's emulator). A program that crashes can end with status 0 when Wine's debugger takes the
# crash, so the run passes only when the program ends with status 0 and its output has a line
# matching PATTERN (its own summary).
set -o pipefail
pattern=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=$?
if [ "$status" -ne 0 ]; then
  echo "the program ended with status $status"
  exit 1
fi
# Not a pipe: grep stops at its first match, and under pipefail tr's SIGPIPE would fail the check.
if ! grep -Eq -- "$pattern" < <(tr -d '\r' <"$log"); then
  echo "the program ended without its summary line (/$pattern/): it may have crashed"
  exit 1
fi
