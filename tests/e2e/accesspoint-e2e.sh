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
wait_until log_has network "ready" ||
  fail "the fake access point network did not start within $STEP_SECONDS s"

# The manager is found by name; Add Access Point is the edit mode. Wavemap logs each access
# point it lists, the moment it is in the list.
write_settings EditMode=0 ApManagerHost=localhost
export QT_LOGGING_RULES="wavemap.accesspoint.debug=true"

start_wavemap

listed_count() {
  [ "$(grep -c "wavemap.accesspoint: listed" "$work/wavemap.log")" -ge "$1" ]
}

# Each access point: a double-click on empty map, then, once both found ones are listed (the
# dialog lists them anew each time it opens), the entry chosen by typing the start of its text in
# the list (the fifth field after the name: the name, four address fields).
add_access_point() {
  local x=$1 y=$2 typed=$3 listed_so_far=$4
  focus_window "^Wavemap" >/dev/null
  xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
  focus_window "^AP Details$" >/dev/null
  wait_until listed_count "$listed_so_far" ||
    fail "AP Details did not list both access points within $STEP_SECONDS s"
  xdotool key Tab Tab Tab Tab Tab
  xdotool type --delay 50 "$typed"
  xdotool key Return
  wait_closed "^AP Details$"
}

add_access_point 300 300 "Lob" 2
add_access_point 500 400 "127" 4

focus_window "^Wavemap" >/dev/null
# The plan has access points only: Save first says its empty survey will not be kept; Enter saves.
xdotool key ctrl+s
accept_dialog "^Wavemap$"
focus_window "^Save As$" >/dev/null
xdotool type --delay 20 "$work/ap-survey"
accept_dialog "^Save As$"
survey="$work/ap-survey.dat"
wait_until test -f "$survey" || fail "Save As did not write $survey within $STEP_SECONDS s"

exit_wavemap

dump=$("$survey_tool" dump --json "$survey") || fail "survey-tool could not read $survey"
echo "$dump"
grep -q '"name":"Lobby"' <<<"$dump" || fail "Lobby was not saved by its name"
grep -q '"address":"127.0.0.2"' <<<"$dump" || fail "Lobby's address was not saved"
grep -q '"name":"127.0.0.3"' <<<"$dump" || fail "the refusing access point was not listed by address"
grep -q '"address":"127.0.0.3"' <<<"$dump" || fail "the refusing access point's address was not saved"
echo "PASSED: both access points found, placed and saved"
