#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Only packages that are missing are installed, so a second run does nothing; the check is one
# question to dpkg for all of them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3 g++-aarch64-linux-gnu
  qtbase5-dev qttools5-dev qttools5-dev-tools libopencv-dev libbenchmark-dev
  libavformat-dev libavcodec-dev libavutil-dev libjpeg-dev libturbojpeg0-dev
  libqt5x11extras5-dev libxcb1-dev libx11-dev libxdamage-dev
  libqt5websockets5-dev libqrencode-dev chromium
  fonts-nanum fonts-dejavu-core fonts-comfortaa
  xvfb xauth xdotool imagemagick x11-utils
  clang-format
  # Sound: the effects and their back-ends; a private sound server, recording and measuring
  # for the tests.
  qtmultimedia5-dev libqt5multimedia5-plugins pulseaudio pulseaudio-utils sox
  # Tournaments: the client library the fields and the central table talk through, and the
  # broker the tests start for themselves.
  libmosquitto-dev mosquitto
)

declare -A installed=()
while read -r status name; do
  if [ "$status" = "ii" ]; then
    installed["$name"]=1
  fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for pkg in "${packages[@]}"; do
  if [ -z "${installed[$pkg]:-}" ]; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q >&2
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
