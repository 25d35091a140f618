#!/usr/bin/env bash
# Configures and builds into build/ (or build-<sanitizer>/ when SANITIZE is set);
# OMBREL_JOBS limits the parallel compile jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
san="${SANITIZE:-}"
dir="build${san:+-$san}"
cmake -S . -B "$dir" -G Ninja -DSANITIZE="$san" >/dev/null
cmake --build "$dir" -j"${OMBREL_JOBS:-$(nproc)}"
echo "$dir"
