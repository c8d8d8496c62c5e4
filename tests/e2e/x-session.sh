# The private X session the end-to-end scripts share: sourced after they have set $wavemap (and
# $echomat, if they start the reflector). Skips the script without Xvfb or xdotool.
readonly SKIP=77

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

# The test presets choose the offscreen platform; this check needs the real X server.
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The tip of the day and the start-up wizard are switched off, as a returning user has them;
# further lines of the [Settings] section may be given.
write_settings() {
  mkdir -p "$XDG_CONFIG_HOME/Corvane Lumo Applications"
  {
    printf '[Settings]\nShowStartupDlg=0\n'
    for line in "$@"; do printf '%s\n' "$line"; done
    printf '\n[Tip]\nStartUp=1\n'
  } >"$XDG_CONFIG_HOME/Corvane Lumo Applications/Wavemap.conf"
}
write_settings

# The reflector, beaconing to loopback only.
start_echomat() {
  "$echomat" --headless --target 127.0.0.1 >"$work/echomat.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -qi "listening" "$work/echomat.log" && break; sleep 0.1; done
  grep -qi "listening" "$work/echomat.log" || fail "echomat did not start listening"
}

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

# True once a window whose title matches is gone, within the given tenths of a second.
gone_within() {
  for _ in $(seq "$2"); do
    sleep 0.1
    # Seen gone twice in a row: a search can miss a window while popups come and go.
    if ! window_shown "$1" && ! window_shown "$1"; then return 0; fi
  done
  return 1
}

wait_closed() {
  gone_within "$1" 50 || fail "dialog '$1' stayed open"
}

# Presses Enter in a dialog until it closes: the first press may only close a completion list.
accept_dialog() {
  for _ in 1 2 3; do
    xdotool key Return
    gone_within "$1" 30 && return 0
  done
  fail "dialog '$1' stayed open"
}

# Saves the survey of the focused main window through Save As, as $work/NAME.dat.
save_survey_as() {
  xdotool key ctrl+s
  focus_window "^Save As$" >/dev/null
  xdotool type --delay 20 "$work/$1"
  accept_dialog "^Save As$"
  [ -f "$work/$1.dat" ] || fail "Save As did not write $work/$1.dat"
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

