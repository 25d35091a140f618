#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local test cloud, prints its demo accounts
# and runs the client against it: sign in at its login window with one of them. The
# cloud stops when the client ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh | tail -n 1)
state="$PWD/$dir/demo-cloud"
echo "demo: starting the local test cloud in $state"
/usr/bin/python3 tests/cloud/cloud.py start --state "$state" --scenario tests/cloud/scenarios/demo.json
trap '/usr/bin/python3 tests/cloud/cloud.py stop --state "$state"' EXIT
/usr/bin/python3 - tests/cloud/scenarios/demo.json <<'ACCOUNTS'
import json, sys
for a in json.load(open(sys.argv[1]))["accounts"]:
    print("demo: account %s  password %s  (area with code +%s)" % (a["account"], a["password"], a["country_code"]))
ACCOUNTS
export OMBREL_DEPLOYMENT="$state/deployment.json"
echo "demo: the client uses $OMBREL_DEPLOYMENT"
run=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display here, the client runs on a virtual X server"
  run=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi
if [ -x "$dir/bin/ombrel" ]; then
  echo "demo: running the client; sign in at its login window (Ctrl+C ends it and the cloud)"
  "${run[@]}" "$dir/bin/ombrel"
else
  echo "demo: the client program is not built yet; the cloud runs until Ctrl+C"
  while true; do sleep 3600; done
fi
