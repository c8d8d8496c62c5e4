#!/usr/bin/env bash
# Triangulation time and memory of this tree against an earlier commit, from one run each,
# alternating the two builds size by size so that a busy machine weighs on both alike.
#   bench/triangulate/before-after.sh [base-commit] [build-dir]
# Needs the default build of bench_triangulate (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
base="${1:-main}"
build="${2:-build/default}"
after="$build/bench/triangulate/bench_triangulate"
[ -x "$after" ] || { echo "before-after: $after is missing; build bench_triangulate" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git archive "$base" survey/mesh | tar -x -C "$work"
# The same benchmark source, built against the earlier mesh code.
g++ -O2 -g -fopenmp-simd -std=c++20 -I"$work" -I. -Itests/survey/mesh -o "$work/bench_before" \
  bench/triangulate/TriangulateBench.cpp tests/survey/mesh/ReferenceTriangulation.cpp \
  "$work"/survey/mesh/*.cpp "$build/survey/document/libdocument.a" -lbenchmark -lpthread

printf '%-8s %14s %14s %14s %14s\n' points before_ms after_ms before_MB after_MB
for n in 20 50 100 200 300 500; do
  row=("$n")
  for binary in "$work/bench_before" "$after"; do
    row+=("$("$binary" --benchmark_filter="^Triangulate/$n\$" --benchmark_format=csv 2>/dev/null |
      awk -F, '/^"Triangulate/ { printf "%s %s", $4, $11 }')")
  done
  read -r before_ms before_mb <<<"${row[1]}"
  read -r after_ms after_mb <<<"${row[2]}"
  printf '%-8s %14s %14s %14s %14s\n' "$n" "$before_ms" "$after_ms" "$before_mb" "$after_mb"
done
echo "(processor time per triangulation; peak heap bytes during one)"
