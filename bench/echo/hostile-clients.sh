#!/usr/bin/env bash
# echomat under hostile clients: for each case a fresh echomat, a normal client's 1 MiB echo
# latency before, during and after the attack, the Beacon's interval range during it, echomat's
# peak RSS and CPU time, and whether the service held. Prints "case | load | held? | ...".
#   bench/echo/hostile-clients.sh [build-dir] [attack-seconds]
# ECHOMAT=path measures another echomat binary, for example a build of an earlier commit.
set -uo pipefail
cd "$(dirname "$0")/../.."
source bench/echo/netns.sh
build="${1:-build/default}"
attack="${2:-8}"
echomat="${ECHOMAT:-$build/reflector/app/echomat}"
load="$build/bench/echo/echo-load"
hostile="$build/bench/echo/echo-hostile"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

for f in "$echomat" "$load" "$hostile"; do
  [ -x "$f" ] || { echo "hostile-clients: $f is missing; run scripts/build.sh first" >&2; exit 1; }
done

field() { sed -n "s/.*\<$1=\([^ ]*\).*/\1/p" | head -n1; }

# Mean round trip of a 1 MiB block, in ms, over 2 s; "failed" when the echo broke or hung.
latency() {
  local line blocks
  line=$(timeout 10 "$load" --clients 1 --block 1048576 --seconds "${1:-2}" ${2:-} 2>/dev/null) || { echo failed; return; }
  echo "$line" >"$work/last-load"
  blocks=$(echo "$line" | field blocks)
  [ "${blocks:-0}" -gt 0 ] && [ "$(echo "$line" | field identical)" = yes ] || { echo failed; return; }
  awk -v s="$(echo "$line" | field seconds)" -v b="$blocks" 'BEGIN { printf "%.1f", s * 1000 / b }'
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# run_case NAME LOAD ECHOMAT-PREFIX STDOUT -- ATTACK...
run_case() {
  local name=$1 what=$2 prefix=$3 out=$4
  shift 5
  local pid before during after beacon rss cpu0 cpu1 held=yes notes="" lines0 lines1 term_ms
  local flags=()
  [ "$what" != "${what%256 MiB budget}" ] && flags=(--max-memory 268435456)
  $prefix "$echomat" --headless --target 127.0.0.1 --link wired "${flags[@]}" >"$out" 2>"$work/stderr" &
  pid=$!
  wait_for_echo_port || { echo "$name | $what | no: echomat did not start"; kill "$pid"; return; }
  before=$(latency 2)
  cpu0=$(cpu_ticks "$pid")
  lines0=$(wc -l <"$work/stdout" 2>/dev/null || echo 0)
  "$hostile" "$@" --seconds "$attack" >"$work/attack" 2>&1 &
  local attacker=$!
  sleep 2
  timeout 10 "$load" --clients 0 --seconds 4 --beacon >"$work/beacons" 2>/dev/null &
  local listener=$!
  during=$(latency 3)
  wait "$listener"
  beacon=$(awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^interval_(min|max)_ms=/) { split($i, kv, "="); v[n++] = kv[2] } }
    END { print (n == 2 && v[0] >= 0) ? v[0] ".." v[1] : "none" }' "$work/beacons" 2>/dev/null)
  wait "$attacker"
  cpu1=$(cpu_ticks "$pid")
  lines1=$(wc -l <"$work/stdout" 2>/dev/null || echo 0)
  sleep 1
  after=$(latency 2)
  rss=$(awk '/VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null)
  local start_ns=$(date +%s%N)
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    term_ms="never"; kill -KILL "$pid"; held=no; notes="$notes SIGTERM ignored;"
  else
    term_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
  fi
  wait "$pid" 2>/dev/null
  local cpu_share
  [ "$name" = "idle flood" ] && notes="$notes log: $(grep -c 'not accepting' "$work/stderr") pause line(s);"
  cpu_share=$(awk -v t=$((cpu1 - cpu0)) -v hz="$(getconf CLK_TCK)" -v s="$attack" 'BEGIN { printf "%.0f", 100 * t / hz / s }')
  [ "$after" = failed ] && { held=no; notes="$notes echo failed after;"; }
  if [ "$during" = failed ]; then
    # With every descriptor taken, a newcomer waits in the backlog until connections leave.
    [ "$name" = "idle flood" ] && notes="$notes newcomer waited in the backlog;" || { held=no; notes="$notes echo failed;"; }
  fi
  [ "$cpu_share" -gt 50 ] && [ "${name#idle}" != "$name" ] && { held=no; notes="$notes busy while idle;"; }
  [ "$(grep -c "not accepting" "$work/stderr")" -le 1 ] || { held=no; notes="$notes logged every pause;"; }
  if [ "$beacon" = none ]; then held=no; notes="$notes no beacon;"
  else
    awk -v r="$beacon" 'BEGIN { split(r, b, "\\.\\."); exit !(b[1] >= 900 && b[2] <= 1100) }' || { held=no; notes="$notes beacon off 1000+-100;"; }
  fi
  case "$name" in
    "idle 10,000"|slowloris)
      awk -v b="$before" -v d="$during" 'BEGIN { exit !(d != "failed" && d < 2 * b) }' || { held=no; notes="$notes latency doubled;"; } ;;
  esac
  [ "$name" = "tiny-block flood" ] && [ $((lines1 - lines0)) -gt $((attack * 10)) ] && { held=no; notes="$notes $((lines1 - lines0)) status lines;"; }
  printf '%-17s | %-28s | %-4s | %5s MiB | %9s ms | %6s / %6s / %6s ms | %3s%% | %5s ms | %s%s\n' \
    "$name" "$what" "$held" "${rss:-?}" "$beacon" "$before" "$during" "$after" "$cpu_share" "$term_ms" \
    "$(tr '\n' ' ' <"$work/attack")" "$notes"
}

echo "echomat: $echomat; attacks of ${attack} s; latency = mean round trip of a normal client's 1 MiB block"
echo "case              | load                         | held | RSS peak  | Beacon       | before / during / after   | CPU  | SIGTERM  | attack result"
run_case "idle flood" "5000 idle, 4096 descriptors" "prlimit --nofile=4096:4096" "$work/stdout" -- idle --connections 5000
run_case "idle 10,000" "10,000 idle connections" "prlimit --nofile=20000:20000" "$work/stdout" -- idle --connections 10000
run_case "slowloris" "2000 x 1 byte every 2 s" "" "$work/stdout" -- slowloris --connections 2000
run_case "memory fill" "16 x (64 MiB - 1) blocks" "" "$work/stdout" -- fill --connections 16
if "$echomat" --help | grep -q -- --max-memory; then
  run_case "memory fill" "16 x (64 MiB - 1), 256 MiB budget" "" "$work/stdout" -- fill --connections 16
fi
run_case "tiny-block flood" "1-byte blocks, 1 client" "" "$work/stdout" -- tiny
# stdout into a pipe that is full and never read
mkfifo "$work/fifo"
exec 3<>"$work/fifo"
head -c 65536 /dev/zero >&3
run_case "stalled stdout" "full pipe + tiny-block flood" "" "$work/fifo" -- tiny
exec 3>&-
