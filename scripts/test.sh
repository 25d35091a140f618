#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. Arguments go to ctest
# (for example: -L sdk). SANITIZE=address or SANITIZE=thread builds and tests a
# sanitizer build in build-<sanitizer>/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh | tail -n 1)

# The audio tests play into a sound server: the one PULSE_SERVER names or the user's own,
# if it answers, else a private PulseAudio with a null sink, stopped again at the end.
# PULSE_SERVER is exported either way: the tests move XDG_RUNTIME_DIR into a temporary home.
if server=$(pactl info 2>/dev/null | sed -n 's/^Server String: //p') && [ -n "$server" ]; then
  case "$server" in unix:*) ;; /*) server="unix:$server" ;; esac
  export PULSE_SERVER="$server"
else
  pulse_dir=$(mktemp -d /tmp/ombrel-pulse-XXXXXX)
  chmod 700 "$pulse_dir"
  stop_pulse() { XDG_RUNTIME_DIR="$pulse_dir" pulseaudio --kill 2>/dev/null || true; rm -rf "$pulse_dir"; }
  trap stop_pulse EXIT
  XDG_RUNTIME_DIR="$pulse_dir" pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=null" --load="module-native-protocol-unix" 2>/dev/null
  export PULSE_SERVER="unix:$pulse_dir/pulse/native"
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi

cd "$dir"
ctest --output-on-failure -j"$(nproc)" "$@"
