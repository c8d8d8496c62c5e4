#!/usr/bin/env bash
# Installs what is missing, then configures and builds one preset (default unless named); further
# arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
bash scripts/deps.sh
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset"
