#!/usr/bin/env bash
# The command-line habit the five programs share, as a table: -h/--help, -v/--version with the
# licence, one wording for an unknown option (exit 2), --opt=value the same as --opt value, --
# ending the options, "--out -" for standard output and write errors said.
#   command-lines.sh ECHOMAT WAVEMAP PROBE SURVEY_TOOL FRAMEPROXY SURVEY_FILE
set -uo pipefail
echomat=$1 wavemap=$2 probe=$3 survey_tool=$4 frameproxy=$5 survey=$6
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect STATUS STREAM REGEX PROGRAM ARGS...: runs PROGRAM with ARGS, with no display, and checks
# its exit status and that STREAM (out or err) matches the extended REGEX as a whole text.
expect() {
  local status=$1 stream=$2 regex=$3
  shift 3
  local got=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$work/out" 2>"$work/err" </dev/null || got=$?
  local text
  text=$(tr -d '\000' <"$work/$stream")
  if [ "$got" -ne "$status" ] || ! [[ $text =~ $regex ]]; then
    echo "FAIL: $(basename "$1") ${*:2}: status $got (want $status), $stream:" >&2
    cat "$work/$stream" >&2
    echo "  wanted $stream to match: $regex" >&2
    failures=$((failures + 1))
  fi
}

for program in "$echomat" "$wavemap" "$probe" "$survey_tool" "$frameproxy"; do
  name=$(basename "$program")
  for help in --help -h; do
    expect 0 out "[Uu]sage: .*$name" "$program" "$help"
  done
  for version_option in --version -v; do
    expect 0 out "^$name [0-9]+\.[0-9]+\.[0-9]+"$'\n'"Copyright .*"$'\n'"License GPLv3\+: GNU GPL version 3 or later" \
      "$program" "$version_option"
  done
  for unknown in --bogus --bogus=1 -Z; do
    expect 2 err "^$name: unknown option '${unknown%%=*}'"$'\n'"Try '$name --help' for more information\.$" \
      "$program" "$unknown"
  done
done

# A value joined with = is the same value as one that follows.
for link in --link=maybe "--link maybe"; do
  # shellcheck disable=SC2086 # the unquoted case splits in two words on purpose
  expect 2 err "^echomat: --link takes 'wired' or 'wireless', not 'maybe'" "$echomat" --headless $link
done
for count in --count=lots "--count lots"; do
  # shellcheck disable=SC2086
  expect 2 err "^wavemap-probe: .*--count.*lots" "$probe" $count
done
for width in --width=0 "--width 0"; do
  # shellcheck disable=SC2086
  expect 2 err "^survey-tool: --width needs a width" "$survey_tool" render "$survey" --out x.png $width
done
for iface in --interface=../etc "--interface ../etc" "-i ../etc"; do
  # shellcheck disable=SC2086
  expect 2 err "^wavemap-frameproxy: '\.\./etc' is not an interface name" "$frameproxy" $iface
done

# -- ends the options: what follows is an argument, even when it looks like an option.
expect 2 err "^echomat: unexpected argument '--headless'" "$echomat" --headless -- --headless
expect 2 err "^wavemap: more than one survey file given \('a\.dat' and '--help'\)" "$wavemap" -- a.dat --help
expect 2 err "^survey-tool: the command 'info' needs a survey file" "$survey_tool" -- info
expect 0 out "^Layout: .*Title: Lab" "$survey_tool" info -- "$survey"
expect 2 err "^wavemap-frameproxy: unexpected argument '--check'" "$frameproxy" -- --check
expect 2 err "^wavemap-probe: .*--json" "$probe" -- --json

# Where output is a file, - is standard output; a write that fails is said, with status 1.
expect 0 out "PNG" "$survey_tool" render "$survey" --out=-
expect 0 out "^%PDF" "$survey_tool" report "$survey" --out -
if [ -w /dev/full ]; then
  expect 1 err "^survey-tool: cannot write to standard output: No space left on device" \
    sh -c '"$0" csv "$1" >/dev/full' "$survey_tool" "$survey"
  expect 1 err "survey-tool: cannot write to standard output" \
    sh -c '"$0" render "$1" --out - >/dev/full' "$survey_tool" "$survey"
fi

# Without a display, a wrong option is said as such, not as a missing display.
expect 2 err "^echomat: unknown option '--bogus'" "$echomat" --bogus --target 127.0.0.1

exit "$failures"
