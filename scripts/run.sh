#!/usr/bin/env bash
# The main job: installs what is missing, builds, then runs echomat headless with its Beacon aimed
# at the loopback address, so nothing reaches the real network. Ctrl-C ends it.
#   --seconds N   stop by itself after N seconds (for smoke tests)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,4s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option '$1'; try --help" >&2; exit 2 ;;
  esac
done

bash scripts/build.sh default
echomat=(build/default/reflector/app/echomat --headless --target 127.0.0.1)

echo "echomat runs on loopback: echo service on TCP 4660, Beacon to 127.0.0.1 UDP 17476. Ctrl-C ends it."
if [ -n "$seconds" ]; then
  # SIGINT is echomat's clean way out; its own exit status is kept.
  exec timeout --signal=INT --preserve-status "$seconds" "${echomat[@]}"
fi
exec "${echomat[@]}"
