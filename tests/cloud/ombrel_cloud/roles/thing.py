"""The thing-model paths of the gateway, as the thing library calls them, for the things of
this role's own scenario key. The role claims only the requests for its own things, so a
request for another device reaches the role that shares the path (the device list's status
and properties paths, the device actions' service path).

Paths (verified by the gateway role; a wrong "apiVer" or parameter answers code 460):
  "/thing/info/get"       "1.0.4" {"iotId"}                        -> the thing's "info"
  "/thing/properties/get" "1.0.4" {"iotId"}                        -> its "properties"
  "/thing/properties/set" "1.0.5" {"iotId", "items": {...}}        -> {} (items stored)
  "/thing/events/get"     "1.0.4" {"iotId"}                        -> its "events"
  "/thing/status/get"     "1.0.4" {"iotId"}                        -> its "status"
  "/thing/tsl/get"        "1.0.4" {"iotId"}                        -> its "tsl"
  "/thing/service/invoke" "1.0.5" {"iotId", "identifier", "args"?} -> its "services"[identifier]
                                  (unknown identifier: code 9201)

Scenario: {"things": {"<iotId>": {"tsl", "info", "properties", "events", "status",
                                  "services": {"<identifier>": data}}}}

Control: GET /control/thing/state -> {"counts": {path: {iotId: n}},
                                      "calls": [{"path", "params", "params_text"}, ...]}
                                      (params_text: compact, in the order received); a reset
                                      clears both.
"""

import json
import threading

from ..server import json_response
from . import gateway

PARAM_ERROR = 460
NO_SERVICE = 9201
PATHS = {
    "/thing/info/get": ("1.0.4", "info"),
    "/thing/properties/get": ("1.0.4", "properties"),
    "/thing/properties/set": ("1.0.5", None),
    "/thing/events/get": ("1.0.4", "events"),
    "/thing/status/get": ("1.0.4", "status"),
    "/thing/tsl/get": ("1.0.4", "tsl"),
    "/thing/service/invoke": ("1.0.5", None),
}


class _State:
    def __init__(self):
        self.lock = threading.Lock()
        self.counts = {}
        self.calls = []


def _things(cloud):
    things = cloud.scenario.get("things")
    return things if isinstance(things, dict) else {}


def _claims(cloud, params):
    iot_id = params.get("iotId") if isinstance(params, dict) else None
    return isinstance(iot_id, str) and iot_id in _things(cloud)


def _serve(cloud, path, req, params, ctx):
    api_ver, key = PATHS[path]
    st = cloud.thing
    iot_id = params.get("iotId") if isinstance(params, dict) else None
    with st.lock:
        st.counts.setdefault(path, {}).setdefault(str(iot_id), 0)
        st.counts[path][str(iot_id)] += 1
        st.calls.append({"path": path, "params": params,
                         "params_text": json.dumps(params, separators=(",", ":"), ensure_ascii=False)})
    if ctx["api_ver"] != api_ver:
        return PARAM_ERROR, None, "apiVer %s, expected %s" % (ctx["api_ver"], api_ver)
    with cloud.lock:
        thing = _things(cloud).get(iot_id)
        if thing is None:
            return PARAM_ERROR, None, "unknown iotId"
        if path == "/thing/properties/set":
            items = params.get("items")
            if not isinstance(items, dict):
                return PARAM_ERROR, None, "items must be an object"
            thing.setdefault("properties", {}).update(items)
            return 200, {}
        if path == "/thing/service/invoke":
            identifier = params.get("identifier")
            services = thing.get("services", {})
            if not isinstance(identifier, str) or identifier not in services:
                return NO_SERVICE, None, "service not found"
            return 200, services[identifier]
        return 200, thing.get(key, {})


def _on_reset(cloud):
    with cloud.thing.lock:
        cloud.thing.counts = {}
        cloud.thing.calls = []


def _control_state(cloud, req):
    with cloud.thing.lock:
        return json_response({"counts": cloud.thing.counts, "calls": cloud.thing.calls})


def register(cloud):
    cloud.thing = _State()
    for path in PATHS:
        gateway.api(cloud, path, lambda req, params, ctx, path=path: _serve(cloud, path, req, params, ctx),
                    claims=lambda params: _claims(cloud, params))
    cloud.control("/control/thing/state", lambda req: _control_state(cloud, req))
    cloud.on_reset.append(_on_reset)
