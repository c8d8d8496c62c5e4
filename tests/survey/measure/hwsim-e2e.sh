#!/bin/sh
# Two simulated radios, one an access point (hostapd), one a station (wpa_supplicant), give the
# link-facts reader real answers from the kernel. Skips (77) where the kernel has no
# mac80211_hwsim, the tools are missing, or the module is in use already: nothing real is touched.
# Usage: hwsim-e2e.sh LINK_READER_TESTS
set -u
tests=$1
PATH=$PATH:/usr/sbin:/sbin
skip() { echo "hwsim-e2e.sh: skipped: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "needs root to load mac80211_hwsim"
for tool in modprobe hostapd wpa_supplicant; do
  command -v "$tool" >/dev/null 2>&1 || skip "no $tool"
done
[ -d /sys/module/mac80211_hwsim ] && skip "mac80211_hwsim is in use already"
modprobe mac80211_hwsim radios=2 2>/dev/null || skip "this kernel has no mac80211_hwsim"

work=$(mktemp -d)
hostapd_pid=
supplicant_pid=
cleanup() {
  [ -n "$supplicant_pid" ] && kill "$supplicant_pid" 2>/dev/null
  [ -n "$hostapd_pid" ] && kill "$hostapd_pid" 2>/dev/null
  wait 2>/dev/null
  modprobe -r mac80211_hwsim
  rm -rf "$work"
}
trap cleanup EXIT

# The module's radios: the interfaces whose device is one of its simulated ones.
radios=
for net in /sys/class/net/*; do
  case "$(readlink -f "$net/device" 2>/dev/null)" in
    */mac80211_hwsim/*) radios="$radios ${net##*/}" ;;
  esac
done
set -- $radios
[ $# -ge 2 ] || { echo "hwsim-e2e.sh: the module made no two radios"; exit 1; }
ap=$1
station=$2
ssid=wavemap-hwsim

cat >"$work/hostapd.conf" <<CONF
interface=$ap
driver=nl80211
ssid=$ssid
hw_mode=g
channel=6
CONF
cat >"$work/supplicant.conf" <<CONF
network={
  ssid="$ssid"
  key_mgmt=NONE
}
CONF
hostapd "$work/hostapd.conf" >"$work/hostapd.log" 2>&1 &
hostapd_pid=$!
wpa_supplicant -D nl80211 -i "$station" -c "$work/supplicant.conf" >"$work/supplicant.log" 2>&1 &
supplicant_pid=$!

# Joined when the supplicant says so; bounded, never a fixed pause.
tries=0
until grep -q "CTRL-EVENT-CONNECTED" "$work/supplicant.log"; do
  tries=$((tries + 1))
  if [ $tries -gt 300 ]; then
    echo "hwsim-e2e.sh: the station did not join"; cat "$work/supplicant.log"; exit 1
  fi
  sleep 0.1
done

WAVEMAP_HWSIM_STATION=$station WAVEMAP_HWSIM_SSID=$ssid \
  WAVEMAP_HWSIM_BSSID=$(cat "/sys/class/net/$ap/address") \
  "$tests" --gtest_filter=LinkReader.SimulatedRadioGivesItsLink
