#!/usr/bin/env bash
# A survey done with the keyboard alone under a private X server; not one mouse event is sent.
# Wavemap starts in Save Mode. Alt+E opens the Edit menu and S chooses Add Sample Point; F6 and
# Shift+F6 take the focus away from the map and back; the arrows show and move the keyboard
# cursor, Enter adds a point there and "Sample Details" names it; Escape lets go of it, the cursor
# moves on, a second point is added and then moved with the arrows; Ctrl+S saves. The file must
# hold both points, the second exactly where the keys put it relative to the first.
# Usage: keyboard-e2e.sh WAVEMAP SURVEY_TOOL
set -euo pipefail

wavemap=$1 survey_tool=$2
# shellcheck source=x-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
write_settings "EditMode=2"

# Keys for the main window, which must hold the focus: the program handles keys sent to one
# window in order, each after those before it, so only a change of window is waited for.
keys() {
  has_focus "$main_id" || fail "the main window lost the keyboard focus before: $*"
  xdotool key --delay 60 "$@"
}

add_point() {
  keys Return
  focus_window "^Sample Details$" >/dev/null
  xdotool type --delay 20 "$1"
  accept_dialog "^Sample Details$"
  main_id=$(focus_window "$main")
}

# The point's map position as "x y", from the survey tool's dump.
position_of() {
  local record
  record=$(grep -o "\"name\":\"$1\"[^}]*" <<<"$dump") || fail "no point $1 in the file"
  echo "$(grep -o '"x":-\?[0-9]*' <<<"$record" | cut -d: -f2)" \
    "$(grep -o '"y":-\?[0-9]*' <<<"$record" | cut -d: -f2)"
}

start_wavemap
main_id=$(focus_window "^Wavemap")
keys ctrl+n
focus_window "^Survey Details$" >/dev/null
xdotool type --delay 20 "Keys plan"
accept_dialog "^Survey Details$"
main="^Wavemap - Keys plan[*]?$"
main_id=$(focus_window "$main")

# In Save Mode Enter would add nothing: the points below prove the Edit menu was reached.
keys alt+e
keys s
keys F6 shift+F6
# The first arrow shows the cursor; then 30 right and 2 down.
keys Right shift+Right shift+Right shift+Right Down Down
add_point K1
keys Escape
keys shift+Right shift+Right shift+Right shift+Right shift+Down shift+Down
add_point K2
# A recorded point is let go: the arrows move the cursor away and back, and only Space and
# Alt with the arrows move the point, 3 right and 1 up.
keys Right Right Right Up Left Left Left Down
keys space alt+Right alt+Right alt+Right alt+Up

save_survey_as keys-survey
survey="$work/keys-survey.dat"
exit_wavemap

dump=$("$survey_tool" dump --json "$survey") || fail "survey-tool could not read $survey"
echo "$dump"
read -r x1 y1 <<<"$(position_of K1)"
read -r x2 y2 <<<"$(position_of K2)"
[ "$((x2 - x1)) $((y2 - y1))" = "43 19" ] ||
  fail "K2 should lie 43 right and 19 below K1; K1 is at $x1,$y1 and K2 at $x2,$y2"
echo "PASSED: two points placed and moved by keyboard alone, K1 at $x1,$y1 and K2 at $x2,$y2"
