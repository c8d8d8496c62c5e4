#!/usr/bin/env bash
# The installed MIME entry, added to the system's database, tells survey files by their content
# and claims no other .dat file; the installed wavemap entry is registered for the type.
#   check-mime.sh STAGE SURVEY_DATA_DIR
set -euo pipefail
stage=$1 data=$2
type=application/x-wavemap-survey
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/share/mime/packages" "$work/home" "$work/files"
cp "$stage"/usr/share/mime/packages/*.xml "$work/share/mime/packages/"
cp -r "$stage/usr/share/applications" "$work/share/"
# The search path of a system with the package, where the entries find the programs they start,
# and the caches its triggers build.
export XDG_DATA_HOME=$work/home XDG_DATA_DIRS=$work/share:/usr/share PATH=$stage/usr/bin:$PATH
update-mime-database "$work/share/mime"
update-desktop-database "$work/share/applications"

content_type() {
  gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}

failures=0
expect() {  # expect yes|no FILE
  local found
  found=$(content_type "$2")
  if { [ "$1" = yes ] && [ "$found" != "$type" ]; } || { [ "$1" = no ] && [ "$found" = "$type" ]; }; then
    echo "FAIL: $(basename "$2") is $found" >&2
    failures=$((failures + 1))
  fi
}

# Files of the current layout, under their own names and under a name without an extension.
for survey in lab square; do
  expect yes "$data/$survey.dat"
  cp "$data/$survey.dat" "$work/files/$survey"
  expect yes "$work/files/$survey"
done
# Other files that happen to end in .dat.
head -c 4096 /dev/urandom > "$work/files/random.dat"
printf 'frame,rssi\n1,-54\n' > "$work/files/table.dat"
head -c 512 /dev/zero > "$work/files/zeros.dat"
printf '\xfe\xff\x00S\x00a\x00m\x00p\x00l\x00e' > "$work/files/utf16.dat"
printf '\xfe\xff\xff\x7f\x03\x00\x00\x00' > "$work/files/near-marker.dat"
for other in random table zeros utf16 near-marker; do
  expect no "$work/files/$other.dat"
done

handlers=$(gio mime "$type" 2> /dev/null)
if ! grep -q 'org\.wavemapsuite\.Wavemap\.desktop' <<< "$handlers"; then
  echo "FAIL: wavemap is not registered for $type" >&2
  failures=$((failures + 1))
fi
exit "$failures"
