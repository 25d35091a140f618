"""Recording lists: the cloud's record queries and the devices' SD-card record services,
answered from the media role's lists (roles/media.py: built-in or the scenario's
"media"."recordings" and "media"."sd_spans").

Gateway paths (verified by the gateway role; a parameter fault answers code 460, a device
that is not the account's code 403; parameters must be exactly those listed):

  "/vision/customer/record/query" "2.1.3"
        {"iotId", "beginTime", "endTime" (seconds, begin <= end), "recordType" (99 all,
         else that type), "pageSize" 1..500, "pageStart" >= 0}
        -> {"nextValid", "nextBeginTime", "recordFileList": [{"recordType", "streamType",
            "beginTimeUTC", "endTimeUTC", "fileName"}]}: the recordings that overlap the
           window (end after its begin, begin before its end), newest first, page pageStart
           of pageSize; "nextValid" true while more are left, "nextBeginTime" the oldest
           begin returned (0 for an empty page).
  "/vision/customer/monthrecord/query" "2.0.1"  {"iotId", "month" "yyyyMM"}
        -> {"recordFlags": 31 characters "0"/"1", day 1 first, "1" for a day of the
           device's clock that a cloud recording overlaps}
  "/thing/service/invoke" "1.0.5" (the events role's service table):
    "QueryRecordTimeList"  {"iotId", "identifier", "args": {"BeginTime", "EndTime"
           (seconds, begin <= end), "QuerySize" 1..100, "Type" (99 all)}}
        -> {"data": {"TimeList": [{"BeginTime", "EndTime", "Type"}]}}: the SD spans that
           overlap the window, oldest first, at most QuerySize
    "QueryMonthRecord"     {"iotId", "identifier", "args": {"Month" "yyyyMM"}}
        -> {"data": {"RecordFlags": as "recordFlags", from the SD spans}}

The device's clock is the offset text of its property "TimeZoneSetting"."TimeZone" in the
devices role's scenario ("+08:00" when it has none).

Scenario: {"record_faults": {"<iotId>": fault}}, faults:
  "error"          every record query of the device answers code 500
  "repeat_page"    the cloud day query answers its first page for every request, with
                   "nextValid" true; the SD one its first spans, ending before the window end
  "stuck_next"     the cloud day query's "nextBeginTime" is the request's "endTime"
  "stuck_sd"       the SD day query answers one span that ends at the window begin
  "endless"        every cloud page holds one new recording just before the window end, and
                   "nextValid" true; every SD page one new span just after the window begin
  "no_month_flags" the month answers leave their flags out
"""

import bisect
import datetime
import threading

from . import events, gateway

CLOUD_DAY_PATH = "/vision/customer/record/query"
CLOUD_MONTH_PATH = "/vision/customer/monthrecord/query"
CLOUD_DAY_API_VER = "2.1.3"
CLOUD_MONTH_API_VER = "2.0.1"
SERVICE_API_VER = "1.0.5"
PARAM_ERROR = 460
NOT_YOURS = 403
SERVICE_ERROR = 500
MAX_PAGE_SIZE = 500
MAX_QUERY_SIZE = 100
ALL_TYPES = 99
LISTED_KEYS = ["recordType", "streamType", "beginTimeUTC", "endTimeUTC", "fileName"]


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def utc_seconds(text):
    """Seconds since the epoch of an ISO 8601 text; a text without zone is UTC."""
    moment = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=datetime.timezone.utc)
    return int(moment.timestamp())


def _offset_seconds(text):
    try:
        seconds = int(text[1:3]) * 3600 + int(text[4:6]) * 60
    except (TypeError, ValueError):
        return 8 * 3600
    return -seconds if text.startswith("-") else seconds


class _Index:
    """A device's list sorted for window queries: (begin, end, entry), by begin."""

    def __init__(self, items):
        self.items = sorted(items, key=lambda item: (item[0], item[1]))
        self.begins = [item[0] for item in self.items]
        self.longest = max((item[1] - item[0] for item in self.items), default=0)

    def overlapping(self, begin, end):
        """Items that end after begin and begin before end, by begin, oldest first."""
        hi = bisect.bisect_left(self.begins, end)
        lo = bisect.bisect_left(self.begins, begin - self.longest)
        return [item for item in self.items[lo:hi] if item[1] > begin]


