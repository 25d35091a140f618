"""The cloud API gateway (the "gateway" listener). It checks every request on its own, from
what it received, before any API sees it, so a signing or envelope fault in the client fails
the test that sent it.

Other roles add their API paths with api(cloud, path, fn); see its docstring. Two roles may
share a path: one serves only the requests it claims (api(..., claims=...)), the other the rest.

Checks, in order (a failure answers HTTP 400 {"code": 400, "message": why} with the header
"X-Ca-Error-Message: why", and is kept in /control/gateway/rejections):
  - method POST;
  - the request's own headers (all but Host, Content-Length, Expect, User-Agent,
    Accept-Encoding, Connection) are exactly, in this order: accept, content-type, date,
    x-ca-key, x-ca-nonce, x-ca-signature, x-ca-signature-headers, x-ca-signature-method,
    [x-ca-stage "PRE" or "TEST"], x-ca-version;
  - their values: accept "application/json; charset=utf-8", content-type
    "application/octet-stream; charset=utf-8", x-ca-signature-method "HmacSHA1",
    x-ca-signature-headers "x-ca-key,x-ca-nonce,x-ca-signature-method", x-ca-version "1";
  - date: RFC 1123 in GMT with English names, within 15 minutes of now;
  - x-ca-nonce: 32 characters, never seen before by this instance;
  - x-ca-key: the instance's SDK application key;
  - x-ca-signature: Base64(HMAC-SHA1(sdk app secret, string to sign)), the string to sign
    rebuilt from the received values ("POST", accept, "", content-type, date,
    "x-ca-key:"..., "x-ca-nonce:"..., "x-ca-signature-method:"..., the request path as
    received, query included; joined by "\\n");
  - the body: JSON {"request": {"language", "apiVer", ["iotToken"]}, ["params"], "id",
    "version": "1.0"} with the members in that order, "params" an object when present,
    "apiVer" a dotted version (and the registered one when api() was given api_ver);
  - the token: "request"."iotToken" must be a live account token of the account service;
    otherwise the answer is HTTP 200 {"code": 401, "message": "iotToken is invalid or
    expired"} (the API does not run).

Then a scripted answer for the path (/control/gateway/answer) is used when there is one, else
the registered API runs; a path with neither answers HTTP 404 with "X-Ca-Error-Message".
The core scripts (/control/script with listener "gateway": delay, hang, close, raw answers)
act before all of this, for transport failures.

Control endpoints:
  /control/gateway/answer      {"path", "code", "data", "message", "localizedMsg",
                                "body" (raw text in place of JSON), "times"}; a list is fine
  /control/gateway/rejections  -> [{"path", "reason"}] of refused requests, oldest first
  /control/gateway/state       -> {"accepted", "rejected", "nonces"}
"""

import base64
import email.utils
import hashlib
import hmac
import json
import re
import threading
import time

from ..server import Response, json_response, take_counted
from . import account_service

SIGNED_HEADERS = ["accept", "content-type", "date", "x-ca-key", "x-ca-nonce", "x-ca-signature",
                  "x-ca-signature-headers", "x-ca-signature-method", "x-ca-stage", "x-ca-version"]
TRANSPORT_HEADERS = {"host", "content-length", "expect", "user-agent", "accept-encoding",
                     "connection"}
FIXED_VALUES = {
    "accept": "application/json; charset=utf-8",
    "content-type": "application/octet-stream; charset=utf-8",
    "x-ca-signature-method": "HmacSHA1",
    "x-ca-signature-headers": "x-ca-key,x-ca-nonce,x-ca-signature-method",
    "x-ca-version": "1",
}
STAGES = {"PRE", "TEST"}
DATE_RE = re.compile(r"^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d{2} "
                     r"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} "
                     r"\d{2}:\d{2}:\d{2} GMT$")
VERSION_RE = re.compile(r"^\d+(\.\d+)*$")
MAX_SKEW_SECONDS = 15 * 60
BODY_ORDER = ["request", "params", "id", "version"]


class _Rejected(Exception):
    pass


class _State:
    def __init__(self):
        self.lock = threading.Lock()
        self.nonces = set()
        self.answers = []      # scripted answers, newest first
        self.rejections = []
        self.accepted = 0
        self.apis = {}         # path -> {"claimed": [(claims, fn, api_ver)], "rest": (fn, api_ver)}


