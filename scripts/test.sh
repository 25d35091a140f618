#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. Arguments go to ctest
# (for example: -L sdk). SANITIZE=address or SANITIZE=thread builds and tests a
# sanitizer build in build-<sanitizer>/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh | tail -n 1)
cd "$dir"
ctest --output-on-failure -j"$(nproc)" "$@"
