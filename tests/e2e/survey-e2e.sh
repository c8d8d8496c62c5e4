#!/usr/bin/env bash
# A whole survey with the mouse and keyboard, as a user does it: under a private X server, wavemap
# finds the reflector on loopback, a new survey gets three sample points with live figures, is
# saved, and the next start opens it again. The saved file must hold the three points.
# Usage: survey-e2e.sh ECHOMAT WAVEMAP SURVEY_TOOL
set -euo pipefail

readonly SKIP=77
echomat=$1 wavemap=$2 survey_tool=$3

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed; scripts/deps.sh installs it."
    exit "$SKIP"
  fi
done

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

# A free display number, chosen by the server itself.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 -u "$fd" display || fail "Xvfb did not start"
export DISPLAY=":$display"

"$echomat" --headless --target 127.0.0.1 >"$work/echomat.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -qi "listening" "$work/echomat.log" && break; sleep 0.1; done
grep -qi "listening" "$work/echomat.log" || fail "echomat did not start listening"

# The test presets choose the offscreen platform; this check needs the real X server.
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The tip of the day and the start-up wizard are switched off, as a returning user has them.
mkdir -p "$XDG_CONFIG_HOME/Corvane Lumo Applications"
printf '[Settings]\nShowStartupDlg=0\n\n[Tip]\nStartUp=1\n' \
  >"$XDG_CONFIG_HOME/Corvane Lumo Applications/Wavemap.conf"

# Waits for a visible window whose title matches and gives it the keyboard. The main window's
# title ends in "*" while the survey has unsaved changes.
focus_window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
    fail "no window named '$1'"
  xdotool windowfocus --sync "$id"
  # A new dialog gives its first field the focus a moment after it appears.
  sleep 0.5
  echo "$id"
}

window_shown() {
  [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]
}

# Presses Enter in a dialog until it closes: the first press may only close a completion list.
accept_dialog() {
  for _ in 1 2 3; do
    xdotool key Return
    for _ in $(seq 30); do
      sleep 0.1
      # Seen gone twice in a row: a search can miss a window while popups come and go.
      if ! window_shown "$1" && ! window_shown "$1"; then return 0; fi
    done
  done
  fail "dialog '$1' stayed open"
}

start_wavemap() {
  "$wavemap" >>"$work/wavemap.log" 2>&1 &
  wavemap_pid=$!
  pids+=("$wavemap_pid")
}

exit_wavemap() {
  focus_window "^Wavemap" >/dev/null
  # File, Exit: without a window manager nothing else closes the window.
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  for _ in $(seq 100); do kill -0 "$wavemap_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$wavemap_pid" 2>/dev/null && fail "wavemap did not exit"
  wait "$wavemap_pid" || fail "wavemap exited with status $?"
}

start_wavemap
focus_window "^Wavemap" >/dev/null
xdotool key ctrl+n
focus_window "^Survey Details$" >/dev/null
xdotool type --delay 20 "E2E plan"
accept_dialog "^Survey Details$"
focus_window "^Wavemap - E2E plan[*]?$" >/dev/null

# The Beacon is heard and blocks come back; the gauges show figures a moment later.
for _ in $(seq 300); do grep -q "Data reflected" "$work/echomat.log" && break; sleep 0.1; done
grep -q "Data reflected" "$work/echomat.log" || fail "wavemap sent no blocks to echomat"
sleep 3

# Double-clicks on empty map in the starting edit mode, Add Sample Point.
points=("150 200" "400 250" "250 450")
for i in 0 1 2; do
  focus_window "^Wavemap - E2E plan[*]?$" >/dev/null
  read -r x y <<<"${points[$i]}"
  xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
  focus_window "^Sample Details$" >/dev/null
  xdotool type --delay 20 "P$((i + 1))"
  accept_dialog "^Sample Details$"
  sleep 1
done

focus_window "^Wavemap - E2E plan[*]?$" >/dev/null
xdotool key ctrl+s
focus_window "^Save As$" >/dev/null
xdotool type --delay 20 "$work/e2e-survey"
accept_dialog "^Save As$"
survey="$work/e2e-survey.dat"
[ -f "$survey" ] || fail "Save As did not write $survey"
exit_wavemap

start_wavemap
focus_window "^Wavemap - E2E plan[*]?$" >/dev/null
exit_wavemap

dump=$("$survey_tool" dump --json "$survey") || fail "survey-tool could not read $survey"
echo "$dump"
mapfile -t names < <(grep -o '"name":"P[0-9]"' <<<"$dump")
mapfile -t rates < <(grep -o '"throughput":-\?[0-9]*' <<<"$dump" | cut -d: -f2)
[ "${#names[@]}" -eq 3 ] || fail "expected the points P1, P2, P3, found: ${names[*]}"
[ "${#rates[@]}" -eq 3 ] || fail "expected three throughput figures, found ${#rates[@]}"
for rate in "${rates[@]}"; do
  [ "$rate" -gt 0 ] || fail "a point was recorded with throughput $rate"
done
echo "PASSED: three points with throughput ${rates[*]} KB/s survived a restart"