def api(cloud, path, fn, api_ver=None, claims=None):
    """Registers a verified API path of the gateway.

    fn(req, params, ctx) runs only after every check of this module passed (see the module
    docstring: method, exact header set and order, date, nonce, key, the signature recomputed
    from what was received, "version", "id", "request"."apiVer", and a live token; an unknown
    or expired token answers code 401 without calling fn).
      req     the server.Request (headers in received order, raw body)
      params  the body's "params" object, or None when the body had none
      ctx     {"account": account id text of the token, "identity_id", "id": request id,
               "api_ver", "language", "path", "envelope": the whole parsed body}
    fn returns one of
      (code, data)  -> {"code": code, "data": data, "id": id}, plus "message": "success" when
                       code is 200 (data None leaves "data" out)
      (code, data, message[, localizedMsg]) -> the same with those texts
      a dict        -> the whole answer as it is ("id" added when missing)
      a Response    -> sent unchanged
    api_ver, when given, is the only "request"."apiVer" accepted for the path (for the
    requests this fn serves).
    claims, when given, is claims(params) -> bool: fn serves only the requests it claims and
    the path's registration without claims serves the others; a path registered only with
    claims lets its earliest registration serve the requests nobody claims. Roles register
    in any order. Registering a path again without claims replaces the earlier such fn.
    """
    st = _state(cloud)
    with st.lock:
        entry = st.apis.setdefault(path, {"claimed": [], "rest": None})
        if claims is None:
            entry["rest"] = (fn, api_ver)
        else:
            entry["claimed"].append((claims, fn, api_ver))
    cloud.route("gateway", path, lambda req: _serve(cloud, req))


def _api_for(cloud, path, params):
    """(fn, api_ver) serving a request for path with these params; (None, None) for none."""
    st = _state(cloud)
    with st.lock:
        entry = st.apis.get(path)
        if entry is None:
            return None, None
        claimed = list(entry["claimed"])
        rest = entry["rest"]
    for claims, fn, api_ver in claimed:
        if claims(params):
            return fn, api_ver
    if rest is not None:
        return rest
    return claimed[0][1], claimed[0][2]


def _state(cloud):
    # Made by the first role that needs it: roles that add APIs register before this one.
    if getattr(cloud, "gateway", None) is None:
        cloud.gateway = _State()
    return cloud.gateway


def _error(reason, status=400):
    return json_response({"code": status, "message": reason}, status,
                         headers=[("X-Ca-Error-Message", reason)])


def _check_headers(cloud, req):
    own = [(k, v) for k, v in req.headers if k.lower() not in TRANSPORT_HEADERS]
    names = [k for k, _ in own]
    values = dict(own)
    expected = [n for n in SIGNED_HEADERS if n != "x-ca-stage" or "x-ca-stage" in values]
    if names != expected:
        raise _Rejected("header set or order %s, expected %s" % (names, expected))
    for name, value in FIXED_VALUES.items():
        if values[name] != value:
            raise _Rejected("header %s has %r" % (name, values[name]))
    if "x-ca-stage" in values and values["x-ca-stage"] not in STAGES:
        raise _Rejected("x-ca-stage %r" % values["x-ca-stage"])
    date = values["date"]
    if not DATE_RE.match(date):
        raise _Rejected("date %r is not RFC 1123 GMT" % date)
    try:
        when = email.utils.parsedate_to_datetime(date).timestamp()
    except (TypeError, ValueError):
        raise _Rejected("date %r does not parse" % date)
    if email.utils.formatdate(when, usegmt=True) != date:
        raise _Rejected("date %r is not a real date" % date)
    if abs(when - time.time()) > MAX_SKEW_SECONDS:
        raise _Rejected("date %r too far from now" % date)
    if values["x-ca-key"] != cloud.secrets["sdk_app_key"]:
        raise _Rejected("unknown x-ca-key")
    nonce = values["x-ca-nonce"]
    if len(nonce) != 32:
        raise _Rejected("x-ca-nonce must be 32 characters")
    text = "\n".join(["POST", values["accept"], "", values["content-type"], date,
                      "x-ca-key:" + values["x-ca-key"], "x-ca-nonce:" + nonce,
                      "x-ca-signature-method:" + values["x-ca-signature-method"], req.handler.path])
    expected_sig = base64.b64encode(hmac.new(cloud.secrets["sdk_app_secret"].encode("utf-8"),
                                             text.encode("utf-8"), hashlib.sha1).digest()).decode()
    if not hmac.compare_digest(expected_sig, values["x-ca-signature"]):
        raise _Rejected("signature mismatch")
    st = _state(cloud)
    with st.lock:
        if nonce in st.nonces:
            raise _Rejected("x-ca-nonce replayed")
        st.nonces.add(nonce)


