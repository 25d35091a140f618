"""Alarm events of devices, the device reboot service and device pushes.

Gateway paths (verified by the gateway role before they run):

  "/vision/customer/event/query" (apiVer "2.1.5"): one page of a device's events between
  "beginTime" and "endTime" (milliseconds, both inclusive), newest first; "eventType" 0
  lists every type, another value only that type. The parameters are checked: "iotId"
  text, "beginTime" <= "endTime" integers, "pictureType" 0, "pageSize" 1..100,
  "pageStart" >= 0; a fault answers code 460.

  "/thing/service/invoke": dispatched on "identifier" through a table other roles extend
  with add_service(cloud, identifier, fn), fn(cloud, account, params, ctx) -> (code, data,
  message); an identifier nobody serves answers code 460. This role serves "Reboot"
  (apiVer "1.0.5"): "args" must be an empty object; a device shared to the account (its
  "owned" is not 1) needs the share right "dev_manage" 1, otherwise the answer is code 403
  and no reboot is recorded.

  An accepted reboot takes the device away for its "reboot_ms" (the device's key, else the
  scenario's top-level "reboot_ms", else 0): its status answers 3 and its properties answer
  "RebootStatus" 0, and a status push 3 goes to the bound clients of every account that
  lists it; then it is back: status 1, "RebootStatus" 1 and a status push 1. A "reboot_ms"
  of null never brings it back (until a reset).

  Both answer code 403 for a device that is not the account's (the devices role's
  scenario "devices" says which are, with their "owned" flag and "permissions").

Scenario:

    {"events": {"<iotId>": [                    # explicit events, in any order
                    {"eventId": "e1", "eventType": 1, "eventTimeUTC": "2024-03-05T01:30:00Z",
                     "eventDesc": "...", "eventPicThumbUrl": "...", "eventPicUrl": "...",
                     "eventTime": "...", "picture": <spec>}],
                "<iotId2>": {"generate": {"begin_ms": B, "end_ms": E, "count": N,
                                          "types": [1, 2, 9], "prefix": "ev",
                                          "per_second": K}}},
     "event_repeat_pages": ["<iotId>"]}         # every page answers page 0 with nextValid true

An event with a "picture" key gets served picture addresses in place of its own (see
event_pictures.addresses: a look such as "solid-FF0000", or per address "empty", "missing"
or a delay); the key itself is not sent. A generated day spreads N events evenly from
begin_ms to end_ms (both ends included), whole seconds, types taken in turn from "types",
ids prefix + index, each with served pattern pictures; with "per_second" K, each K events
in a row share the second of the first of them (listed in index order within it).

Scenario keys of the reboot: "reboot_ms" at the top level or per device (devices role).

Control endpoints:
    GET  /control/events/reboots            the reboots carried out, oldest first
    POST /control/events/push {"kind", ..., "account"?, "client"?, "topic"?} publishes one
         device push to the bound clients (of the account, or the one client; as the
         channel role chooses them) on its kind's topic (see PUSH_TOPICS and _push_payload),
         or {"kind": "raw", "topic", "payload": any JSON object} as it is given
"""

import datetime
import json
import threading
import time

from ..server import json_response
from . import event_pictures

EVENT_QUERY_PATH = "/vision/customer/event/query"
SERVICE_INVOKE_PATH = "/thing/service/invoke"
EVENT_QUERY_API_VER = "2.1.5"
REBOOT_API_VER = "1.0.5"
PARAM_ERROR = 460
NO_PERMISSION = 403
MAX_PAGE_SIZE = 100

# Push kinds: method and the topic suffix a bound client receives them on.
PUSH_TOPICS = {
    "status": ("thing.status", "/thing/status"),
    "properties": ("thing.properties", "/thing/properties"),
    "alert": ("thing.events", "/thing/events"),
    "bind": ("_thing.event.notify", "/_thing/event/notify"),
}


class _State:
    def __init__(self):
        self.lock = threading.Lock()
        self.reboots = []
        self.phases = {}      # iotId -> "away" | "back" for devices that were rebooted
        self.timers = []
        self.generation = 0   # renewed by a reset, so a pending return changes nothing after it


def _utc_text(ms):
    moment = datetime.datetime.fromtimestamp(ms / 1000.0, tz=datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def _event_ms(event):
    text = event.get("eventTimeUTC", "")
    try:
        moment = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    except ValueError:
        return None
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=datetime.timezone.utc)
    return int(moment.timestamp() * 1000)


