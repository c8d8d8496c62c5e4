#!/usr/bin/env bash
# Measures echomat's echo service under load on loopback and, in the same run, the loopback TCP
# limit with iperf3, and prints their ratio. Everything stays on 127.0.0.1.
#   bench/echo/echo-vs-iperf.sh [build-dir] [seconds]
# Needs the default build (scripts/build.sh) and iperf3 (scripts/deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/default}"
seconds="${2:-10}"
echomat="$build/reflector/app/echomat"
load="$build/bench/echo/echo-load"
iperf_port=5299

for f in "$echomat" "$load"; do
  [ -x "$f" ] || { echo "echo-vs-iperf: $f is missing; run scripts/build.sh first" >&2; exit 1; }
done
command -v iperf3 >/dev/null || { echo "echo-vs-iperf: iperf3 is missing; run scripts/deps.sh" >&2; exit 1; }

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

"$echomat" --headless --target 127.0.0.1 --link wired >/dev/null 2>"$build/echomat-bench.log" &
pids+=($!)
iperf3 --server --bind 127.0.0.1 --port "$iperf_port" >/dev/null 2>&1 &
pids+=($!)
sleep 1
if grep -q "cannot listen" "$build/echomat-bench.log"; then
  echo "echo-vs-iperf: echomat could not listen on TCP 4660 (another echomat running?)" >&2
  exit 1
fi

field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" | head -n1; }

# Bytes per second that iperf3 moves one way through loopback with `streams` parallel streams.
iperf_rate() {
  iperf3 --client 127.0.0.1 --port "$iperf_port" --time "$seconds" --parallel "$1" --json |
    python3 -c 'import json,sys; print(int(json.load(sys.stdin)["end"]["sum_received"]["bits_per_second"] / 8))'
}

compare() {
  local clients=$1 block=$2
  local line base echo_rate
  line=$("$load" --clients "$clients" --block "$block" --seconds "$seconds")
  echo "$line" | sed "s/^/  echo-load: /"
  echo_rate=$(echo "$line" | field bytes_per_second)
  base=$(iperf_rate "$clients")
  echo "  iperf3 -P $clients: bytes_per_second=$base"
  python3 -c "print('  ratio echo/iperf3 = %.3f  (echoed bytes cross loopback twice; iperf3 counts one way)' % ($echo_rate / $base))"
}

echo "== 1 client, 1 MiB blocks, ${seconds}s"
compare 1 1048576
echo "== 8 clients, 1 MiB blocks, ${seconds}s"
compare 8 1048576
echo "== 200 clients, 64 KiB blocks, ${seconds}s"
"$load" --clients 200 --block 65536 --seconds "$seconds" --beacon | sed 's/^/  /'
# Alternating rounds, so that a change in the machine's load falls on both sides alike.
echo "== 10 clients, 64 KiB blocks, ${seconds}s: alone, then with 1 more client that never reads (Beacon timed)"
alone_sum=0
stalled_sum=0
for round in 1 2 3; do
  alone=$("$load" --clients 10 --block 65536 --seconds "$seconds")
  stalled=$("$load" --clients 10 --stalled 1 --block 65536 --seconds "$seconds" --beacon)
  echo "$alone" | sed "s/^/  round $round alone:   /"
  echo "$stalled" | sed "s/^/  round $round stalled: /"
  alone_sum=$(python3 -c "print($alone_sum + $(echo "$alone" | field bytes_per_second))")
  stalled_sum=$(python3 -c "print($stalled_sum + $(echo "$stalled" | field bytes_per_second))")
done
python3 -c "print('  rate of the 10 with a stalled client / rate alone, over 3 rounds = %.3f' % ($stalled_sum / $alone_sum))"
