"""The device actions of the live view for the scenario's devices (the devices role's
"devices" of the signed-in account), as the gateway role has verified them:

  "/thing/service/invoke" "1.0.5", by "identifier" (served through the events role's table):
      "StartPTZAction"  "args": {"ActionType": 0..3, "Speed": 0..2}
      "StopPTZAction"   "args": {}
      "PTZCalibrate"    "args": {}
      "oneKeyAlarm"     "args": {"operate": 0 or 1}
  "/thing/properties/set" "1.0.5" {"iotId", "items"}: "items" holds exactly one of
      "PtzSpeed" (0..2) or "OneClickMasking" (0 or 1); the value is stored for the device.
      (Things of the thing role's scenario key are served by that role.)

Parameters must have exactly these members and integer values (true and false are not);
anything else answers code 460, a device that is not the account's code 403. Answers are
{} with code 200. Slow or failing answers come from the core scripts and
/control/gateway/answer as for every gateway path.

Control:
  GET /control/live_actions   {"calls": [{"path", "identifier", "iotId", "args" or "items",
                                          "account"}, ...] (accepted ones, oldest first),
                               "properties": {iotId: {item: value}}}; a reset clears both
"""

import threading

from ..server import json_response
from . import devices, events, gateway

API_VER = "1.0.5"
PARAM_ERROR = 460
NOT_YOURS = 403
PROPERTIES_SET_PATH = "/thing/properties/set"

# identifier -> {arg: allowed values}
SERVICES = {
    "StartPTZAction": {"ActionType": range(0, 4), "Speed": range(0, 3)},
    "StopPTZAction": {},
    "PTZCalibrate": {},
    "oneKeyAlarm": {"operate": range(0, 2)},
}
ITEMS = {"PtzSpeed": range(0, 3), "OneClickMasking": range(0, 2)}


class _State:
    def __init__(self):
        self.lock = threading.Lock()
        self.calls = []
        self.properties = {}


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _shaped(values, allowed):
    """values is an object with exactly the allowed members, each an integer in its range."""
    return isinstance(values, dict) and set(values) == set(allowed) \
        and all(_is_int(values[k]) and values[k] in allowed[k] for k in allowed)


def _check(cloud, account, params, ctx, members):
    if ctx["api_ver"] != API_VER:
        return PARAM_ERROR, "apiVer %s, expected %s" % (ctx["api_ver"], API_VER)
    if not isinstance(params, dict) or set(params) != members:
        return PARAM_ERROR, "request parameter error"
    iot_id = params.get("iotId")
    if not isinstance(iot_id, str) or not iot_id:
        return PARAM_ERROR, "request parameter error"
    if devices.device_of(cloud, account, iot_id) is None:
        return NOT_YOURS, "device is not bound to this account"
    return 200, ""


def _service(identifier):
    def serve(cloud, account, params, ctx):
        code, message = _check(cloud, account, params, ctx, {"iotId", "identifier", "args"})
        if code != 200:
            return code, None, message
        if not _shaped(params["args"], SERVICES[identifier]):
            return PARAM_ERROR, None, "args do not fit %s" % identifier
        with cloud.live_actions.lock:
            cloud.live_actions.calls.append({"path": events.SERVICE_INVOKE_PATH, "identifier": identifier,
                                             "iotId": params["iotId"], "args": params["args"],
                                             "account": account})
        return 200, {}, ""
    return serve


def _properties_set(cloud, params, ctx):
    account = ctx["account"]
    code, message = _check(cloud, account, params, ctx, {"iotId", "items"})
    if code != 200:
        return code, None, message
    items = params["items"]
    if not isinstance(items, dict) or len(items) != 1 or next(iter(items)) not in ITEMS \
            or not _shaped(items, {k: ITEMS[k] for k in items}):
        return PARAM_ERROR, None, "items must hold one of %s" % ", ".join(sorted(ITEMS))
    state = cloud.live_actions
    with state.lock:
        state.calls.append({"path": PROPERTIES_SET_PATH, "iotId": params["iotId"], "items": items,
                            "account": account})
        state.properties.setdefault(params["iotId"], {}).update(items)
    return 200, {}, ""


def register(cloud):
    state = _State()
    cloud.live_actions = state
    for identifier in SERVICES:
        events.add_service(cloud, identifier, _service(identifier))
    gateway.api(cloud, PROPERTIES_SET_PATH, lambda req, params, ctx: _properties_set(cloud, params, ctx))

    def control(req):
        with state.lock:
            return json_response({"calls": list(state.calls), "properties": dict(state.properties)})

    def on_reset(cloud):
        with state.lock:
            state.calls, state.properties = [], {}

    cloud.control("/control/live_actions", control)
    cloud.on_reset.append(on_reset)
