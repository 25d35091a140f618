#!/usr/bin/env bash
# Installs what the build, the tests and the local test cloud need on Debian 12.
# Idempotent: quiet when everything is present. Area scripts in scripts/setup.d/ run after.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins libqt5sql5-sqlite libqt5opengl5-dev
  libqt5svg5-dev qttools5-dev qttools5-dev-tools
  libgoogle-glog-dev libjsoncpp-dev libcurl4-openssl-dev libssl-dev openssl libcjson-dev
  libsqlite3-dev sqlite3 libmosquitto-dev mosquitto mosquitto-clients python3 python3-paho-mqtt
  ffmpeg libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libavutil-dev libavdevice-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk fontconfig iso-codes pulseaudio pulseaudio-utils librsvg2-bin
  clang
)
# npm for the icon set: Debian's, unless the machine already has a Node.js with npm.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

for step in scripts/setup.d/*.sh; do
  [ -e "$step" ] && bash "$step"
done
exit 0
