#!/usr/bin/env bash
# Accuracy of the throughput that wavemap-probe reports, against a link shaped to a known rate.
#
# Builds two network namespaces joined by a veth pair, shapes both directions with a token bucket
# (tbf) to 1, 16, 64 and 128 MB/s, runs echomat in one namespace and wavemap-probe in the other, and
# prints the throughput reported once the window of 11 samples is full, divided by the configured
# rate. iperf3 measures the same link in the same run for comparison. Payload over a 1500-byte MTU
# reads about 0.956 of a token-bucket rate, because the frame headers count against the bucket.
# Mac mode (wavemap-probe --mac against echomat --frame-peer, through wavemap-frameproxy) is read
# on the same link: it counts whole 1514-byte frames, as the bucket does, so its ideal is 1.000;
# both ends are taken as wired, so a sample is (sent + answered bytes) / elapsed / 2.
#
# Needs root. Usage: bench/accuracy/run.sh [BUILD_DIR]   (default build/default)
# ECHOMAT, WAVEMAP_PROBE and FRAMEPROXY override the programs' paths; RATES (MB/s, e.g. "16") the rates;
# PROBE_LOG names a file that keeps wavemap-probe's lines; NICENESS the programs' priority (-10).
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${1:-build/default}"
echomat="${ECHOMAT:-$build/reflector/app/echomat}"
probe="${WAVEMAP_PROBE:-$build/tools/wavemap-probe/wavemap-probe}"
export WAVEMAP_FRAMEPROXY="${FRAMEPROXY:-$build/tools/wavemap-frameproxy/wavemap-frameproxy}"
read -r -a rates_mb <<< "${RATES:-1 16 64 128}"
queue_bytes=2000000       # deep enough that the bucket, not drops, sets the pace
samples=15
# Every measured program runs at this priority, so other work on a shared host disturbs neither
# the echo turnarounds nor iperf3 more than the other.
priority=(nice -n "${NICENESS:--10}")

ns_reflector="wavemap-acc-reflector-$$"
ns_probe="wavemap-acc-probe-$$"
addr_reflector=10.77.0.1
addr_probe=10.77.0.2

[ "$(id -u)" -eq 0 ] || { echo "run.sh: needs root (network namespaces and tc)" >&2; exit 1; }
for tool in "$echomat" "$probe" "$WAVEMAP_FRAMEPROXY"; do
  [ -x "$tool" ] || { echo "run.sh: $tool is missing; build first (cmake --build --preset default)" >&2; exit 1; }
done
command -v iperf3 >/dev/null || { echo "run.sh: iperf3 is missing; run scripts/deps.sh" >&2; exit 1; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  ip netns del "$ns_reflector" 2>/dev/null || true
  ip netns del "$ns_probe" 2>/dev/null || true
}
trap cleanup EXIT

in_reflector() { ip netns exec "$ns_reflector" "$@"; }
in_probe() { ip netns exec "$ns_probe" "$@"; }

ip netns add "$ns_reflector"
ip netns add "$ns_probe"
ip link add veth-r netns "$ns_reflector" type veth peer name veth-p netns "$ns_probe"
in_reflector ip link set lo up
in_probe ip link set lo up
in_reflector ip addr add "$addr_reflector/24" dev veth-r
in_probe ip addr add "$addr_probe/24" dev veth-p
in_reflector ip link set veth-r up
in_probe ip link set veth-p up

# The bucket holds half a millisecond of the rate, at least 4000 bytes (enough that a late timer
# on a busy host does not starve the link) and at most 10000, under 1% of the probe's largest
# block (1 MiB): each direction idles while the other carries the block, and the credit it earns
# meanwhile would otherwise shorten every round trip (at 128 MB/s half a millisecond is 6%).
burst_for() {
  local bytes=$(( $1 * 500 ))
  (( bytes < 4000 )) && bytes=4000
  (( bytes > 10000 )) && bytes=10000
  echo "$bytes"
}