def _generated(cloud, iot_id, spec):
    count = int(spec.get("count", 0))
    begin, end = int(spec["begin_ms"]), int(spec["end_ms"])
    types = spec.get("types") or [1]
    prefix = spec.get("prefix", "ev")
    per_second = max(1, int(spec.get("per_second", 1)))
    events = []
    for i in range(count):
        lead = i - i % per_second
        ms = begin if count == 1 else begin + (end - begin) * lead // (count - 1)
        ms -= ms % 1000
        event_id = "%s%05d" % (prefix, i)
        thumb, full = event_pictures.addresses(cloud, iot_id, event_id, None, i)
        events.append({"eventId": event_id, "eventType": types[i % len(types)],
                       "eventTimeUTC": _utc_text(ms), "eventDesc": "event %d" % i,
                       "eventPicThumbUrl": thumb, "eventPicUrl": full, "eventTime": str(ms)})
    return events


def _with_pictures(cloud, iot_id, event, index):
    if "picture" not in event:
        return event
    out = dict(event)
    spec = out.pop("picture")
    out["eventPicThumbUrl"], out["eventPicUrl"] = event_pictures.addresses(
        cloud, iot_id, str(event.get("eventId", index)), spec, index)
    return out


def _device_events(cloud, iot_id):
    with cloud.lock:
        entry = cloud.scenario.get("events", {}).get(iot_id, [])
    if isinstance(entry, dict):
        return _generated(cloud, iot_id, entry.get("generate", {}))
    return [_with_pictures(cloud, iot_id, e, i) if isinstance(e, dict) else e for i, e in enumerate(entry)]


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _query_fault(params):
    if not isinstance(params.get("iotId"), str) or not params["iotId"]:
        return "iotId"
    for key in ("beginTime", "endTime", "eventType", "pictureType", "pageSize", "pageStart"):
        if not _is_int(params.get(key)):
            return key
    if params["beginTime"] > params["endTime"]:
        return "beginTime"
    if params["pictureType"] != 0:
        return "pictureType"
    if not 1 <= params["pageSize"] <= MAX_PAGE_SIZE:
        return "pageSize"
    if params["pageStart"] < 0:
        return "pageStart"
    return None


def _device(cloud, account, iot_id):
    from . import devices
    return devices.device_of(cloud, account, iot_id)


def event_query(cloud, account, params):
    """Answers one page: (code, data or None, message)."""
    fault = _query_fault(params)
    if fault:
        return PARAM_ERROR, None, "request parameter error: %s" % fault
    iot_id = params["iotId"]
    if _device(cloud, account, iot_id) is None:
        return NO_PERMISSION, None, "device is not bound to this account"
    begin, end = params["beginTime"], params["endTime"]
    chosen = []
    for event in _device_events(cloud, iot_id):
        ms = _event_ms(event)
        if ms is None or not begin <= ms <= end:
            continue
        if params["eventType"] != 0 and event.get("eventType") != params["eventType"]:
            continue
        chosen.append((ms, event))
    chosen.sort(key=lambda item: item[0], reverse=True)
    size, page = params["pageSize"], params["pageStart"]
    with cloud.lock:
        repeating = iot_id in cloud.scenario.get("event_repeat_pages", [])
    if repeating:
        page_events = [e for _, e in chosen[:size]]
        return 200, {"nextValid": True, "eventList": page_events}, ""
    page_events = [e for _, e in chosen[page * size:(page + 1) * size]]
    return 200, {"nextValid": (page + 1) * size < len(chosen), "eventList": page_events}, ""


def reboot(cloud, account, params, ctx):
    """The "Reboot" service: (code, data or None, message)."""
    if ctx["api_ver"] != REBOOT_API_VER:
        return PARAM_ERROR, None, "apiVer %s, expected %s" % (ctx["api_ver"], REBOOT_API_VER)
    iot_id = params.get("iotId")
    if not isinstance(iot_id, str) or not iot_id or params.get("args") != {} \
            or set(params) != {"iotId", "identifier", "args"}:
        return PARAM_ERROR, None, "request parameter error"
    device = _device(cloud, account, iot_id)
    if device is None:
        return NO_PERMISSION, None, "device is not bound to this account"
    if device.get("owned") != 1 and device.get("permissions", {}).get("dev_manage") != 1:
        return NO_PERMISSION, None, "no permission to manage this shared device"
    state = cloud.events
    with state.lock:
        state.reboots.append({"iotId": iot_id, "account": account})
    _take_away(cloud, device)
    return 200, {}, ""


def reboot_phase(cloud, iot_id):
    """None for a device never rebooted, else "away" while it reboots and "back" after."""
    state = cloud.events
    with state.lock:
        return state.phases.get(iot_id)


def _reboot_ms(cloud, device):
    if "reboot_ms" in device:
        return device["reboot_ms"]
    with cloud.lock:
        return cloud.scenario.get("reboot_ms", 0)


def _push_status(cloud, iot_id, status):
    from . import devices
    with cloud.lock:
        accounts = list(cloud.scenario.get("devices", {}).keys())
    for account in accounts:
        if devices.device_of(cloud, account, iot_id) is not None:
            _publish_push(cloud, {"kind": "status", "iotId": iot_id, "status": status,
                                  "time": int(time.time() * 1000), "account": account})