class _State:
    def __init__(self):
        self.lock = threading.Lock()
        self.indexes = {}   # (kind, device) -> (source list, _Index)


def _index(cloud, kind, device):
    media = cloud.media
    source = media.recordings(device) if kind == "cloud" else media.sd_spans(device)
    state = cloud.records
    with state.lock:
        cached = state.indexes.get((kind, device))
        if cached is not None and cached[0] is source:
            return cached[1]
    if kind == "cloud":
        items = [(utc_seconds(r["beginTimeUTC"]), utc_seconds(r["endTimeUTC"]), r) for r in source]
    else:
        items = [(int(s["BeginTime"]), int(s["EndTime"]), s) for s in source]
    index = _Index(items)
    with state.lock:
        state.indexes[(kind, device)] = (source, index)
    return index


def _fault(cloud, device):
    with cloud.lock:
        return (cloud.scenario.get("record_faults") or {}).get(device)


def _device_zone(cloud, account, device):
    from . import devices
    dev = devices.device_of(cloud, account, device) or {}
    setting = (dev.get("properties") or {}).get("TimeZoneSetting") or {}
    return _offset_seconds(setting.get("TimeZone", "+08:00"))


def _check_device(cloud, account, device):
    """The answer that refuses the device, or None for a device of the account."""
    from . import devices
    if devices.device_of(cloud, account, device) is None:
        return NOT_YOURS, None, "device is not bound to this account"
    if _fault(cloud, device) == "error":
        return SERVICE_ERROR, None, "record service failed"
    return None


def _refusal(cloud, account, fault, device):
    """The answer to a request with a parameter fault or for a device it may not have."""
    if fault:
        return PARAM_ERROR, None, "request parameter error: %s" % fault
    return _check_device(cloud, account, device)


def _exact(params, keys):
    return isinstance(params, dict) and set(params) == set(keys)


# ---- cloud -----------------------------------------------------------------------------------

def _cloud_day_fault(params):
    keys = ["iotId", "beginTime", "endTime", "recordType", "pageSize", "pageStart"]
    if not _exact(params, keys):
        return "parameters"
    if not isinstance(params["iotId"], str) or not params["iotId"]:
        return "iotId"
    for key in keys[1:]:
        if not _is_int(params[key]):
            return key
    if params["beginTime"] > params["endTime"]:
        return "beginTime"
    if not 1 <= params["pageSize"] <= MAX_PAGE_SIZE:
        return "pageSize"
    if params["pageStart"] < 0:
        return "pageStart"
    return None


def _listed(entry):
    return {key: entry[key] for key in LISTED_KEYS}


def cloud_day(cloud, account, params):
    fault = _cloud_day_fault(params)
    refused = _refusal(cloud, account, fault, params.get("iotId"))
    if refused:
        return refused
    device = params["iotId"]
    begin, end, size = params["beginTime"], params["endTime"], params["pageSize"]
    kind = _fault(cloud, device)
    if kind == "endless":
        rec = {"recordType": 1, "streamType": 0, "beginTimeUTC": _utc_text(end - 2),
               "endTimeUTC": _utc_text(end - 1), "fileName": "%s-endless-%d.mp4" % (device, end)}
        return 200, {"nextValid": True, "nextBeginTime": end - 1, "recordFileList": [rec]}, ""
    index = _index(cloud, "cloud", device)
    if kind == "repeat_page":
        begin, end = -2**62, 2**62
    chosen = [item for item in index.overlapping(begin, end)
              if params["recordType"] == ALL_TYPES or item[2].get("recordType") == params["recordType"]]
    chosen.reverse()
    page = chosen[params["pageStart"] * size:(params["pageStart"] + 1) * size]
    more = (params["pageStart"] + 1) * size < len(chosen)
    next_begin = page[-1][0] if page else 0
    if kind == "repeat_page":
        more = True
    elif kind == "stuck_next":
        more, next_begin = True, params["endTime"]
    return 200, {"nextValid": more, "nextBeginTime": next_begin,
                 "recordFileList": [_listed(item[2]) for item in page]}, ""


def _month_fault(month):
    if not isinstance(month, str) or len(month) != 6 or not month.isdigit() \
            or not 1 <= int(month[4:]) <= 12:
        return "month"
    return None