shape() {  # rate in MB/s, on both ends' egress
  local bits_per_second=$(( $1 * 8000000 )) burst_bytes
  burst_bytes=$(burst_for "$1")
  in_reflector tc qdisc replace dev veth-r root tbf rate "${bits_per_second}bit" burst "$burst_bytes" limit "$queue_bytes"
  in_probe tc qdisc replace dev veth-p root tbf rate "${bits_per_second}bit" burst "$burst_bytes" limit "$queue_bytes"
}

# The throughput (bytes per ms = KB/s) of the last sample line once the window is full, and the
# reflector it names if any. Arguments: a name for errors, then wavemap-probe's own.
full_window() {
  local name=$1
  shift
  in_probe "${priority[@]}" timeout 120 "$probe" "$@" --count "$samples" --json --timeout 30 |
    tee -a "${PROBE_LOG:-/dev/null}" |
    python3 -c '
import json, sys
last = None
for line in sys.stdin:
    record = json.loads(line)
    if "throughput" in record and record["remaining"] == 0:
        last = record
if last is None:
    sys.exit(sys.argv[1] + " gave no full window")
print(last["throughput"], last.get("reflector", ""))' "$name"
}

probe_throughput() { full_window wavemap-probe --local-link wireless; }
# The same for Mac mode: bursts of frames on the veth, answered by echomat --frame-peer.
mac_throughput() { full_window "wavemap-probe --mac" --mac veth-p --local-link wired; }

# iperf3's received payload rate in KB/s (10^3 bytes per second), first 2 s of slow start omitted.
iperf_throughput() {
  ip netns exec "$ns_reflector" "${priority[@]}" timeout 30 iperf3 -s -1 -B "$addr_reflector" >/dev/null 2>&1 &
  sleep 0.5
  in_probe "${priority[@]}" iperf3 -c "$addr_reflector" -t 8 -O 2 -J |
    python3 -c 'import json, sys; print(int(json.load(sys.stdin)["end"]["sum_received"]["bits_per_second"] / 8000))'
}

# Started without a wrapper function, so $! is echomat itself and the trap can stop it.
ip netns exec "$ns_reflector" "${priority[@]}" "$echomat" --headless --target "$addr_probe" --link wired >/dev/null 2>&1 &
pids+=($!)
ip netns exec "$ns_reflector" "${priority[@]}" "$echomat" --frame-peer veth-r --link wired >/dev/null 2>&1 &
pids+=($!)

declare -A probe_kbs iperf_kbs mac_kbs
for rate in "${rates_mb[@]}"; do
  shape "$rate"
  read -r kbs reflector < <(probe_throughput) || true
  [ -n "${kbs:-}" ] || { echo "run.sh: no figure from wavemap-probe at $rate MB/s" >&2; exit 1; }
  probe_kbs[$rate]=$kbs
  echo "  $rate MB/s: wavemap-probe measured reflector $reflector at $kbs KB/s" >&2
  iperf_kbs[$rate]=$(iperf_throughput)
  echo "  $rate MB/s: iperf3 ${iperf_kbs[$rate]} KB/s" >&2
  read -r mac _ < <(mac_throughput) || true
  [ -n "${mac:-}" ] || { echo "run.sh: no Mac-mode figure at $rate MB/s" >&2; exit 1; }
  mac_kbs[$rate]=$mac
  echo "  $rate MB/s: wavemap-probe --mac ${mac_kbs[$rate]} KB/s" >&2
done

print_table() {  # title, name of the associative array of KB/s figures, ideal ratio
  local -n figures=$2
  printf '\n%s (1500-byte MTU; ideal %s)\n' "$1" "${3:-0.956}"
  printf '%-10s %-13s %-14s %-8s\n' "rate MB/s" "burst bytes" "reported KB/s" "ratio"
  for rate in "${rates_mb[@]}"; do
    printf '%-10s %-13s %-14s %-8s\n' "$rate" "$(burst_for "$rate")" "${figures[$rate]}" \
      "$(python3 -c "print(f'{${figures[$rate]} / ($rate * 1000):.3f}')")"
  done
}
print_table "wavemap-probe, median of 11 samples after the window is full" probe_kbs
print_table "iperf3, same link, same run" iperf_kbs
print_table "wavemap-probe --mac, whole frames counted, same link, same run" mac_kbs 1.000
