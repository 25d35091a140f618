"""The devices of each account: the device list, status and properties on the gateway, and
the maker server's device queries (hidden recorder channels, share permissions, cloud-storage
state) on the account server.

Gateway paths (verified by the gateway role before they run, with the API version below as
the only one accepted; a parameter fault answers code 460, a device that is not the
account's code 403):

  "/uc/listBindingByAccount" "1.0.8"  {"pageNo" >= 1, "pageSize" 1..100}
        -> {"total", "pageNo", "pageSize", "data": [device, ...]} in scenario order
  "/thing/status/get"        "1.0.4"  {"iotId"} -> {"status", "time"}
  "/thing/properties/get"    "1.0.2"  {"iotId"} -> {"<identifier>": {"value", "time"}, ...}

Account-server paths (identity headers and token checked by the account-server role):

  POST "/app/QueryDeviceIsNotHide"      {"nvrId", "channels": [{"channelNumber"}]} for an own
  POST "/app/QueryShareDeviceIsNotHide"   recorder, or one shared to the account; answers
        {"resp_code": 0, "nvrId", "channels": [{"channelNumber", "hide"}]} ("hide" 0 = hidden)
  GET  "/app/QueryShareDev?iotid=&user_id="  a device shared to the account, user_id the
        token's own -> {"resp_code": 0, "data": {"permissions": {...}}}
  GET  "/app/GetCloudStorageStatus?device_id=&is_share="  is_share "0" for an own device and
        "1" otherwise -> {"resp_code": 0, "data": {"service_status", "commodity_code",
        "remain_time"}}
  A device that is not the account's, or a wrong user_id or is_share, answers resp_code 1.

Scenario (accounts are the "id" of the account-server scenario's accounts):

    {"devices": {"<account id>": [
        {"iotId", "productKey", "productModel", "categoryKey", "deviceName", "nickName",
         "status": 1|3, "owned": 1|0 (left out of the list answer when missing),
         "status_time": ms, "properties": {"<identifier>": value, ...},
         "hidden_channels": [n, ...], "permissions": {...}, "cloud_storage": {...}},
        {"generate": {"count": N, "prefix": "bulk"}}]}}     # N plain own cameras

    A generated block may also hold (all optional):
        "offline_every": k, "shared_every": m   every k-th camera offline, every m-th shared
        "recorders": R, "channels": C           R recorders of C channels each (C >= 3); in
                                                each, channel 2 is hidden and channel C is
                                                missing from the recorder's channel list
        "dual_lens": D                          D dual-lens cameras, two lenses each
        "named": true                           nicknames "<Word> <n>" for the cameras,
                                                recorders and dual-lens cameras
    in that order: cameras, then each recorder followed by its channels, then each dual-lens
    camera followed by its lenses.

    A generated camera carries what a device card shows: type, uid, IP and MAC address,
    uptime and the reboot flag (see _card_properties). While a device reboots (events role)
    its status answers 3 and its properties "RebootStatus" 0; once back, 1 and 1.

Deployment: "dual_lens.model_a" and "dual_lens.model_b", the two product keys of each model
of the dual-lens camera family (DUAL_LENS below).
"""

from ..server import json_response

LIST_PATH = "/uc/listBindingByAccount"
STATUS_PATH = "/thing/status/get"
PROPERTIES_PATH = "/thing/properties/get"
VERSIONS = {LIST_PATH: "1.0.8", STATUS_PATH: "1.0.4", PROPERTIES_PATH: "1.0.2"}
PARAM_ERROR = 460
NOT_YOURS = 403
MAX_PAGE_SIZE = 100

DUAL_LENS = {"model_a": ["a1DuoPanTiltA", "a1DuoFixedA"],
             "model_b": ["a1DuoPanTiltB", "a1DuoFixedB"]}

