#!/usr/bin/env bash
# The unit's overall exposure in "systemd-analyze security --offline" is at most LIMIT.
# Skipped (77) where systemd-analyze is missing or cannot rate a unit file offline.
#   check-unit-security.sh UNIT_FILE LIMIT
set -uo pipefail
unit=$1 limit=$2
command -v systemd-analyze >/dev/null || { echo "SKIP: no systemd-analyze"; exit 77; }
report=$(systemd-analyze security --offline=true --no-pager "$unit" 2>&1)
exposure=$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p' <<< "$report")
[ -n "$exposure" ] || { echo "SKIP: systemd-analyze cannot rate $unit offline:"; echo "$report"; exit 77; }
echo "exposure $exposure (at most $limit)"
if awk -v e="$exposure" -v l="$limit" 'BEGIN { exit !(e > l) }'; then
  grep '✗' <<< "$report"
  echo "FAIL: the unit's exposure is $exposure, above $limit"
  exit 1
fi