def _check_body(req):
    try:
        envelope = json.loads(req.body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        raise _Rejected("body is not JSON")
    if not isinstance(envelope, dict):
        raise _Rejected("body is not a JSON object")
    order = [k for k in envelope]
    if order != [k for k in BODY_ORDER if k in envelope] or set(order) - set(BODY_ORDER):
        raise _Rejected("body members %s" % order)
    if envelope.get("version") != "1.0":
        raise _Rejected('"version" must be "1.0"')
    if not isinstance(envelope.get("id"), str) or not envelope["id"]:
        raise _Rejected('"id" missing')
    request = envelope.get("request")
    if not isinstance(request, dict):
        raise _Rejected('"request" missing')
    keys = list(request)
    if keys not in (["language", "apiVer"], ["language", "apiVer", "iotToken"]):
        raise _Rejected('"request" members %s' % keys)
    if not isinstance(request["language"], str):
        raise _Rejected('"request"."language" not a text')
    ver = request["apiVer"]
    if not isinstance(ver, str) or not VERSION_RE.match(ver):
        raise _Rejected('"request"."apiVer" %r' % ver)
    if "params" in envelope and not isinstance(envelope["params"], dict):
        raise _Rejected('"params" is not an object')
    return envelope


def _take_answer(cloud, path):
    st = _state(cloud)
    with st.lock:
        return take_counted(st.answers, lambda answer: answer.get("path") == path)


def _scripted(answer, request_id):
    if "body" in answer:
        return Response(answer.get("status", 200), answer["body"], "application/json")
    out = {"code": answer.get("code", 200)}
    for name in ("data", "message", "localizedMsg"):
        if name in answer:
            out[name] = answer[name]
    out.setdefault("id", request_id)
    return json_response(out)


def _shape(result, request_id):
    if isinstance(result, Response):
        return result
    if isinstance(result, dict):
        out = dict(result)
        out.setdefault("id", request_id)
        return json_response(out)
    code, data = result[0], result[1]
    out = {"code": code}
    if len(result) > 2:
        out["message"] = result[2]
    elif code == 200:
        out["message"] = "success"
    if len(result) > 3:
        out["localizedMsg"] = result[3]
    if data is not None:
        out["data"] = data
    out["id"] = request_id
    return json_response(out)


def _serve(cloud, req):
    st = _state(cloud)
    try:
        if req.method != "POST":
            raise _Rejected("method %s, expected POST" % req.method)
        _check_headers(cloud, req)
        envelope = _check_body(req)
        fn, api_ver = _api_for(cloud, req.path, envelope.get("params"))
        ver = envelope["request"]["apiVer"]
        if api_ver is not None and ver != api_ver:
            raise _Rejected('"request"."apiVer" %r, this API is %r' % (ver, api_ver))
    except _Rejected as exc:
        with st.lock:
            st.rejections.append({"path": req.path, "reason": str(exc)})
        return _error(str(exc))
    request_id = envelope["id"]
    identity = account_service.lookup_token(cloud, envelope["request"].get("iotToken"))
    if identity is None:
        return json_response({"code": 401, "message": "iotToken is invalid or expired",
                              "localizedMsg": "登录状态已失效", "id": request_id})
    with st.lock:
        st.accepted += 1
    answer = _take_answer(cloud, req.path)
    if answer is not None:
        return _scripted(answer, request_id)
    if fn is None:
        return _error("no API at %s" % req.path, 404)
    ctx = {"account": identity["account"], "identity_id": identity["identity_id"],
           "id": request_id, "api_ver": envelope["request"]["apiVer"],
           "language": envelope["request"]["language"], "path": req.path, "envelope": envelope}
    return _shape(fn(req, envelope.get("params"), ctx), request_id)


def _control_answer(cloud, req):
    body = req.json()
    items = body if isinstance(body, list) else [body]
    if not all(isinstance(a, dict) and isinstance(a.get("path"), str) for a in items):
        return json_response({"error": "an answer needs a path"}, 400)
    st = _state(cloud)
    with st.lock:
        st.answers[0:0] = list(reversed(items))
    return json_response({"ok": True})


def _control_rejections(cloud, req):
    st = _state(cloud)
    with st.lock:
        return json_response(list(st.rejections))


def _control_state(cloud, req):
    st = _state(cloud)
    with st.lock:
        return json_response({"accepted": st.accepted, "rejected": len(st.rejections),
                              "nonces": len(st.nonces)})


def _on_reset(cloud):
    st = _state(cloud)
    with st.lock:
        st.answers = []
        st.rejections = []
        st.accepted = 0


def register(cloud):
    _state(cloud)
    # Every path is verified, also those no API registered, so any request is checked.
    cloud.listeners["gateway"].fallback = lambda req: _serve(cloud, req)
    cloud.control("/control/gateway/answer", lambda req: _control_answer(cloud, req))
    cloud.control("/control/gateway/rejections", lambda req: _control_rejections(cloud, req))
    cloud.control("/control/gateway/state", lambda req: _control_state(cloud, req))
    cloud.on_reset.append(_on_reset)
