#!/usr/bin/env bash
# echomat against the plain reference server of the same protocol (echo-reference.c), measured
# with the same client in alternating rounds, each server started afresh for each measurement:
# 1 client with 1 MiB blocks, 8 with 1 MiB, 200 with 64 KiB. Also the stalled-client ratio (10
# clients with and without an eleventh that never reads), the Beacon's interval range under all
# of it, and iperf3 on loopback as the ceiling. Every echoed byte is checked by the client.
#   bench/echo/echo-vs-iperf.sh [build-dir] [seconds] [rounds]
# ECHOMAT=path measures another echomat binary, for example a build of an earlier commit.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/echo/netns.sh
build="${1:-build/default}"
seconds="${2:-5}"
rounds="${3:-3}"
echomat="${ECHOMAT:-$build/reflector/app/echomat}"
reference="$build/bench/echo/echo-reference"
load="$build/bench/echo/echo-load"
log="$build/echo-bench.log"
iperf_port=5299

for f in "$echomat" "$reference" "$load"; do
  [ -x "$f" ] || { echo "echo-vs-iperf: $f is missing; run scripts/build.sh first" >&2; exit 1; }
done
command -v iperf3 >/dev/null || { echo "echo-vs-iperf: iperf3 is missing; run scripts/deps.sh" >&2; exit 1; }

server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  server_pid=""
}
trap stop_server EXIT

start_server() {
  case "$1" in
    echomat) "$echomat" --headless --target 127.0.0.1 --link wired >/dev/null 2>>"$log" & ;;
    reference) "$reference" 2>>"$log" & ;;
  esac
  server_pid=$!
  wait_for_echo_port || { echo "echo-vs-iperf: $1 did not listen on TCP 4660; see $log" >&2; exit 1; }
}

field() { sed -n "s/.*\<$1=\([^ ]*\).*/\1/p" | head -n1; }
beacons="$build/echo-bench-beacons"

# One measurement of `server` under echo-load with the remaining arguments; prints bytes/s.
measure() {
  local server=$1; shift
  local line extra=()
  [ "$server" = echomat ] && extra=(--beacon)
  start_server "$server"
  line=$("$load" "$@" --seconds "$seconds" "${extra[@]}") || { echo "echo-vs-iperf: $server failed: $line" >&2; exit 1; }
  stop_server
  echo "$(date +%T) $server $* $line" >>"$log"
  [ "$server" = echomat ] && echo "$(echo "$line" | field interval_min_ms) $(echo "$line" | field interval_max_ms)" >>"$beacons"
  echo "$line" | field bytes_per_second
}

mib() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1048576 }'; }
ratio() { awk -v a="$1" -v b="$2" -v f="${3:-%.2f}" 'BEGIN { printf f, a / b }'; }

compare() {
  local label=$1 clients=$2 block=$3
  local e_sum=0 r_sum=0 each=""
  for round in $(seq "$rounds"); do
    local e r
    if [ $((round % 2)) -eq 1 ]; then
      e=$(measure echomat --clients "$clients" --block "$block"); r=$(measure reference --clients "$clients" --block "$block")
    else
      r=$(measure reference --clients "$clients" --block "$block"); e=$(measure echomat --clients "$clients" --block "$block")
    fi
    e_sum=$((e_sum + e)); r_sum=$((r_sum + r))
    each="$each $(ratio "$e" "$r")"
  done
  printf '%-14s | %13s | %15s | %5s |%s\n' "$label" "$(mib $((e_sum / rounds)))" "$(mib $((r_sum / rounds)))" \
    "$(ratio "$e_sum" "$r_sum")" "$each"
}

iperf_rate() {
  iperf3 --client 127.0.0.1 --port "$iperf_port" --time "$seconds" --parallel "$1" --json |
    python3 -c 'import json,sys; print(int(json.load(sys.stdin)["end"]["sum_received"]["bits_per_second"] / 8))'
}

: >"$log"
: >"$beacons"
echo "echomat: $echomat; ${rounds} alternating rounds of ${seconds} s; MiB/s of echoed bytes (each crosses loopback twice)"
echo "load           | echomat MiB/s | reference MiB/s | ratio | ratio per round"
compare "1 x 1 MiB" 1 1048576
compare "8 x 1 MiB" 8 1048576
compare "200 x 64 KiB" 200 65536

alone_sum=0
stalled_sum=0
for round in $(seq "$rounds"); do
  alone_sum=$((alone_sum + $(measure echomat --clients 10 --block 65536)))
  stalled_sum=$((stalled_sum + $(measure echomat --clients 10 --stalled 1 --block 65536)))
done
echo "stalled client: 10 x 64 KiB with an 11th that never reads / alone = $(ratio "$stalled_sum" "$alone_sum" %.3f)"
echo "Beacon interval under every echomat load: $(awk '$1 >= 0 { lo = (n++ && lo < $1) ? lo : $1; hi = hi > $2 ? hi : $2 }
  END { print n ? lo ".." hi " ms" : "no beacons heard" }' "$beacons")"

iperf3 --server --bind 127.0.0.1 --port "$iperf_port" >/dev/null 2>&1 &
iperf_pid=$!
sleep 0.5
echo "iperf3 on loopback (one way, the ceiling): -P 1 $(mib "$(iperf_rate 1)") MiB/s, -P 8 $(mib "$(iperf_rate 8)") MiB/s"
kill "$iperf_pid"
