#!/usr/bin/env bash
# Headless echomat and its stdout: when the reader goes away (| head -1) the next status line ends
# it quietly with status 0; a stdout that cannot be written (> /dev/full) ends it with the reason on
# stderr and status 1. Run by netns-run.sh, in a namespace where the fixed ports are free.
# Usage: echomat-stdout.sh ECHOMAT
set -uo pipefail
echomat=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- stderr:"
  cat "$dir/stderr"
  exit 1
}

# head reads from a FIFO rather than a pipe, so that the script knows when it has gone.
mkfifo "$dir/stdout"
timeout 20 "$echomat" --headless --target 127.0.0.1 >"$dir/stdout" 2>"$dir/stderr" &
pid=$!
head -1 <"$dir/stdout" >"$dir/line"
grep -qx "Pinging port 0x4444.  Listening on port 0x1234." "$dir/line" ||
  fail "first line: $(cat "$dir/line")"
# A connection makes the next status line, "Connected.".
exec 3<>/dev/tcp/127.0.0.1/4660 || fail "cannot connect to the echo service"
wait "$pid"
status=$?
exec 3>&-
[ "$status" -eq 0 ] || fail "| head -1: exit status $status (124: it ran on after its reader left)"
if grep -Eiq "pipe|stdout|write" "$dir/stderr"; then
  fail "| head -1: a reader that left was reported"
fi

timeout 20 "$echomat" --headless --target 127.0.0.1 >/dev/full 2>"$dir/stderr"
status=$?
[ "$status" -eq 1 ] || fail "> /dev/full: exit status $status, expected 1 (124: it ran on)"
grep -q "cannot write the status lines to stdout (No space left on device)" "$dir/stderr" ||
  fail "> /dev/full: no reason on stderr"
echo "closed stdout: status 0, quiet; /dev/full: status 1 with the reason"
