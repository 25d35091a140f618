#!/usr/bin/env bash
# Installs the icon set the client's images are rendered from (client/resources/icons,
# pinned by its package-lock.json). Quiet when node_modules already matches the lock file.
set -euo pipefail
cd "$(dirname "$0")/../../client/resources/icons"

stamp=node_modules/.package-lock.json
if [ -f node_modules/@tabler/icons/package.json ] && [ -f "$stamp" ] && ! [ package-lock.json -nt "$stamp" ]; then
  exit 0
fi
echo "setup: installing the icon set (npm ci)"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
