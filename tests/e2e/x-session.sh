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

# A free display number, chosen by the server itself. Without -noreset the server resets when its
# last client leaves, and wavemap started again at that moment cannot connect.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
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

# Every step waits for what it needs to see, for at most this many seconds: a loaded machine
# is slow, but a step that waits longer has failed.
readonly STEP_SECONDS=20

# True once the command succeeds, re-checked every 0.1 s for at most the given seconds.
wait_within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

wait_until() {
  wait_within "$STEP_SECONDS" "$@"
}

log_has() {
  grep -qi "$2" "$work/$1.log" 2>/dev/null
}

# echomat's status lines that say it reflected data, at least $1 of them: one a second while
# blocks come back.
reflected_seconds() {
  [ "$(grep -c "Data reflected" "$work/echomat.log")" -ge "$1" ]
}

# The reflector, beaconing to loopback only; its status lines per second tell how long it echoed.
start_echomat() {
  "$echomat" --headless --target 127.0.0.1 --status-every second >"$work/echomat.log" 2>&1 &
  pids+=($!)
  wait_until log_has echomat "listening" ||
    fail "echomat did not start listening within $STEP_SECONDS s"
}

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Sets found_id to the first visible window whose title matches. A search now and then dies of
# an X error when a window vanishes while it walks the tree, so it is only ever polled.
find_window() {
  local ids
  if ! ids=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) || [ -z "$ids" ]; then
    return 1
  fi
  found_id=${ids%%$'\n'*}
}

# Waits for a visible window whose title matches and gives it the keyboard. The main window's
# title ends in "*" while the survey has unsaved changes. No pause follows: the program handles
# the focus change before the keys sent after it, so a dialog's first field has the focus by then.
focus_window() {
  wait_until find_window "$1" || fail "no window named '$1' appeared within $STEP_SECONDS s"
  { timeout "$STEP_SECONDS" xdotool windowfocus --sync "$found_id" &&
    wait_until has_focus "$found_id"; } ||
    fail "the window named '$1' did not take the keyboard focus within $STEP_SECONDS s"
  echo "$found_id"
}

# Seen gone twice in a row: a search can miss a window while popups come and go.
window_gone() {
  ! find_window "$1" && ! find_window "$1"
}

wait_closed() {
  wait_until window_gone "$1" || fail "dialog '$1' stayed open for $STEP_SECONDS s"
}

# Presses Enter in a dialog until it closes: the first press may only close a completion list.
# Pressed again only once the dialog has the focus again, so that no Enter reaches the main
# window, where it would add a point; a dialog that closed late needs no second press.
accept_dialog() {
  for press in 1 2 3; do
    if [ "$press" -gt 1 ] && window_gone "$1"; then return 0; fi
    focus_window "$1" >/dev/null
    xdotool key Return
    wait_within 5 window_gone "$1" && return 0
  done
  fail "dialog '$1' stayed open after three presses of Enter"
}

# Saves the survey of the focused main window through Save As, as $work/NAME.dat. The program
# writes the file after the dialog has closed; it appears whole, renamed into place.
save_survey_as() {
  xdotool key ctrl+s
  focus_window "^Save As$" >/dev/null
  xdotool type --delay 20 "$work/$1"
  accept_dialog "^Save As$"
  wait_until test -f "$work/$1.dat" ||
    fail "Save As did not write $work/$1.dat within $STEP_SECONDS s"
}

start_wavemap() {
  "$wavemap" >>"$work/wavemap.log" 2>&1 &
  wavemap_pid=$!
  pids+=("$wavemap_pid")
}

wavemap_exited() {
  ! kill -0 "$wavemap_pid" 2>/dev/null
}

exit_wavemap() {
  focus_window "^Wavemap" >/dev/null
  # File, Exit: without a window manager nothing else closes the window. The menu opens before
  # the program reads the next key.
  xdotool key alt+f x
  wait_until wavemap_exited || fail "wavemap did not exit within $STEP_SECONDS s of File, Exit"
  wait "$wavemap_pid" || fail "wavemap exited with status $?"
}
