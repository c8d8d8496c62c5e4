#!/usr/bin/env bash
# The main job: installs what is missing, builds, then runs echomat headless with its Beacon aimed
# at the loopback address (nothing reaches the real network) and wavemap beside it. Without a
# display, wavemap-probe measures the loopback echomat in wavemap's place. Ctrl-C ends it.
#   --seconds N   stop by itself after N seconds (for smoke tests)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,5s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option '$1'; try --help" >&2; exit 2 ;;
  esac
done

bash scripts/build.sh default
bin=build/default

log=build/echomat-demo.log
"$bin/reflector/app/echomat" --headless --target 127.0.0.1 >"$log" &
echomat_pid=$!
trap 'kill -INT "$echomat_pid" 2>/dev/null; wait "$echomat_pid" 2>/dev/null || true' EXIT
echo "echomat runs on loopback: echo service on TCP 4660, Beacon to 127.0.0.1 UDP 17476 (status lines in $log)."

limit=()
[ -n "$seconds" ] && limit=(timeout --signal=INT --preserve-status "$seconds")

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting wavemap. Close its window to end the demonstration."
  "${limit[@]}" "$bin/survey/app/wavemap"
else
  echo "No display: wavemap-probe measures the loopback echomat instead. Ctrl-C ends it."
  "${limit[@]}" "$bin/tools/wavemap-probe/wavemap-probe" --timeout 10
fi
