#!/usr/bin/env bash
# Installs the icon set the client's images are rendered from (client/resources/icons,
# pinned by its package-lock.json). Quiet when node_modules already matches the lock file.
set -euo pipefail
cd "$(dirname "$0")/../../client/resources/icons"

stamp=node_modules/.package-lock.json
if [ -f node_modules/@tabler/icons/package.json ] && [ -f "$stamp" ] && ! [ package-lock.json -nt "$stamp" ]; then
  exit 0
fi
# The registry is across the network: a failed fetch is tried again a few times, with
# npm's own retries inside each attempt, before setup gives up with npm's message.
echo "setup: installing the icon set (npm ci)"
for attempt in 1 2 3 4; do
  if npm ci --no-audit --no-fund --loglevel=error --fetch-retries=4 \
       --fetch-retry-mintimeout=5000 --fetch-retry-maxtimeout=30000 >/dev/null; then
    exit 0
  fi
  if [ "$attempt" -lt 4 ]; then
    echo "setup: npm ci failed (attempt $attempt of 4), trying again in $((attempt * 15)) s" >&2
    sleep $((attempt * 15))
  fi
done
echo "setup: could not install the icon set from the npm registry ($(npm config get registry))" >&2
exit 1
