#!/usr/bin/env bash
# Access points found by the program itself: under a private X server and in the private network
# namespace the test runs in, a fake manager and two fake access points answer on the telnet port.
# A double-click in Add Access Point mode opens "AP Details"; the access point that takes the
# factory password is picked by its name, the one that refuses it by its address, and both are
# saved with the survey.
# Usage: accesspoint-e2e.sh FAKE_AP_NETWORK WAVEMAP SURVEY_TOOL
set -euo pipefail

fake_network=$1 wavemap=$2 survey_tool=$3
# shellcheck source=x-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

if [ "$(ip -o link show | wc -l)" -ne 1 ]; then
  echo "SKIPPED: not in a private network namespace (the test needs one with only loopback)."
  exit "$SKIP"
fi

# Port 23 on three loopback addresses: only in a namespace of our own, never on a shared one.
"$fake_network" >"$work/network.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "ready" "$work/network.log" && break; sleep 0.1; done
grep -q "ready" "$work/network.log" || fail "the fake access point network did not start"

# The manager is found by name; Add Access Point is the edit mode.
write_settings EditMode=0 ApManagerHost=localhost

start_wavemap

# Each access point: a double-click on empty map, then the found entry chosen by typing the start
# of its text in the list (the fifth field after the name: the name, four address fields).
add_access_point() {
  local x=$1 y=$2 typed=$3
  focus_window "^Wavemap" >/dev/null
  xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
  focus_window "^AP Details$" >/dev/null
  # Discovery takes a few exchanges of telnet pieces.
  sleep 3
  xdotool key Tab Tab Tab Tab Tab
  xdotool type --delay 50 "$typed"
  sleep 0.3
  xdotool key Return
  wait_closed "^AP Details$"
}

add_access_point 300 300 "Lob"
add_access_point 500 400 "127"

focus_window "^Wavemap" >/dev/null
save_survey_as ap-survey
survey="$work/ap-survey.dat"

exit_wavemap

dump=$("$survey_tool" dump --json "$survey") || fail "survey-tool could not read $survey"
echo "$dump"
grep -q '"name":"Lobby"' <<<"$dump" || fail "Lobby was not saved by its name"
grep -q '"address":"127.0.0.2"' <<<"$dump" || fail "Lobby's address was not saved"
grep -q '"name":"127.0.0.3"' <<<"$dump" || fail "the refusing access point was not listed by address"
grep -q '"address":"127.0.0.3"' <<<"$dump" || fail "the refusing access point's address was not saved"
echo "PASSED: both access points found, placed and saved"
