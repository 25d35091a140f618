"""The test cloud: its listeners, broker, shared state, control interface and the
deployment.json it writes for the client and the tests."""

import base64
import importlib
import json
import os
import pkgutil
import secrets
import ssl
import sys
import threading
import time

from . import broker as broker_mod
from . import pki
from .server import Listener, json_response, take_counted

# Listeners every instance has. Roles may add more before the cloud starts.
#   account   the maker's account server ("/app/...")
#   gateway   the cloud API gateway
#   auth      the account service that signs in with authorisation codes
#   media     live and recorded media, the talk sink
#   probe     the reachability probe's web address
#   untrusted a certificate from a CA nobody trusts
#   wrong_host a certificate for another host name
#   control   plain HTTP control interface for tests
STANDARD_LISTENERS = [
    ("account", "trusted"), ("gateway", "trusted"), ("auth", "trusted"), ("media", "trusted"),
    ("probe", "trusted"), ("untrusted", "untrusted"), ("wrong_host", "wrong_host"),
    ("control", None),
]

REGIONS = ["cn", "sa", "na", "eu", "test", "utest"]
CLOUD_REGIONS = ["cn", "sa", "na", "eu"]


def _letters(n, alphabet="abcdefghijklmnopqrstuvwxyz"):
    return "".join(secrets.choice(alphabet) for _ in range(n))


