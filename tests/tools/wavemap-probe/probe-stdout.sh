#!/usr/bin/env bash
# wavemap-probe and its stdout, measuring a real echomat: when the reader goes away (| head -1) the
# next line ends the run quietly with status 0; a stdout that cannot be written (> /dev/full) ends
# it with the reason on stderr and status 1. Run by netns-run.sh, in a namespace where the fixed
# ports are free.
# Usage: probe-stdout.sh ECHOMAT PROBE
set -uo pipefail
echomat=$1 probe=$2
dir=$(mktemp -d)
"$echomat" --headless --target 127.0.0.1 >"$dir/echomat" 2>&1 &
echomat_pid=$!
trap 'kill "$echomat_pid"; wait "$echomat_pid"; rm -rf "$dir"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- probe's stderr:"
  cat "$dir/stderr"
  echo "--- echomat:"
  cat "$dir/echomat"
  exit 1
}

for _ in $(seq 100); do
  grep -q "Listening on port 0x1234" "$dir/echomat" && break
  kill -0 "$echomat_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Listening on port 0x1234" "$dir/echomat" || fail "echomat did not start"

# Without --count the probe would measure for ever; only the reader leaving ends it.
timeout 30 "$probe" --reflector 127.0.0.1 --json 2>"$dir/stderr" | head -1 >"$dir/line"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "| head -1: exit status $status (124: it ran on after its reader left)"
grep -q '^{"event":"link",.*"ready":true' "$dir/line" || fail "| head -1: first line $(cat "$dir/line")"
[ ! -s "$dir/stderr" ] || fail "| head -1: a reader that left was reported"

for format in "" --json; do
  timeout 30 "$probe" --reflector 127.0.0.1 --count 2 $format >/dev/full 2>"$dir/stderr"
  status=$?
  [ "$status" -eq 1 ] || fail "> /dev/full $format: exit status $status, expected 1"
  grep -qx "wavemap-probe: cannot write to stdout: No space left on device. .*" "$dir/stderr" ||
    fail "> /dev/full $format: no reason on stderr"
done
echo "closed stdout: status 0, quiet; /dev/full: status 1 with the reason"
