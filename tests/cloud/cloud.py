#!/usr/bin/python3
"""The local test cloud.

  cloud.py serve --state DIR [--pki DIR] [--run DIR] [--scenario F] [--remove-state]
                                                       run in the foreground until SIGTERM
  cloud.py start --state DIR [--pki DIR] [--run DIR]   start in the background, return once ready
  cloud.py stop  --state DIR [--run DIR]               stop it, and every instance under --run

When ready, DIR holds deployment.json (for the client) and cloud.json (ports and the
control address for tests). See README.md.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ombrel_cloud.app import Cloud  # noqa: E402

# A forgotten instance ends by itself after this long.
MAX_LIFETIME_S = 3 * 3600


def _default_pki(state):
    return os.path.join(os.path.dirname(os.path.abspath(state)), "cloud-pki")


def serve(args):
    cloud = Cloud(args.state, args.pki or _default_pki(args.state))
    if args.scenario:
        with open(args.scenario) as f:
            cloud.load_scenario(json.load(f))
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: done.set())
    signal.signal(signal.SIGINT, lambda *a: done.set())
    pid_file = None
    if args.run:
        os.makedirs(args.run, exist_ok=True)
        pid_file = os.path.join(args.run, "%d.pid" % os.getpid())
        with open(pid_file, "w") as f:
            f.write(str(os.getpid()))
    parent = os.getppid()
    served = False
    try:
        cloud.start()
        served = True
        started = time.monotonic()
        # Ends with its parent (a test that died) or after the lifetime limit.
        while not done.wait(0.5):
            if args.watch_parent and os.getppid() != parent:
                break
            if time.monotonic() - started > MAX_LIFETIME_S:
                break
    finally:
        cloud.stop()
        if pid_file and os.path.exists(pid_file):
            os.remove(pid_file)
        # A cloud that failed to start keeps its folder for the log.
        if args.remove_state and served:
            shutil.rmtree(args.state, ignore_errors=True)


def start(args):
    state = os.path.abspath(args.state)
    os.makedirs(state, exist_ok=True)
    ready = os.path.join(state, "cloud.json")
    if os.path.exists(ready):
        os.remove(ready)
    cmd = [sys.executable, os.path.abspath(__file__), "serve", "--state", state]
    if args.pki:
        cmd += ["--pki", args.pki]
    if args.run:
        cmd += ["--run", os.path.abspath(args.run)]
    if args.scenario:
        cmd += ["--scenario", os.path.abspath(args.scenario)]
    with open(os.path.join(state, "cloud.log"), "ab") as log:
        proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                start_new_session=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if os.path.exists(ready):
            with open(os.path.join(state, "cloud.pid"), "w") as f:
                f.write(str(proc.pid))
            info = json.load(open(ready))
            print("test cloud ready: control http://127.0.0.1:%d, deployment %s"
                  % (info["ports"]["control"], info["deployment"]))
            return 0
        if proc.poll() is not None:
            sys.stderr.write("test cloud failed to start, see %s/cloud.log\n" % state)
            return 1
        time.sleep(0.05)
    proc.kill()
    sys.stderr.write("test cloud did not become ready in 30 s\n")
    return 1


def _kill(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    for _ in range(100):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def stop(args):
    pids = []
    pid_file = os.path.join(args.state, "cloud.pid")
    if os.path.exists(pid_file):
        pids.append(int(open(pid_file).read().strip()))
        os.remove(pid_file)
    if args.run and os.path.isdir(args.run):
        for name in os.listdir(args.run):
            if name.endswith(".pid"):
                try:
                    pids.append(int(name[:-4]))
                except ValueError:
                    pass
                os.remove(os.path.join(args.run, name))
    for pid in set(pids):
        _kill(pid)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["serve", "start", "stop"])
    parser.add_argument("--state", required=True, help="folder for deployment.json, cloud.json and logs")
    parser.add_argument("--pki", help="folder of the test certificates (made when missing)")
    parser.add_argument("--run", help="folder where running instances register their pid")
    parser.add_argument("--scenario", help="a scenario (JSON) to load at start")
    parser.add_argument("--remove-state", action="store_true", help="remove the state folder when it ends")
    parser.add_argument("--watch-parent", action="store_true", help="end when the parent process ends")
    args = parser.parse_args()
    if args.command == "serve":
        serve(args)
        return 0
    return start(args) if args.command == "start" else stop(args)


if __name__ == "__main__":
    sys.exit(main())