# Keys of a scenario device that the list answer carries.
LIST_KEYS = ["iotId", "productKey", "productModel", "categoryKey", "deviceName", "nickName",
             "status", "owned"]


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _card_properties(prefix, i):
    """Type, identity, uptime and reboot flag of generated camera i."""
    return {"DeviceType": "C1V2",
            "DeviceInformation": {"device_uid": "%s-UID-%05d" % (prefix.upper(), i),
                                  "ip_address": "10.%d.%d.%d" % (i // 65536 % 256, i // 256 % 256, i % 256),
                                  "mac_address": "02:00:00:%02X:%02X:%02X" % (i // 65536 % 256,
                                                                             i // 256 % 256, i % 256),
                                  "device_type": "C1V2", "system_version": "1.0.0"},
            "DynamicInformation": {"RunTime": 90061 + 3600 * i, "StorageRemainCapacity": 0},
            "FunctionSet": {"reboot": 1, "SDPlayBackVersion": 3, "SDPlayFirst": 1, "SDSeekPlayUseMS": 1,
                            "SupportSpeedPlayBack": 1, "SDSeek": 1}}


NAME_WORDS = ["Garden", "Garage", "Office", "Lobby", "Porch", "Stairs", "Studio", "Attic",
              "Kitchen", "Cellar"]


def _every(n, k):
    k = int(k or 0)
    return k > 0 and n % k == k - 1


def _generated(spec):
    """The devices of one "generate" block."""
    prefix = spec.get("prefix", "gen")
    named = bool(spec.get("named"))
    serial = [0]

    def nickname():
        serial[0] += 1
        n = serial[0]
        return "%s %d" % (NAME_WORDS[(n - 1) % len(NAME_WORDS)], n) if named else ""

    out = []
    for i in range(int(spec.get("count", 0))):
        out.append({"iotId": "%s-%03d" % (prefix, i), "productKey": "pkCam",
                    "productModel": "C1", "categoryKey": "Camera",
                    "deviceName": "%sCam%03d" % (prefix, i), "nickName": nickname(),
                    "status": 3 if _every(i, spec.get("offline_every")) else 1,
                    "owned": 0 if _every(i, spec.get("shared_every")) else 1,
                    "properties": _card_properties(prefix, i)})
    channels = int(spec.get("channels", 8))
    for r in range(int(spec.get("recorders", 0))):
        nvr_id, nvr_name = "%s-nvr%03d" % (prefix, r), "%sNvr%03d" % (prefix, r)
        out.append({"iotId": nvr_id, "productKey": "pkNvr", "productModel": "N%d" % channels,
                    "categoryKey": "NVR", "deviceName": nvr_name, "nickName": nickname(),
                    "status": 1, "owned": 1, "hidden_channels": [2],
                    "properties": {"MaxChannelNumber": channels, "DeviceType": "NR%d-L" % channels,
                                   "ChannelList": [{"DeviceName": "%sIPC%02d" % (nvr_name, c),
                                                    "ChannelNumber": c}
                                                   for c in range(1, channels)]}})
        for c in range(1, channels + 1):
            out.append({"iotId": "%s-c%d" % (nvr_id, c), "productKey": "pkCam", "productModel": "C1",
                        "categoryKey": "Camera", "deviceName": "%sIPC%02d" % (nvr_name, c),
                        "nickName": "", "status": 1, "owned": 1})
    for d in range(int(spec.get("dual_lens", 0))):
        duo_id, duo_name = "%s-duo%03d" % (prefix, d), "%sDuo%03d" % (prefix, d)
        out.append({"iotId": duo_id, "productKey": "pkDuo", "productModel": "D2", "categoryKey": "NVR",
                    "deviceName": duo_name, "nickName": nickname(), "status": 1, "owned": 1,
                    "properties": {"MaxChannelNumber": 2, "DeviceType": "DC2V1",
                                   "ChannelList": [{"DeviceName": "%sIPC01" % duo_name, "ChannelNumber": 1},
                                                   {"DeviceName": "%sIPC02" % duo_name, "ChannelNumber": 2}]}})
        for lens, key in ((1, DUAL_LENS["model_a"][0]), (2, DUAL_LENS["model_a"][1])):
            out.append({"iotId": "%s-l%d" % (duo_id, lens), "productKey": key, "productModel": "D2",
                        "categoryKey": "Camera", "deviceName": "%sIPC%02d" % (duo_name, lens),
                        "nickName": "", "status": 1, "owned": 1})
    return out


def devices_of(cloud, account_id):
    """The account's devices in scenario order, generated ones expanded."""
    with cloud.lock:
        raw = list(cloud.scenario.get("devices", {}).get(account_id, []))
    out = []
    for item in raw:
        spec = item.get("generate") if isinstance(item, dict) else None
        if spec is None:
            out.append(item)
        else:
            out.extend(_generated(spec))
    return out


def device_of(cloud, account_id, iot_id):
    for dev in devices_of(cloud, account_id):
        if dev.get("iotId") == iot_id:
            return dev
    return None


def _owned(dev):
    return dev.get("owned") == 1


# ---- gateway ---------------------------------------------------------------------------------

def list_binding(cloud, account_id, params):
    """(code, data, message)"""
    page_no, size = params.get("pageNo"), params.get("pageSize")
    if not _is_int(page_no) or not _is_int(size) or page_no < 1 or not 1 <= size <= MAX_PAGE_SIZE:
        return PARAM_ERROR, None, "request parameter error"
    devices = devices_of(cloud, account_id)
    page = devices[(page_no - 1) * size:page_no * size]
    listed = [{k: dev[k] for k in LIST_KEYS if k in dev} for dev in page]
    return 200, {"total": len(devices), "pageNo": page_no, "pageSize": size, "data": listed}, ""


def _with_device(cloud, account_id, params, fn):
    iot_id = params.get("iotId")
    if not isinstance(iot_id, str) or not iot_id:
        return PARAM_ERROR, None, "request parameter error"
    dev = device_of(cloud, account_id, iot_id)
    if dev is None:
        return NOT_YOURS, None, "device is not bound to this account"
    return 200, fn(dev), ""


def thing_status(cloud, account_id, params):
    from . import events

    def status(dev):
        phase = events.reboot_phase(cloud, dev.get("iotId"))
        value = dev.get("status", 1) if phase is None else (3 if phase == "away" else 1)
        return {"status": value, "time": dev.get("status_time", 1700000000000)}
    return _with_device(cloud, account_id, params, status)


def thing_properties(cloud, account_id, params):
    from . import events

    def props(dev):
        answer = {name: {"value": value, "time": 1700000000000}
                  for name, value in dev.get("properties", {}).items()}
        phase = events.reboot_phase(cloud, dev.get("iotId"))
        if phase is not None:
            answer["RebootStatus"] = {"value": 0 if phase == "away" else 1, "time": 1700000000000}
        return answer
    return _with_device(cloud, account_id, params, props)


GATEWAY_PATHS = {LIST_PATH: list_binding, STATUS_PATH: thing_status, PROPERTIES_PATH: thing_properties}


# ---- account server --------------------------------------------------------------------------

def _visibility(owned):
    def handle(cloud, req, data, account):
        nvr_id, channels = data.get("nvrId"), data.get("channels")
        if not isinstance(nvr_id, str) or not isinstance(channels, list):
            return {"resp_code": 1, "msg": "nvrId or channels"}
        dev = device_of(cloud, account["id"], nvr_id)
        if dev is None or dev.get("categoryKey") != "NVR" or _owned(dev) != owned:
            return {"resp_code": 1, "msg": "not a recorder of this kind for this account"}
        hidden = set(dev.get("hidden_channels", []))
        answer = []
        for item in channels:
            number = item.get("channelNumber") if isinstance(item, dict) else None
            if not _is_int(number):
                return {"resp_code": 1, "msg": "channelNumber"}
            answer.append({"channelNumber": number, "hide": 0 if number in hidden else 1})
        return {"resp_code": 0, "nvrId": nvr_id, "channels": answer}
    return handle


def _share_permission(cloud, req, data, account):
    if data.get("user_id") != account["user_id"]:
        return {"resp_code": 1, "msg": "user_id"}
    dev = device_of(cloud, account["id"], data.get("iotid", ""))
    if dev is None or _owned(dev):
        return {"resp_code": 1, "msg": "not a device shared to this account"}
    return {"resp_code": 0, "data": {"permissions": dict(dev.get("permissions", {}))}}


def _cloud_storage(cloud, req, data, account):
    dev = device_of(cloud, account["id"], data.get("device_id", ""))
    if dev is None:
        return {"resp_code": 1, "msg": "not a device of this account"}
    if data.get("is_share") != ("0" if _owned(dev) else "1"):
        return {"resp_code": 1, "msg": "is_share"}
    state = {"service_status": 0, "commodity_code": "", "remain_time": 0}
    state.update(dev.get("cloud_storage", {}))
    return {"resp_code": 0, "data": state}


ACCOUNT_PATHS = {
    "/app/QueryDeviceIsNotHide": _visibility(True),
    "/app/QueryShareDeviceIsNotHide": _visibility(False),
    "/app/QueryShareDev": _share_permission,
    "/app/GetCloudStorageStatus": _cloud_storage,
}


def register(cloud):
    from . import account_server, gateway

    for path, fn in GATEWAY_PATHS.items():
        gateway.api(cloud, path,
                    lambda req, params, ctx, fn=fn: fn(cloud, ctx["account"], params or {}),
                    api_ver=VERSIONS[path])
    for path, fn in ACCOUNT_PATHS.items():
        account_server.api(cloud, path, lambda req, data, account, fn=fn: fn(cloud, req, data, account))
    cloud.deployment_sections.append(lambda c: {"dual_lens": {k: list(v) for k, v in DUAL_LENS.items()}})