def _take_away(cloud, device):
    iot_id = device["iotId"]
    delay_ms = _reboot_ms(cloud, device)
    state = cloud.events
    with state.lock:
        state.phases[iot_id] = "away"
        generation = state.generation
    _push_status(cloud, iot_id, 3)
    if delay_ms is None:
        return

    def come_back():
        with state.lock:
            if generation != state.generation or state.phases.get(iot_id) != "away":
                return
            state.phases[iot_id] = "back"
        _push_status(cloud, iot_id, 1)

    timer = threading.Timer(max(0, delay_ms) / 1000.0, come_back)
    timer.daemon = True
    with state.lock:
        state.timers.append(timer)
    timer.start()


def add_service(cloud, identifier, fn):
    """Serves "/thing/service/invoke" for one identifier: fn(cloud, account, params, ctx)."""
    with cloud.lock:
        if not hasattr(cloud, "service_invoke"):
            cloud.service_invoke = {}
        cloud.service_invoke[identifier] = fn


def _service_invoke(cloud, params, ctx):
    params = params or {}
    with cloud.lock:
        fn = cloud.service_invoke.get(params.get("identifier"))
    if fn is None:
        return PARAM_ERROR, None, "no service %r" % params.get("identifier")
    return fn(cloud, ctx["account"], params, ctx)


def _push_payload(body):
    """The payload of one push kind, as the cloud sends it.

    status:     {"iotId", "status", "time"}                   -> thing.status
    properties: {"iotId", "items": {"Get_PTZ_Status": {"value", "time"}, ...}}
    alert:      {"iotId", "name", "time", "type" (default "alert")}
    bind:       {"iotId", "owned", "operation", "identifier" (default "awss.BindNotify")}
    """
    kind = body.get("kind")
    iot_id = body.get("iotId", "")
    if kind == "status":
        params = {"iotId": iot_id, "status": {"value": body.get("status", 1),
                                              "time": body.get("time", 0)}}
    elif kind == "properties":
        params = {"iotId": iot_id, "items": body.get("items", {})}
    elif kind == "alert":
        params = {"iotId": iot_id, "type": body.get("type", "alert"),
                  "name": body.get("name", ""), "time": body.get("time", 0)}
    elif kind == "bind":
        params = {"identifier": body.get("identifier", "awss.BindNotify"),
                  "value": {"iotId": iot_id, "owned": body.get("owned", 1),
                            "operation": body.get("operation", "Bind")}}
    else:
        return None
    method, _ = PUSH_TOPICS[kind]
    return json.dumps({"method": method, "params": params, "id": "1", "version": "1.0"},
                      separators=(",", ":"))


def _publish_push(cloud, body):
    """Publishes one push of a kind (see _push_payload); the clients it went to."""
    channel = getattr(cloud, "channel", None)
    payload = _push_payload(body)
    if channel is None or payload is None:
        return []
    return _publish(cloud, channel.targets(body), body.get("topic", PUSH_TOPICS[body["kind"]][1]), payload)


def _publish(cloud, clients, topic, payload):
    for client in clients:
        envelope = '{"method":"push","topic":%s,"payload":%s}' % (json.dumps(topic), payload)
        cloud.broker.publish("melcast/%s/down" % client, envelope)
    return clients


def _control_push(cloud, body):
    channel = getattr(cloud, "channel", None)
    if channel is None:
        return json_response({"error": "the channel role is missing"}, 500)
    if body.get("kind") == "raw":
        if not isinstance(body.get("topic"), str) or not isinstance(body.get("payload"), dict):
            return json_response({"error": "raw needs a topic and a payload object"}, 400)
        topic, payload = body["topic"], json.dumps(body["payload"], separators=(",", ":"))
    else:
        payload = _push_payload(body)
        if payload is None:
            return json_response({"error": "unknown push kind"}, 400)
        topic = body.get("topic", PUSH_TOPICS[body["kind"]][1])
    clients = _publish(cloud, channel.targets(body), topic, payload)
    return json_response({"ok": True, "clients": clients})


def register(cloud):
    from . import gateway

    state = _State()
    cloud.events = state
    add_service(cloud, "Reboot", reboot)
    gateway.api(cloud, EVENT_QUERY_PATH,
                lambda req, params, ctx: event_query(cloud, ctx["account"], params or {}),
                api_ver=EVENT_QUERY_API_VER)
    gateway.api(cloud, SERVICE_INVOKE_PATH, lambda req, params, ctx: _service_invoke(cloud, params, ctx))

    def reboots(req):
        with state.lock:
            return json_response(list(state.reboots))

    def on_reset(cloud):
        with state.lock:
            state.reboots = []
            state.phases = {}
            state.generation += 1
            timers, state.timers = state.timers, []
        for timer in timers:
            timer.cancel()

    cloud.control("/control/events/reboots", reboots)
    cloud.control("/control/events/push", lambda req: _control_push(cloud, req.json() or {}))
    cloud.on_reset.append(on_reset)
