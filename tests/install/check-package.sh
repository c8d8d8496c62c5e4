#!/usr/bin/env bash
# "cpack -G DEB" in the build folder makes wavemap_<version>_<arch>.deb, whose control data
# names computed library dependencies and whose contents hold the programs, desktop entries,
# icons, metadata, MIME entry, manual pages, completions and the echomat unit.
#   check-package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
arch=$(dpkg --print-architecture)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb=$out/wavemap_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$out")" >&2; exit 1; }

failures=0
check() {  # check WHAT TEXT REGEX...
  local what=$1 text=$2
  shift 2
  for regex in "$@"; do
    grep -Eq -- "$regex" <<< "$text" || { echo "FAIL: $what lacks $regex" >&2; failures=$((failures + 1)); }
  done
}

info=$(dpkg-deb --info "$deb")
check "dpkg-deb --info" "$info" \
  "^ Package: wavemap$" "^ Version: $version$" "^ Architecture: $arch$" \
  "^ Depends: .*libc6 .*libqt6widgets6" "^ Depends: .*libqt6network6" "^ Depends: .*libqt6svg6" \
  " postinst +#!/bin/sh$" " prerm +#!/bin/sh$" " postrm +#!/bin/sh$"

contents=$(dpkg-deb --contents "$deb")
check "dpkg-deb --contents" "$contents" \
  "^-rwxr-xr-x .* \./usr/bin/wavemap-frameproxy$" " \./usr/bin/wavemap$" " \./usr/bin/echomat$" " \./usr/bin/wavemap-probe$" " \./usr/bin/survey-tool$" \
  " \./usr/share/applications/org\.wavemapsuite\.Wavemap\.desktop$" \
  " \./usr/share/applications/org\.wavemapsuite\.Echomat\.desktop$" \
  " \./usr/share/icons/hicolor/scalable/apps/wavemap\.svg$" " \./usr/share/icons/hicolor/48x48/apps/wavemap\.png$" \
  " \./usr/share/icons/hicolor/256x256/apps/echomat\.png$" \
  " \./usr/share/metainfo/org\.wavemapsuite\.Wavemap\.metainfo\.xml$" \
  " \./usr/share/metainfo/org\.wavemapsuite\.Echomat\.metainfo\.xml$" \
  " \./usr/share/mime/packages/org\.wavemapsuite\.Wavemap\.xml$" \
  " \./usr/share/man/man1/echomat\.1$" " \./usr/share/man/man1/wavemap\.1$" \
  " \./usr/share/man/man1/wavemap-probe\.1$" " \./usr/share/man/man1/survey-tool\.1$" \
  " \./usr/share/bash-completion/completions/survey-tool$" \
  " \./usr/lib/systemd/system/echomat\.service$"
# Nothing enables the unit: no link into a target's wants folder ships with the package.
if grep -q 'wants/' <<< "$contents"; then
  echo "FAIL: the package enables a unit" >&2
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  printf '%s\n%s\n' "$info" "$contents" >&2
fi
exit "$failures"
