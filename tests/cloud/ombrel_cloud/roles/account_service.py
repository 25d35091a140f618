"""The account service of the cloud platform (the "auth" listener): sign-in with a single-use
authorisation code and token refresh, for the SDK's account-service library.

Protocol (JSON over HTTPS, POST):
  /account/session/create  {"authCode"}                  -> data {identityId, iotToken,
                                                            iotTokenExpire, refreshToken,
                                                            refreshTokenExpire} (seconds)
  /account/token/refresh   {"identityId", "refreshToken"} -> the same data, a new iotToken
Answers are {"code": 200, "message": "success", "data": ...} or {"code": <error>, "message",
"localizedMsg"}. Every request is signed: headers "x-ca-key" (the SDK application key),
"x-ca-nonce" (never seen before), "x-ca-timestamp" (ms since the epoch, within 15 minutes) and
"x-ca-signature" = Base64(HMAC-SHA1(sdk app secret,
"POST\\n" path "\\n" timestamp "\\n" nonce "\\n" Base64(SHA-256(body)))).

Python functions for other roles:
  mint_auth_code(cloud, account_id) -> code   a single-use code for that account
  lookup_token(cloud, token) -> dict or None  {"account", "identity_id"} of a valid account token
  revoke(cloud, account_id)                   ends every session of the account
  expire_tokens(cloud, account_id)            the account's current tokens expire now

Control endpoints (plain HTTP control listener):
  /control/account_service/code      {"account"}                     -> {"code"}
  /control/account_service/lifetimes {"access", "refresh", "code"}   seconds, for new grants
  /control/account_service/revoke    {"account"}
  /control/account_service/expire    {"account"}
  /control/account_service/state                                     -> counts, no secrets
"""

import base64
import hashlib
import hmac
import secrets
import threading
import time

from ..server import json_response

DEFAULT_LIFETIMES = {"access": 7200, "refresh": 30 * 24 * 3600, "code": 300}
CLOCK_SKEW_MS = 15 * 60 * 1000

CODE_BAD_REQUEST = 400
CODE_AUTH_CODE_INVALID = 2064
CODE_REFRESH_INVALID = 2065


class _State:
    def __init__(self):
        self.lock = threading.Lock()
        self.lifetimes = dict(DEFAULT_LIFETIMES)
        self.codes = {}        # code -> {"account", "expires"}
        self.identities = {}   # account -> identity id (stable per account)
        self.tokens = {}       # iotToken -> {"account", "identity_id", "expires"}
        self.refresh = {}      # refreshToken -> {"account", "identity_id", "expires"}
        self.nonces = set()
        self.counts = {"sign_ins": 0, "refused_sign_ins": 0, "refreshes": 0, "refused_refreshes": 0}


def _state(cloud):
    return cloud.account_service


def _token(n=32):
    return secrets.token_urlsafe(n)[:n]


# ---- functions for other roles ------------------------------------------------------------

def mint_auth_code(cloud, account_id):
    """A fresh single-use authorisation code for the account (a text id)."""
    st = _state(cloud)
    code = _token(24)
    with st.lock:
        st.codes[code] = {"account": str(account_id), "expires": time.time() + st.lifetimes["code"]}
    return code


def lookup_token(cloud, token):
    """{"account", "identity_id"} for a valid, unexpired account token, else None."""
    if not token:
        return None
    st = _state(cloud)
    with st.lock:
        entry = st.tokens.get(token)
        if entry is None or entry["expires"] <= time.time():
            return None
        return {"account": entry["account"], "identity_id": entry["identity_id"]}


def revoke(cloud, account_id):
    """Ends every session of the account: its tokens and refresh tokens stop working."""
    st = _state(cloud)
    account_id = str(account_id)
    with st.lock:
        for table in (st.tokens, st.refresh):
            for key in [k for k, v in table.items() if v["account"] == account_id]:
                del table[key]


def expire_tokens(cloud, account_id):
    """The account's account tokens expire now; its refresh tokens keep working."""
    st = _state(cloud)
    account_id = str(account_id)
    with st.lock:
        for entry in st.tokens.values():
            if entry["account"] == account_id:
                entry["expires"] = 0


# ---- the service ----------------------------------------------------------------------------

def _answer(code, message, data=None, localized=None):
    body = {"code": code, "message": message}
    if data is not None:
        body["data"] = data
    if localized is not None:
        body["localizedMsg"] = localized
    return json_response(body, 400 if code == CODE_BAD_REQUEST else 200)


