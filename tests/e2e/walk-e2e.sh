#!/usr/bin/env bash
# A walking survey through the real window under a private X server: wavemap starts in Walk mode
# and measures echomat on loopback; a click starts a walk where the surveyor stands and three more
# mark the turns of a U-shaped path (right, down, left), each once some samples were taken on the
# way; Escape ends the walk and Save As writes the file. Every sample must be in the file, live,
# on the segment it was taken on, and numbered in the order it was taken and walked.
# Usage: walk-e2e.sh ECHOMAT WAVEMAP SURVEY_TOOL
set -euo pipefail

echomat=$1 wavemap=$2 survey_tool=$3
# shellcheck source=x-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
if ! command -v python3 >/dev/null; then
  echo "SKIPPED: python3, which checks the saved walk, is not installed."
  exit "$SKIP"
fi
# Walk mode; a sample every half second keeps the test short.
write_settings "EditMode=3" "WalkSampleInterval=500"
# The view logs each walk sample and waypoint the moment it takes them.
export QT_LOGGING_RULES="wavemap.view.debug=true"

start_echomat
start_wavemap
focus_window "^Wavemap" >/dev/null
xdotool key ctrl+n
focus_window "^Survey Details$" >/dev/null
xdotool type --delay 20 "Walk plan"
accept_dialog "^Survey Details$"
main="^Wavemap - Walk plan[*]?$"
focus_window "$main" >/dev/null

# Live figures, as the survey end-to-end test waits for them: two seconds of echoes.
wait_until reflected_seconds 3 ||
  fail "echomat did not keep reflecting wavemap's blocks for two seconds within $STEP_SECONDS s"

# The line of wavemap's log that says the walk last started or turned: the samples after it are
# the new segment's, however late the test reads the log.
last_turn_line() {
  grep -n "wavemap.view: walk \(started\|waypoint\)" "$work/wavemap.log" | tail -1 | cut -d: -f1
}
# At least $2 walk samples logged after line $1 of wavemap's log.
samples_since() {
  [ "$(tail -n +"$(($1 + 1))" "$work/wavemap.log" | grep -c "wavemap.view: walk sample")" -ge "$2" ]
}
waypoints_logged() {
  [ "$(grep -c "wavemap.view: walk waypoint" "$work/wavemap.log")" -ge "$1" ]
}

# Screen positions of the start and the three turns.
path=("200 250" "600 250" "600 450" "300 450")
read -r x y <<<"${path[0]}"
xdotool mousemove --sync "$x" "$y" click 1
wait_until log_has wavemap "walk started" || fail "the click started no walk within $STEP_SECONDS s"
for turn in 1 2 3; do
  wait_until samples_since "$(last_turn_line)" 3 ||
    fail "fewer than three walk samples were taken on segment $turn within $STEP_SECONDS s"
  focus_window "$main" >/dev/null
  read -r x y <<<"${path[$turn]}"
  xdotool mousemove --sync "$x" "$y" click 1
  wait_until waypoints_logged "$turn" || fail "waypoint $turn was not marked within $STEP_SECONDS s"
done
focus_window "$main" >/dev/null
xdotool key Escape
save_survey_as walk-survey
exit_wavemap

"$survey_tool" dump --json "$work/walk-survey.dat" >"$work/walk.json" ||
  fail "survey-tool could not read $work/walk-survey.dat"
cat "$work/walk.json"
echo
grep "wavemap.view: walk" "$work/wavemap.log"

# The screen positions are known, the map's place on the screen is not: the first sample lies on
# the top segment and gives the vertical offset, those strictly between top and bottom lie on the
# right-hand one and give the horizontal offset. Then every sample must lie on the path, further
# along it than the one numbered before it, and not taken earlier.
python3 - "$work/walk.json" "${path[@]}" <<'PY' || fail "the saved walk does not follow the path"
import json, re, sys
turns = [tuple(map(int, p.split())) for p in sys.argv[2:]]
with open(sys.argv[1], encoding="utf-8") as dump:
    points = [p for s in json.load(dump)["surveys"] for p in s["points"]]
walked = {}
for p in points:
    m = re.fullmatch(r"Walk 1 \u00b7 (\d+)", p["name"])
    assert m and p["location"] == "Walk 1", f"not a point of the walk: {p}"
    walked[int(m.group(1))] = p
numbers = sorted(walked)
assert numbers == list(range(1, len(numbers) + 1)), f"numbers with gaps: {numbers}"
assert len(numbers) >= 9, f"only {len(numbers)} samples for three segments of three or more"
ordered = [walked[n] for n in numbers]
for p in ordered:
    assert p["throughput"] > 0, f"{p['name']} is not live: {p}"
dy = turns[0][1] - ordered[0]["y"]
right = [p for p in ordered if turns[1][1] - dy < p["y"] < turns[2][1] - dy]
assert right, "no sample lies between the top and the bottom segment"
dx = turns[1][0] - right[0]["x"]
corners = [(x - dx, y - dy) for x, y in turns]

def along(p):
    """How far along the path the point lies, or None when it is on no segment."""
    done = 0
    for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
        lo_x, hi_x, lo_y, hi_y = min(x0, x1), max(x0, x1), min(y0, y1), max(y0, y1)
        if lo_x <= p["x"] <= hi_x and lo_y <= p["y"] <= hi_y:
            return done + abs(p["x"] - x0) + abs(p["y"] - y0)
        done += abs(x1 - x0) + abs(y1 - y0)
    return None

last_along, last_time = -1, 0
per_segment = [0, 0, 0]
lengths = [abs(b[0] - a[0]) + abs(b[1] - a[1]) for a, b in zip(corners, corners[1:])]
for p in ordered:
    a = along(p)
    assert a is not None, f"{p['name']} at {p['x']},{p['y']} is on no segment of {corners}"
    assert a >= last_along, f"{p['name']} lies behind the sample before it"
    assert p["time"] >= last_time, f"{p['name']} was taken before the sample before it"
    last_along, last_time = a, p["time"]
    per_segment[0 if a < lengths[0] else 1 if a < lengths[0] + lengths[1] else 2] += 1
assert min(per_segment) >= 2, f"samples per segment: {per_segment}"
print(f"{len(ordered)} samples on the path {corners}, per segment {per_segment}")
PY
echo "PASSED: a walk of three segments was saved with its samples on the path, in order"
