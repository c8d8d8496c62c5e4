#!/usr/bin/env bash
# Installs the Debian packages the build, tests and benchmarks need, only those that are missing,
# so the same script serves a fresh machine and a prepared one.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev zlib1g-dev fonts-dejavu-core poppler-utils qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libnl-3-dev libnl-genl-3-dev
  libcgal-dev
  clang clang-format clang-tidy python3 iproute2 iperf3 ccache stress-ng
  xvfb xdotool xauth
  librsvg2-bin desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db file dpkg-dev lintian
  libsystemd-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
