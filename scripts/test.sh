#!/usr/bin/env bash
# Builds and runs every test, in the default build and under the address and undefined-behaviour
# sanitizers, with clang-tidy over the product sources of the default build. Pass preset names to
# run only those: `tsan` runs the thread sanitizer over the tests that run threads, kept out of
# the default run for its time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Every C and C++ source follows .clang-format.
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
presets=("${@:-default asan}")
for preset in ${presets[*]}; do
  echo "== $preset =="
  bash scripts/build.sh "$preset" -DWAVEMAP_WARNINGS_AS_ERRORS=ON
  # Static analysis needs one build's compile commands and generated headers, not every preset's.
  if [ "$preset" = default ]; then
    python3 scripts/tidy.py "build/$preset"
  fi
  ctest --preset "$preset" --timeout 300
done