def make_secrets():
    """Fresh values for every instance: nothing the client uses is compiled in."""
    alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    return {
        "app_id": "Navlo",
        "project_id": "Navlo Security",
        "app_secret": _letters(32, alnum),
        "login_salt": _letters(5),
        "login_version": _letters(5, alnum),
        "scramble_suffix": _letters(2),
        "aes_filler": _letters(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
        "chat_key": "".join(secrets.choice("0123456789abcdef") for _ in range(32)),
        "sdk_app_key": "".join(secrets.choice("0123456789") for _ in range(8)),
        # 258 random bytes are exactly 344 Base64 characters.
        "sdk_app_secret": base64.b64encode(secrets.token_bytes(258)).decode("ascii"),
    }


class Cloud:
    def __init__(self, state_dir, pki_dir):
        self.state_dir = os.path.abspath(state_dir)
        self.pki_dir = pki.ensure(os.path.abspath(pki_dir))
        os.makedirs(self.state_dir, exist_ok=True)
        self.stopping = threading.Event()
        self.lock = threading.RLock()
        self.secrets = make_secrets()
        self.scenario = {}
        self.on_scenario = []   # fn(cloud) after a scenario was loaded
        self.on_reset = []      # fn(cloud) after a reset
        self.deployment_sections = []  # fn(cloud) -> dict merged into deployment.json
        self._scripts = []
        self._log = []
        self._seq = 0
        self.errors = []
        self.listeners = {}
        self.control_routes = {}
        self.broker = broker_mod.Broker(self.state_dir, self.pki_dir)
        for name, cert in STANDARD_LISTENERS:
            self.add_listener(name, cert)
        self._register_core_control()
        self._register_roles()

    # ---- set-up -------------------------------------------------------------

    def _context(self, cert):
        if cert is None:
            return None
        files = {"trusted": "server", "untrusted": "untrusted", "wrong_host": "wrong-host"}[cert]
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(os.path.join(self.pki_dir, files + ".pem"),
                            os.path.join(self.pki_dir, files + ".key"))
        return ctx

    def add_listener(self, name, cert="trusted"):
        listener = Listener(self, name, self._context(cert))
        self.listeners[name] = listener
        return listener

    def route(self, listener, path, fn, prefix=False):
        """Registers fn(request) -> Response (or None once it answered itself)."""
        self.listeners[listener].route(path, fn, prefix)

    def control(self, path, fn):
        """Registers a control endpoint: fn(request) -> Response."""
        self.listeners["control"].route(path, fn)

    def _register_roles(self):
        from . import roles
        for info in sorted(pkgutil.iter_modules(roles.__path__), key=lambda m: m.name):
            module = importlib.import_module("%s.%s" % (roles.__name__, info.name))
            if hasattr(module, "register"):
                module.register(self)

    # ---- shared state used by the roles --------------------------------------

    def error(self, text):
        with self.lock:
            self.errors.append(text)
        sys.stderr.write("test cloud: %s\n" % text)

    def log_request(self, req):
        entry = {"listener": req.listener.name, "method": req.method, "path": req.path,
                 "query": req.raw_query, "headers": req.headers,
                 "body": req.body.decode("utf-8", errors="replace"), "time": time.time()}
        if req.listener.name == "control":
            return
        with self.lock:
            self._seq += 1
            entry["seq"] = self._seq
            self._log.append(entry)

    def requests(self, listener=None, path=None):
        with self.lock:
            return [e for e in self._log
                    if (listener is None or e["listener"] == listener)
                    and (path is None or e["path"] == path)]

    def take_script(self, listener, path, body=""):
        with self.lock:
            return take_counted(self._scripts, lambda s: s.get("listener", listener) == listener
                                and s.get("path") == path
                                and s.get("body_contains", "") in body)

    # ---- control interface ---------------------------------------------------

    def _register_core_control(self):
        self.control("/control/info", lambda req: json_response(self.info()))
        self.control("/control/scenario", self._control_scenario)
        self.control("/control/script", self._control_script)
        self.control("/control/script/clear", self._control_script_clear)
        self.control("/control/log", self._control_log)
        self.control("/control/log/clear", self._control_log_clear)
        self.control("/control/reset", self._control_reset)
        self.control("/control/stats", self._control_stats)
        self.control("/control/publish", self._control_publish)
        self.control("/control/listener", self._control_listener)
        self.control("/control/broker", self._control_broker)
        self.control("/control/errors", lambda req: json_response(self.errors))

    def load_scenario(self, scenario):
        """Merges a scenario (top-level keys replace) and tells the roles."""
        with self.lock:
            self.scenario.update(scenario)
        for fn in self.on_scenario:
            fn(self)

    def _control_scenario(self, req):
        body = req.json()
        if not isinstance(body, dict):
            return json_response({"error": "scenario must be a JSON object"}, 400)
        self.load_scenario(body)
        return json_response({"ok": True})

    def _control_script(self, req):
        body = req.json()
        items = body if isinstance(body, list) else [body]
        if not all(isinstance(s, dict) and "path" in s for s in items):
            return json_response({"error": "a script needs at least a path"}, 400)
        with self.lock:
            # The newest script for a path wins over older ones.
            self._scripts[0:0] = list(reversed(items))
        return json_response({"ok": True})

    def _control_script_clear(self, req):
        with self.lock:
            self._scripts = []
        return json_response({"ok": True})

    def _control_log(self, req):
        return json_response(self.requests(req.query.get("listener"), req.query.get("path")))

    def _control_log_clear(self, req):
        with self.lock:
            self._log = []
        return json_response({"ok": True})

    def _control_reset(self, req):
        with self.lock:
            self._log = []
            self._scripts = []
            self.scenario = {}
        for fn in self.on_reset:
            fn(self)
        return json_response({"ok": True})

    def _control_stats(self, req):
        return json_response({name: dict(l.stats) for name, l in self.listeners.items()})

    def _control_publish(self, req):
        body = req.json() or {}
        payload = body.get("payload", "")
        if not isinstance(payload, str):
            payload = json.dumps(payload, separators=(",", ":"), ensure_ascii=False)
        ok = self.broker.publish(body["topic"], payload, body.get("qos", 1))
        return json_response({"ok": ok})

    def _control_listener(self, req):
        """{"name": "probe", "state": "down"|"up"}: a listener that is down refuses connections."""
        body = req.json() or {}
        listener = self.listeners.get(body.get("name"))
        if listener is None or listener.name == "control":
            return json_response({"error": "unknown listener"}, 400)
        if body.get("state") == "down" and listener.running:
            listener.stop()
        elif body.get("state") == "up" and not listener.running:
            listener.start()
        return json_response({"ok": True, "running": listener.running})

    def _control_broker(self, req):
        """{"state": "down"|"up"}: stops the broker or starts it again on the same port."""
        state = (req.json() or {}).get("state")
        if state == "down":
            self.broker.stop()
        elif state == "up" and not self.broker.running:
            self.broker.start()
        return json_response({"ok": True, "running": self.broker.running})

    # ---- deployment and life cycle --------------------------------------------

    def info(self):
        return {"pid": os.getpid(), "state_dir": self.state_dir, "pki_dir": self.pki_dir,
                "deployment": os.path.join(self.state_dir, "deployment.json"),
                "ports": {name: l.port for name, l in self.listeners.items()},
                "broker_port": self.broker.port, "secrets": self.secrets}

    def deployment(self):
        s = self.secrets
        account = self.listeners["account"].origin
        cloud_endpoints = {
            "api_gateway": self.listeners["gateway"].origin,
            "account_service": self.listeners["auth"].origin,
            "channel": "mqtts://127.0.0.1:%d" % self.broker.port,
        }
        doc = {
            "tls": {"ca_bundle": os.path.join(self.pki_dir, "ca.pem")},
            "account_server": {
                "regions": {region: account for region in REGIONS},
                "app_id": s["app_id"], "project_id": s["project_id"], "app_secret": s["app_secret"],
                "login_salt": s["login_salt"], "login_version": s["login_version"],
                "scramble_suffix": s["scramble_suffix"], "aes_filler": s["aes_filler"],
            },
            "sdk": {"app_key": s["sdk_app_key"], "app_secret": s["sdk_app_secret"]},
            "cloud": {"regions": {region: dict(cloud_endpoints) for region in CLOUD_REGIONS}},
            "reachability": {"probe_url": self.listeners["probe"].origin + "/probe"},
            "customer_service": {
                "chat_address_zh": account + "/client?k=" + s["chat_key"] + "&wp=1&robotShuntSwitch=1"
                                   "&robotId=1001&gid=2002&language=zh-cn&templateId=3003&qtype=4004&u=",
            },
        }
        for fn in self.deployment_sections:
            _merge(doc, fn(self))
        return doc

    def start(self):
        for listener in self.listeners.values():
            listener.start()
        self.broker.start()
        _write_json(os.path.join(self.state_dir, "deployment.json"), self.deployment())
        _write_json(os.path.join(self.state_dir, "cloud.json"), self.info())

    def stop(self):
        self.stopping.set()
        for listener in self.listeners.values():
            listener.stop()
        self.broker.shutdown()


def _merge(into, extra):
    for key, value in extra.items():
        if isinstance(value, dict) and isinstance(into.get(key), dict):
            _merge(into[key], value)
        else:
            into[key] = value


def _write_json(path, obj):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(obj, f, indent=2, ensure_ascii=False)
    os.chmod(tmp, 0o600)
    os.replace(tmp, path)
