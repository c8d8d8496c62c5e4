#!/usr/bin/env bash
# "cpack -G DEB" in the build folder makes two packages: echomat_<version>_<arch>.deb, the
# headless reflector with its unit, manual page and completion, whose computed dependencies hold
# no GUI library; and wavemap_<version>_<arch>.deb with everything else. Both carry their
# copyright and changelog, compressed manual pages, and pass lintian where it is installed.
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
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check WHAT TEXT REGEX...
  local what=$1 text=$2
  shift 2
  for regex in "$@"; do
    grep -Eq -- "$regex" <<< "$text" || fail "$what lacks $regex"
  done
}
refuse() {  # refuse WHAT TEXT REGEX...
  local what=$1 text=$2
  shift 2
  for regex in "$@"; do
    ! grep -Eq -- "$regex" <<< "$text" || fail "$what has $regex: $(grep -E -- "$regex" <<< "$text" | head -3)"
  done
}

for package in echomat wavemap; do
  deb=$out/${package}_${version}_${arch}.deb
  [ -f "$deb" ] || { fail "no $(basename "$deb"); cpack made: $(ls "$out")"; continue; }
  declare "info_$package=$(dpkg-deb --info "$deb")"
  declare "contents_$package=$(dpkg-deb --contents "$deb")"
  contents=contents_$package
  info=info_$package
  check "$package control" "${!info}" "^ Package: $package$" "^ Version: $version$" \
    "^ Architecture: $arch$" "^ Depends: .*libc6"
  check "$package contents" "${!contents}" \
    " \./usr/share/doc/$package/copyright$" " \./usr/share/doc/$package/changelog\.gz$"
  # Manual pages are compressed; nothing enables a unit.
  refuse "$package contents" "${!contents}" "/man/man1/[^ ]*\.1$" "wants/"
  if command -v lintian >/dev/null; then
    lint=$(lintian --fail-on none "$deb" 2>"$out/lintian.err") ||
      fail "lintian could not check $package: $(cat "$out/lintian.err")"
    refuse "lintian $package" "$lint" "^[EW]: "
    echo "lintian $package: ${lint:-clean}"
  fi
done

check "echomat control" "$info_echomat" "^ Depends: .*libqt6network6" " postinst +#!/bin/sh$" \
  " prerm +#!/bin/sh$" " postrm +#!/bin/sh$"
# The reflector for servers needs no desktop.
refuse "echomat control" "$info_echomat" "libqt6(gui|widgets|svg)" "libgl" "libx11"
check "echomat contents" "$contents_echomat" "^-rwxr-xr-x .* \./usr/bin/echomat$" \
  " \./usr/lib/systemd/system/echomat\.service$" " \./usr/share/man/man1/echomat\.1\.gz$" \
  " \./usr/share/bash-completion/completions/echomat$"
refuse "echomat contents" "$contents_echomat" "echomat-window" "/applications/" "/icons/"

check "wavemap control" "$info_wavemap" "^ Depends: .*libqt6widgets6" "^ Depends: .*libqt6svg6" \
  "^ Depends: .*libcap2-bin" "^ Depends: .*adduser" "^ Recommends: qt6-image-formats-plugins$" \
  " postinst +#!/bin/sh$"
refuse "wavemap control" "$info_wavemap" "^ Depends: .*echomat"
check "wavemap contents" "$contents_wavemap" \
  "^-rwxr-xr-x .* \./usr/bin/wavemap-frameproxy$" " \./usr/bin/wavemap$" " \./usr/bin/echomat-window$" \
  " \./usr/bin/wavemap-probe$" " \./usr/bin/survey-tool$" \
  " \./usr/share/applications/org\.wavemapsuite\.Wavemap\.desktop$" \
  " \./usr/share/applications/org\.wavemapsuite\.Echomat\.desktop$" \
  " \./usr/share/icons/hicolor/scalable/apps/wavemap\.svg$" " \./usr/share/icons/hicolor/48x48/apps/wavemap\.png$" \
  " \./usr/share/icons/hicolor/256x256/apps/echomat\.png$" \
  " \./usr/share/metainfo/org\.wavemapsuite\.Wavemap\.metainfo\.xml$" \
  " \./usr/share/metainfo/org\.wavemapsuite\.Echomat\.metainfo\.xml$" \
  " \./usr/share/mime/packages/org\.wavemapsuite\.Wavemap\.xml$" \
  " \./usr/share/man/man1/wavemap\.1\.gz$" " \./usr/share/man/man1/wavemap-frameproxy\.1\.gz$" \
  " \./usr/share/man/man1/wavemap-probe\.1\.gz$" " \./usr/share/man/man1/survey-tool\.1\.gz$" \
  " \./usr/share/bash-completion/completions/survey-tool$"
refuse "wavemap contents" "$contents_wavemap" " \./usr/bin/echomat$" "echomat\.service"

if [ "$failures" -ne 0 ]; then
  printf '%s\n' "$info_echomat" "$contents_echomat" "$info_wavemap" "$contents_wavemap" >&2
fi
exit "$failures"
