#!/usr/bin/env bash
# Mac mode end to end on the real helper: echomat --frame-peer in one network namespace, the
# probe in another, joined by a veth pair that only this test sees. The probe names no interface,
# so the helper must take the one of the default route, which runs over the veth.
# Usage: mac-mode-netns.sh HELPER ECHOMAT PROBE
set -euo pipefail
helper=$1 echomat=$2 probe=$3
skip=77

if [ "${MAC_NETNS_INNER:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to make network namespaces and a veth pair"
    exit $skip
  fi
  if ! unshare -n true 2>/dev/null || ! command -v ip >/dev/null; then
    echo "SKIP: cannot make network namespaces here (unshare -n or ip missing)"
    exit $skip
  fi
  exec env MAC_NETNS_INNER=1 unshare -n "$0" "$@"
fi

# Namespace A (this shell) holds the probe; namespace B, held open by a sleeper, the peer.
unshare -n sleep 300 &
holder=$!
peer=
cleanup() {
  [ -n "$peer" ] && kill "$peer" 2>/dev/null || true
  kill "$holder" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
# The sleeper has its own namespace once its network namespace link differs from ours.
for _ in $(seq 50); do [ "$(readlink /proc/$holder/ns/net)" != "$(readlink /proc/self/ns/net)" ] && break; sleep 0.05; done

ip link set lo up
ip link add wmmac-a type veth peer name wmmac-b netns "$holder"
ip addr add 10.203.0.1/24 dev wmmac-a
ip link set wmmac-a up
ip route add default via 10.203.0.2 dev wmmac-a
nsenter -t "$holder" -n ip link set wmmac-b up

export WAVEMAP_FRAMEPROXY=$helper
out=$(mktemp -d)
nsenter -t "$holder" -n "$echomat" --frame-peer wmmac-b --link wireless >"$out/peer" 2>&1 &
peer=$!
for _ in $(seq 50); do grep -q "Answering" "$out/peer" && break; sleep 0.1; done
grep -q "Answering Mac-mode frames on wmmac-b" "$out/peer" || { cat "$out/peer"; exit 1; }

# The helper reports the adapter of the default route.
mac_of() { "$@" | sed -n 's/.*link\/ether \([0-9a-f:]*\).*/\1/p'; }
mac_a=$(mac_of ip -o link show wmmac-a)
"$helper" --check | od -An -tx1 | tr -d ' \n' | grep -q "${mac_a//:/}" ||
  { echo "the helper did not report wmmac-a ($mac_a)"; exit 1; }

"$probe" --mac --json --count 3 --timeout 20 --local-link wired >"$out/probe" 2>&1 ||
  { cat "$out/probe"; exit 1; }
cat "$out/probe"
samples=$(grep -c '"throughput"' "$out/probe")
[ "$samples" -eq 3 ] || { echo "expected 3 samples, saw $samples"; exit 1; }
mac_b=$(mac_of nsenter -t "$holder" -n ip -o link show wmmac-b)
grep -q "\"reflector\":\"$mac_b\"" "$out/probe" || { echo "samples do not name the peer $mac_b"; exit 1; }
if grep '"throughput"' "$out/probe" | grep -q '"throughput":0[,}]'; then
  echo "a sample of 0 over an idle veth"; exit 1
fi
# No interface was named: the link facts are those of the adapter the helper chose, a veth.
grep '"throughput"' "$out/probe" | tail -1 | grep -q '"state":"not wireless"' ||
  { echo "the link facts do not follow the helper's adapter"; exit 1; }

# Installed, the helper runs for a member of its group with the file capability alone. While it
# serves it holds no capability at all, and cannot gain one: no new privileges, so no exec can
# grant any, and an empty permitted set, so capset cannot either.
mkdir "$out/caps"
installed=$out/caps/wavemap-frameproxy
cp "$helper" "$installed"
chmod 755 "$out" "$out/caps" "$installed"
setcap cap_net_raw+ep "$installed"
mkfifo -m 666 "$out/caps/in"
setpriv --reuid=65534 --regid=65534 --clear-groups "$installed" --interface wmmac-a \
  <"$out/caps/in" >"$out/caps/out" 2>&1 &
served=$!
exec 9>"$out/caps/in"
# The adapter message comes once the socket is bound and the capability dropped.
for _ in $(seq 50); do [ -s "$out/caps/out" ] && break; sleep 0.1; done
kill -0 "$served" 2>/dev/null || { echo "the installed helper ended:"; cat -v "$out/caps/out"; exit 1; }
grep -aq "wmmac-a" "$out/caps/out" || { echo "the installed helper serves no adapter:"; cat -v "$out/caps/out"; exit 1; }
for field in CapInh CapPrm CapEff CapAmb; do
  grep -Eq "^$field:[[:space:]]+0+$" "/proc/$served/status" ||
    { echo "while serving, the helper holds $(grep "^$field" "/proc/$served/status")"; exit 1; }
done
grep -Eq "^NoNewPrivs:[[:space:]]+1$" "/proc/$served/status" ||
  { echo "while serving, the helper may gain privileges: $(grep NoNewPrivs "/proc/$served/status")"; exit 1; }
exec 9>&-
wait "$served" || true

# A client that speaks with the helper's own voice ends the exchange.
status=0
printf '\x02\x00\x01\x00' | "$helper" --interface wmmac-a >"$out/voice" 2>&1 || status=$?
{ [ "$status" -eq 1 ] && grep -aq "only the helper sends" "$out/voice"; } ||
  { echo "a helper message from the client gave status $status:"; cat -v "$out/voice"; exit 1; }

# A network that offers no interface ends the helper with status 3, which the survey program
# says in a tool tip rather than as a fault of the installation.
no_link() {
  local text=$1 status=0
  shift
  "$helper" --check "$@" >"$out/nolink" 2>&1 || status=$?
  { [ "$status" -eq 3 ] && grep -aq "$text" "$out/nolink"; } ||
    { echo "expected status 3 and '$text', got $status:"; cat -v "$out/nolink"; exit 1; }
}
no_link 'no network interface "wmmac-gone"' --interface wmmac-gone
no_link "lo is not an Ethernet or Wi-Fi interface" --interface lo
ip link set wmmac-a down
no_link "wmmac-a is down" --interface wmmac-a
ip route del default 2>/dev/null || true
no_link "no default route"

# Without the capability the helper refuses with status 1 and says how to grant it, even where
# the network offers nothing: the installation is checked first.
unprivileged=$out/wavemap-frameproxy
cp "$helper" "$unprivileged"
chmod 755 "$out" "$unprivileged"
status=0
setpriv --reuid=65534 --regid=65534 --clear-groups "$unprivileged" --check >/dev/null 2>"$out/err" ||
  status=$?
[ "$status" -eq 1 ] || { echo "the helper without CAP_NET_RAW ended with $status, not 1"; exit 1; }
grep -q "setcap cap_net_raw+ep" "$out/err" || { cat "$out/err"; exit 1; }
rm -rf "$out"
echo "Mac mode across the veth: $samples samples"
