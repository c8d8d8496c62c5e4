#!/usr/bin/env bash
# The bash completions of the five programs offer the right words at each place.
#   check-completions.sh SOURCE_DIR
set -uo pipefail
source "$1/tools/wavemap-probe/wavemap-probe.bash"
source "$1/tools/survey-tool/survey-tool.bash"
source "$1/tools/wavemap-frameproxy/wavemap-frameproxy.bash"
source "$1/reflector/app/echomat.bash"
source "$1/survey/app/wavemap.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir plans && touch plan.dat notes.txt map.png report.pdf

failures=0
expect() {  # expect FUNCTION "COMMAND LINE" "EXPECTED WORDS"
  local function=$1 expected=$3
  read -ra COMP_WORDS <<< "$2"
  [[ $2 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function" 2> /dev/null
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$2' offered '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

expect _wavemap_probe "wavemap-probe --lo" "--local-link"
expect _wavemap_probe "wavemap-probe --ma" "--mac"
expect _wavemap_probe "wavemap-probe --mac lo" "lo"
expect _wavemap_probe "wavemap-probe --local-link " "wired wireless"
expect _wavemap_probe "wavemap-probe --count " ""
expect _wavemap_probe "wavemap-probe --json --t" "--timeout"
expect _survey_tool "survey-tool " "--help --version csv dump info mesh render report"
expect _survey_tool "survey-tool ren" "render"
expect _survey_tool "survey-tool report plan.dat --" "--out --stability --style --throughput"
expect _survey_tool "survey-tool report plan.dat --out " "plans report.pdf"
expect _survey_tool "survey-tool info " "plan.dat plans"
expect _survey_tool "survey-tool render plan.dat --" "--mode --out --stability --style --throughput --width"
expect _survey_tool "survey-tool render plan.dat --mode st" "stability"
expect _survey_tool "survey-tool render plan.dat --out " "map.png plans"
expect _survey_tool "survey-tool mesh plan.dat --" "--json --style --survey"
expect _survey_tool "survey-tool mesh plan.dat --style s" "smooth"
expect _survey_tool "survey-tool info plan.dat --" ""
expect _echomat "echomat --he" "--headless --help"
expect _echomat "echomat --link " "wired wireless"
expect _echomat "echomat --status-every " "minute second"
expect _echomat "echomat --frame-peer lo" "lo"
expect _echomat "echomat --max-block " ""
expect _wavemap_frameproxy "wavemap-frameproxy --" "--check --help --interface --version"
expect _wavemap_frameproxy "wavemap-frameproxy --interface lo" "lo"
expect _wavemap "wavemap --" "--help --version"
expect _wavemap "wavemap pl" "plan.dat plans"
exit "$failures"
