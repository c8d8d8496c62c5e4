#!/usr/bin/env bash
# A whole survey with the mouse and keyboard, as a user does it: under a private X server, wavemap
# finds the reflector on loopback, a new survey gets three sample points with live figures, is
# saved, and the next start opens it again. The saved file must hold the three points.
# Usage: survey-e2e.sh ECHOMAT WAVEMAP SURVEY_TOOL
set -euo pipefail

echomat=$1 wavemap=$2 survey_tool=$3
# shellcheck source=x-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
start_echomat

start_wavemap
focus_window "^Wavemap" >/dev/null
xdotool key ctrl+n
focus_window "^Survey Details$" >/dev/null
xdotool type --delay 20 "E2E plan"
accept_dialog "^Survey Details$"
focus_window "^Wavemap - E2E plan[*]?$" >/dev/null

# A point takes live figures only; one added before is recorded as no coverage. The window shows
# liveness only to the eye, so echomat's log stands for it: it prints "Data reflected" at most once
# a second while blocks come back, and three such lines mean two seconds of echoes, long past the
# few short round trips before wavemap's first sample. Throughputs of 0 below are told apart.
wait_until reflected_seconds 1 || fail "wavemap sent no blocks to echomat within $STEP_SECONDS s"
wait_until reflected_seconds 3 ||
  fail "echomat did not keep reflecting wavemap's blocks for two seconds within $STEP_SECONDS s"

# Double-clicks on empty map in the starting edit mode, Add Sample Point.
points=("150 200" "400 250" "250 450")
for i in 0 1 2; do
  focus_window "^Wavemap - E2E plan[*]?$" >/dev/null
  read -r x y <<<"${points[$i]}"
  xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
  focus_window "^Sample Details$" >/dev/null
  xdotool type --delay 20 "P$((i + 1))"
  accept_dialog "^Sample Details$"
done

focus_window "^Wavemap - E2E plan[*]?$" >/dev/null
save_survey_as e2e-survey
survey="$work/e2e-survey.dat"
exit_wavemap

start_wavemap
focus_window "^Wavemap - E2E plan[*]?$" >/dev/null
exit_wavemap

dump=$("$survey_tool" dump --json "$survey") || fail "survey-tool could not read $survey"
echo "$dump"
mapfile -t names < <(grep -o '"name":"P[0-9]"' <<<"$dump" | cut -d'"' -f4)
# Numbers only: the colour scale's "throughput" object is no point.
mapfile -t rates < <(grep -o '"throughput":-\?[0-9][0-9]*' <<<"$dump" | cut -d: -f2)
[ "${#names[@]}" -eq 3 ] || fail "expected the points P1, P2, P3, found: ${names[*]}"
[ "${#rates[@]}" -eq 3 ] || fail "expected three throughput figures, found ${#rates[@]}"
for i in 0 1 2; do
  [ "${rates[$i]}" -ne 0 ] || fail "${names[$i]} was recorded as no coverage (throughput 0): the" \
    "figures were not live when it was added, though echomat had been reflecting for two seconds"
  [ "${rates[$i]}" -gt 0 ] || fail "${names[$i]} was recorded with throughput ${rates[$i]}"
done
echo "PASSED: three points with throughput ${rates[*]} KB/s survived a restart"
