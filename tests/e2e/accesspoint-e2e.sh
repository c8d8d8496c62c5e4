#!/usr/bin/env bash
# Access points found by the program itself: under a private X server and in the private network
# namespace the test runs in, a fake manager and two fake access points answer on the telnet port.
# A double-click in Add Access Point mode opens "AP Details"; the access point that takes the
# factory password is picked by its name, the one that refuses it by its address, and both are
# saved with the survey.
# Usage: accesspoint-e2e.sh FAKE_AP_NETWORK WAVEMAP SURVEY_TOOL
set -euo pipefail

readonly SKIP=77
fake_network=$1 wavemap=$2 survey_tool=$3

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed; scripts/deps.sh installs it."
    exit "$SKIP"
  fi
done
# Port 23 on three loopback addresses: only in a namespace of our own, never on a shared one.
if [ "$(ip -o link show | wc -l)" -ne 1 ]; then
  echo "SKIPPED: not in a private network namespace (the test needs one with only loopback)."
  exit "$SKIP"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  for log in "$work"/*.log; do echo "--- $log" >&2; tail -n 20 "$log" >&2; done
  exit 1
}

"$fake_network" >"$work/network.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "ready" "$work/network.log" && break; sleep 0.1; done
grep -q "ready" "$work/network.log" || fail "the fake access point network did not start"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 -u "$fd" display || fail "Xvfb did not start"
export DISPLAY=":$display"

export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/Corvane Lumo Applications" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The manager is found by name; Add Access Point is the edit mode.
printf '[Settings]\nShowStartupDlg=0\nEditMode=0\nApManagerHost=localhost\n\n[Tip]\nStartUp=1\n' \
  >"$XDG_CONFIG_HOME/Corvane Lumo Applications/Wavemap.conf"

focus_window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
    fail "no window named '$1'"
  xdotool windowfocus --sync "$id"
  sleep 0.5
  echo "$id"
}

window_shown() {
  [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]
}

wait_closed() {
  for _ in $(seq 50); do
    sleep 0.1
    if ! window_shown "$1" && ! window_shown "$1"; then return 0; fi
  done
  fail "dialog '$1' stayed open"
}

"$wavemap" >>"$work/wavemap.log" 2>&1 &
wavemap_pid=$!
pids+=("$wavemap_pid")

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
xdotool key ctrl+s
focus_window "^Save As$" >/dev/null
xdotool type --delay 20 "$work/ap-survey"
xdotool key Return
wait_closed "^Save As$"
survey="$work/ap-survey.dat"
[ -f "$survey" ] || fail "Save As did not write $survey"

focus_window "^Wavemap" >/dev/null
xdotool key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 100); do kill -0 "$wavemap_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$wavemap_pid" 2>/dev/null && fail "wavemap did not exit"

dump=$("$survey_tool" dump --json "$survey") || fail "survey-tool could not read $survey"
echo "$dump"
grep -q '"name":"Lobby"' <<<"$dump" || fail "Lobby was not saved by its name"
grep -q '"address":"127.0.0.2"' <<<"$dump" || fail "Lobby's address was not saved"
grep -q '"name":"127.0.0.3"' <<<"$dump" || fail "the refusing access point was not listed by address"
grep -q '"address":"127.0.0.3"' <<<"$dump" || fail "the refusing access point's address was not saved"
echo "PASSED: both access points found, placed and saved"