def _verify(cloud, req):
    """None when the request is properly signed, else the reason."""
    if req.method != "POST":
        return "method must be POST"
    key = req.header("x-ca-key")
    nonce = req.header("x-ca-nonce")
    stamp = req.header("x-ca-timestamp")
    signature = req.header("x-ca-signature")
    if not key or not nonce or not stamp or not signature:
        return "missing signing header"
    if key != cloud.secrets["sdk_app_key"]:
        return "unknown x-ca-key"
    try:
        skew = abs(int(stamp) - int(time.time() * 1000))
    except ValueError:
        return "bad x-ca-timestamp"
    if skew > CLOCK_SKEW_MS:
        return "x-ca-timestamp out of range"
    digest = base64.b64encode(hashlib.sha256(req.body).digest()).decode("ascii")
    text = "POST\n%s\n%s\n%s\n%s" % (req.path, stamp, nonce, digest)
    expected = base64.b64encode(hmac.new(cloud.secrets["sdk_app_secret"].encode("utf-8"),
                                         text.encode("utf-8"), hashlib.sha1).digest()).decode("ascii")
    if not hmac.compare_digest(expected, signature):
        return "signature mismatch"
    st = _state(cloud)
    with st.lock:
        if nonce in st.nonces:
            return "nonce replayed"
        st.nonces.add(nonce)
    return None


def _grant(st, account, identity_id, refresh_token=None):
    """Mints an account token (and a refresh token when none is given). Caller holds the lock."""
    now = time.time()
    token = _token(32)
    st.tokens[token] = {"account": account, "identity_id": identity_id,
                        "expires": now + st.lifetimes["access"]}
    if refresh_token is None:
        refresh_token = _token(32)
        st.refresh[refresh_token] = {"account": account, "identity_id": identity_id,
                                     "expires": now + st.lifetimes["refresh"]}
    return {"identityId": identity_id, "iotToken": token, "iotTokenExpire": st.lifetimes["access"],
            "refreshToken": refresh_token,
            "refreshTokenExpire": max(0, int(st.refresh[refresh_token]["expires"] - now))}


def _session_create(cloud, req):
    reason = _verify(cloud, req)
    if reason:
        return _answer(CODE_BAD_REQUEST, reason)
    body = req.json() or {}
    code = body.get("authCode") if isinstance(body, dict) else None
    st = _state(cloud)
    with st.lock:
        entry = st.codes.pop(code, None) if isinstance(code, str) else None
        if entry is None or entry["expires"] <= time.time():
            st.counts["refused_sign_ins"] += 1
            return _answer(CODE_AUTH_CODE_INVALID, "authCode is invalid, used or expired",
                           localized="授权码无效")
        account = entry["account"]
        identity_id = st.identities.setdefault(account, "idt" + _token(21))
        st.counts["sign_ins"] += 1
        data = _grant(st, account, identity_id)
    return _answer(200, "success", data)


def _token_refresh(cloud, req):
    reason = _verify(cloud, req)
    if reason:
        return _answer(CODE_BAD_REQUEST, reason)
    body = req.json() or {}
    st = _state(cloud)
    with st.lock:
        entry = st.refresh.get(body.get("refreshToken")) if isinstance(body, dict) else None
        if (entry is None or entry["expires"] <= time.time()
                or entry["identity_id"] != body.get("identityId")):
            st.counts["refused_refreshes"] += 1
            return _answer(CODE_REFRESH_INVALID, "refreshToken is invalid or expired",
                           localized="登录已过期")
        st.counts["refreshes"] += 1
        data = _grant(st, entry["account"], entry["identity_id"], body["refreshToken"])
    return _answer(200, "success", data)


# ---- control ----------------------------------------------------------------------------------

def _account_of(req):
    body = req.json() or {}
    account = body.get("account") if isinstance(body, dict) else None
    return None if account is None else str(account)


def _control_code(cloud, req):
    account = _account_of(req)
    if not account:
        return json_response({"error": "account required"}, 400)
    return json_response({"code": mint_auth_code(cloud, account)})


def _control_lifetimes(cloud, req):
    body = req.json() or {}
    st = _state(cloud)
    with st.lock:
        for name in DEFAULT_LIFETIMES:
            if isinstance(body.get(name), (int, float)):
                st.lifetimes[name] = body[name]
        return json_response(dict(st.lifetimes))


def _control_account_op(fn):
    def handler(cloud, req):
        account = _account_of(req)
        if not account:
            return json_response({"error": "account required"}, 400)
        fn(cloud, account)
        return json_response({"ok": True})
    return handler


def _control_state(cloud, req):
    st = _state(cloud)
    with st.lock:
        now = time.time()
        return json_response({"counts": dict(st.counts), "lifetimes": dict(st.lifetimes),
                              "live_tokens": sum(1 for t in st.tokens.values() if t["expires"] > now),
                              "open_codes": len(st.codes)})


def _on_reset(cloud):
    st = _state(cloud)
    with st.lock:
        st.lifetimes = dict(DEFAULT_LIFETIMES)


def register(cloud):
    cloud.account_service = _State()
    cloud.route("auth", "/account/session/create", lambda req: _session_create(cloud, req))
    cloud.route("auth", "/account/token/refresh", lambda req: _token_refresh(cloud, req))
    for path, fn in (("code", _control_code), ("lifetimes", _control_lifetimes),
                     ("revoke", _control_account_op(revoke)),
                     ("expire", _control_account_op(expire_tokens)), ("state", _control_state)):
        cloud.control("/control/account_service/" + path, lambda req, fn=fn: fn(cloud, req))
    cloud.on_reset.append(_on_reset)