def month_flags(cloud, account, kind, device, month):
    """31 characters: "1" for each day of the device's clock that the list overlaps."""
    zone = datetime.timezone(datetime.timedelta(seconds=_device_zone(cloud, account, device)))
    index = _index(cloud, kind, device)
    year, number = int(month[:4]), int(month[4:])
    flags = []
    for day in range(1, 32):
        try:
            start = datetime.datetime(year, number, day, tzinfo=zone)
        except ValueError:
            flags.append("0")
            continue
        begin = int(start.timestamp())
        flags.append("1" if index.overlapping(begin, begin + 86400) else "0")
    return "".join(flags)


def cloud_month(cloud, account, params):
    if not _exact(params, ["iotId", "month"]) or not isinstance(params["iotId"], str) \
            or not params["iotId"]:
        return PARAM_ERROR, None, "request parameter error: parameters"
    fault = _month_fault(params["month"])
    refused = _refusal(cloud, account, fault, params.get("iotId"))
    if refused:
        return refused
    device = params["iotId"]
    if _fault(cloud, device) == "no_month_flags":
        return 200, {}, ""
    return 200, {"recordFlags": month_flags(cloud, account, "cloud", device, params["month"])}, ""


# ---- SD card ---------------------------------------------------------------------------------

def _service_fault(params, args_keys, ctx):
    if ctx["api_ver"] != SERVICE_API_VER:
        return "apiVer"
    if not _exact(params, ["iotId", "identifier", "args"]) or not isinstance(params["iotId"], str) \
            or not params["iotId"]:
        return "parameters"
    if not _exact(params["args"], args_keys):
        return "args"
    return None


def sd_day(cloud, account, params, ctx):
    keys = ["BeginTime", "EndTime", "QuerySize", "Type"]
    fault = _service_fault(params, keys, ctx)
    args = params.get("args") if not fault else None
    if not fault:
        fault = next((k for k in keys if not _is_int(args[k])), None)
    if not fault and args["BeginTime"] > args["EndTime"]:
        fault = "BeginTime"
    if not fault and not 1 <= args["QuerySize"] <= MAX_QUERY_SIZE:
        fault = "QuerySize"
    refused = _refusal(cloud, account, fault, params.get("iotId"))
    if refused:
        return refused
    device = params["iotId"]
    begin, end, size = args["BeginTime"], args["EndTime"], args["QuerySize"]
    kind = _fault(cloud, device)
    if kind == "stuck_sd":
        spans = [{"BeginTime": begin - 60, "EndTime": begin, "Type": 1}]
    elif kind == "endless":
        spans = [{"BeginTime": begin, "EndTime": begin + 1, "Type": 1}]
    else:
        index = _index(cloud, "sd", device)
        window = (-2**62, 2**62) if kind == "repeat_page" else (begin, end)
        spans = [item[2] for item in index.overlapping(*window)
                 if args["Type"] == ALL_TYPES or item[2].get("Type") == args["Type"]][:size]
        spans = [{"BeginTime": s["BeginTime"], "EndTime": s["EndTime"], "Type": s.get("Type", ALL_TYPES)}
                 for s in spans]
    return 200, {"data": {"TimeList": spans}}, ""


def sd_month(cloud, account, params, ctx):
    fault = _service_fault(params, ["Month"], ctx) or _month_fault(params["args"]["Month"])
    refused = _refusal(cloud, account, fault, params.get("iotId"))
    if refused:
        return refused
    device = params["iotId"]
    if _fault(cloud, device) == "no_month_flags":
        return 200, {"data": {}}, ""
    return 200, {"data": {"RecordFlags": month_flags(cloud, account, "sd", device,
                                                     params["args"]["Month"])}}, ""


def _utc_text(seconds):
    moment = datetime.datetime.fromtimestamp(seconds, tz=datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def register(cloud):
    cloud.records = _State()
    gateway.api(cloud, CLOUD_DAY_PATH, lambda req, params, ctx: cloud_day(cloud, ctx["account"], params),
                api_ver=CLOUD_DAY_API_VER)
    gateway.api(cloud, CLOUD_MONTH_PATH,
                lambda req, params, ctx: cloud_month(cloud, ctx["account"], params),
                api_ver=CLOUD_MONTH_API_VER)
    events.add_service(cloud, "QueryRecordTimeList", sd_day)
    events.add_service(cloud, "QueryMonthRecord", sd_month)

    def on_reset(cloud):
        with cloud.records.lock:
            cloud.records.indexes = {}

    cloud.on_reset.append(on_reset)
