#!/usr/bin/env bash
# What a client may make the privileged helper do, across a veth pair that only this test sees:
# a flood to the broadcast address goes out at the few frames discovery needs, forged senders not
# at all, each refusal is said to the client, and the receiving helper hands on neither other
# traffic nor Mac-mode frames for another station.
# Usage: helper-limits-netns.sh HELPER
set -euo pipefail
helper=$1
skip=77

if [ "${LIMITS_NETNS_INNER:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to make network namespaces and a veth pair"
    exit $skip
  fi
  if ! unshare -n true 2>/dev/null || ! command -v ip >/dev/null || ! command -v python3 >/dev/null; then
    echo "SKIP: cannot make network namespaces here (unshare -n, ip or python3 missing)"
    exit $skip
  fi
  exec env LIMITS_NETNS_INNER=1 unshare -n "$0" "$@"
fi

unshare -n sleep 300 &
holder=$!
receiver=
out=$(mktemp -d)
cleanup() {
  [ -n "$receiver" ] && kill "$receiver" 2>/dev/null || true
  kill "$holder" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
for _ in $(seq 50); do [ "$(readlink /proc/$holder/ns/net)" != "$(readlink /proc/self/ns/net)" ] && break; sleep 0.05; done

ip link set lo up
ip link add wmlim-a type veth peer name wmlim-b netns "$holder"
ip addr add 10.204.0.1/24 dev wmlim-a
ip link set wmlim-a up
in_b() { nsenter -t "$holder" -n "$@"; }
in_b ip addr add 10.204.0.2/24 dev wmlim-b
in_b ip link set wmlim-b up
# A promiscuous receiver sees frames for other stations; the helper must not hand them on.
in_b ip link set wmlim-b promisc on
mac_of() { "$@" | sed -n 's/.*link\/ether \([0-9a-f:]*\).*/\1/p'; }
mac_a=$(mac_of ip -o link show wmlim-a)
mac_b=$(mac_of in_b ip -o link show wmlim-b)

# The receiving helper's input stays open while the sleeper lives.
mkfifo "$out/hold"
in_b "$helper" --interface wmlim-b <"$out/hold" >"$out/received" 2>"$out/receiver-err" &
receiver=$!
exec 3>"$out/hold"

# Messages of frames: destination, source, count, 802.3 + SNAP, marker 0x05CA, full size.
frames() {
  python3 - "$@" <<'PY'
import struct, sys
out = sys.stdout.buffer
for frames_wanted in sys.argv[1:]:
    dst, src, count = frames_wanted.split(",")
    frame = bytearray(1514)
    frame[0:6] = bytes.fromhex(dst.replace(":", ""))
    frame[6:12] = bytes.fromhex(src.replace(":", ""))
    frame[12:24] = bytes([0x05, 0xDC, 0xAA, 0xAA, 0x03, 0x0A, 0x3C, 0x71, 0, 0, 0xDC, 0x05])
    frame[24] = 12
    frame[30:32] = bytes([0xCA, 0x05])
    message = struct.pack("<HB", len(frame) + 1, 2) + frame
    out.write(message * int(count))
PY
}
# "kind count" for a helper's output: frames by destination, refused frames by reason (summed
# over the messages that said them), other messages by type.
messages() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at, seen = 0, {}
while at + 3 <= len(data):
    (length,) = struct.unpack_from("<H", data, at)
    body = data[at + 2 : at + 2 + length]
    count = 1
    if body[0] == 2:
        key = "frame:" + body[1:7].hex(":")
    elif body[0] == 4:
        key, count = "refused:%d" % body[1], struct.unpack_from("<I", body, 2)[0]
    else:
        key = "type:%d" % body[0]
    seen[key] = seen.get(key, 0) + count
    at += 2 + length
for key in sorted(seen):
    print(key, seen[key])
PY
}

# Traffic of other kinds (ARP, IPv4) reaches the receiver's interface but not its client.
for _ in 1 2 3; do echo probe >/dev/udp/10.204.0.2/9 || true; done

other=02:00:00:00:00:77
frames ff:ff:ff:ff:ff:ff,"$mac_a",200 "$other","$mac_a",20 "$mac_b",02:00:00:00:00:66,20 \
  "$mac_b","$mac_a",10 | "$helper" --interface wmlim-a >"$out/sent" 2>/dev/null || true

# Wait for the ten unicast frames, the last sent, then give stragglers a moment to show.
expect_b="frame:$mac_b 10"
for _ in $(seq 100); do messages "$out/received" | grep -qx "$expect_b" && break; sleep 0.05; done
messages "$out/sent" >"$out/sent.txt"
messages "$out/received" >"$out/received.txt"

fail() { echo "$1"; echo "-- the sender's helper said:"; cat "$out/sent.txt"; echo "-- the receiver's helper handed on:"; cat "$out/received.txt"; exit 1; }
grep -qx "frame:ff:ff:ff:ff:ff:ff 6" "$out/received.txt" || fail "not exactly 6 of 200 broadcast frames went out"
grep -qx "refused:2 194" "$out/sent.txt" || fail "the 194 broadcast frames over the rate were not said"
grep -qx "refused:1 20" "$out/sent.txt" || fail "the 20 forged frames were not said"
grep -q "frame:$other" "$out/received.txt" && fail "frames for another station were handed on"
grep -qx "$expect_b" "$out/received.txt" || fail "the frames for the receiver did not all arrive"
[ "$(wc -l <"$out/received.txt")" -eq 3 ] || fail "the receiver handed on more than Mac-mode frames for it"
echo "helper limits across the veth: as expected"
