#!/usr/bin/env bash
# Runs every end-to-end test RUNS times in a row while stress-ng keeps CPUS CPUs busy, as on a
# machine that is still doing other work, and prints how many runs of each passed. The output of
# every failed run is kept. Not part of ctest: it takes minutes and loads the whole machine.
# Usage: under-load.sh [BUILD_DIR] [RUNS] [CPUS]   (defaults: build/default, 10, 2)
set -euo pipefail

build=${1:-$(dirname "$0")/../../build/default}
runs=${2:-10}
cpus=${3:-2}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0, not '$runs'" >&2; exit 2; }
[[ "$cpus" =~ ^[1-9][0-9]*$ ]] || { echo "CPUS must be a whole number above 0, not '$cpus'" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] ||
  { echo "no configured build in '$build'; build it first or name one" >&2; exit 2; }
command -v stress-ng >/dev/null ||
  { echo "stress-ng is not installed; scripts/deps.sh installs it" >&2; exit 2; }

mapfile -t tests < <(ctest --test-dir "$build" -N -R '_e2e$' | sed -n 's/^ *Test *#[0-9]*: //p')
[ "${#tests[@]}" -gt 0 ] || { echo "no end-to-end tests registered in '$build'" >&2; exit 2; }

logs=$(mktemp -d)
stress-ng --cpu "$cpus" --quiet &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null || true; wait "$stress_pid" 2>/dev/null || true' EXIT

summary=()
all_passed=true
for test in "${tests[@]}"; do
  passed=0 skipped=0
  for run in $(seq "$runs"); do
    log="$logs/$test-$run.log"
    if ctest --test-dir "$build" -R "^$test\$" --output-on-failure >"$log" 2>&1; then
      if grep -q "Not Run\|Skipped" "$log"; then
        skipped=$((skipped + 1))
      else
        passed=$((passed + 1))
        rm "$log"
      fi
    fi
    echo "$test run $run: $([ -f "$log" ] && echo "not passed, see $log" || echo passed)"
  done
  [ "$((passed + skipped))" -eq "$runs" ] || all_passed=false
  summary+=("$test: $passed of $runs passed$([ "$skipped" -eq 0 ] || echo ", $skipped skipped")")
done

echo "Under stress-ng --cpu $cpus:"
printf '  %s\n' "${summary[@]}"
"$all_passed"
