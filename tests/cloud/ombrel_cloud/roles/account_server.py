"""The maker's account server: every "/app/..." path on the "account" listener.

It checks what the client sends with its own code: the identity headers ("pcv", "AppId",
"ProjectId", "AppSecret"), the token header, the envelope signature over the raw "data"
text as sent, and the sign-in signature (AES through the openssl command line). Accounts
come from the scenario:

    {"accounts": [{"account": "ann@example.com",    # as typed at the login page
                   "country_code": "49",             # phone code as decimal text
                   "main_account": "ann@example.com",  # default: account
                   "password": "...",
                   "needs_code": false,              # true: sign-in answers 87 until a code is confirmed
                   "code_answer": 0,                 # forced answer of the code requests (9, 12, 15)
                   "setting_code": 0,                # forced answer of /app/GetAccountSetting (39 ...)
                   "id": "...",                      # account id for the account service (default user_id)
                   "user_id", "nick_name", "phone", "mail", "is_email", "status",
                   "is_bind_dev", "area_name", "terminal_manage", "identity_id": record values}],
     "customer_config": {...},   # "data" of /app/GetCustomerConfig
     "upgrade": {...}}           # "resp" of /app/PC-application/get/v1 (default: no offer)

Other roles add verified paths with api(cloud, path, fn). Control endpoints for tests:
    GET  /control/account/code?account=MAIN   the last verification code sent to that account
    POST /control/account/expire_code {"account"}  makes that code older than 5 minutes
    POST /control/account/token {"token", "state": "expired"|"elsewhere"|"cancelled"}
    GET  /control/account/rejections          requests refused for a header or signature fault
    GET  /control/account/state?account=MAIN  the stored record and tokens of an account, the
                                              code a request with each token meets now
                                              ("token_answers": 0 live, 20, 39, 88), and the
                                              SHA-256 of its stored picture ("avatar_sha256")
"""

import base64
import hashlib
import json
import re
import secrets
import struct
import subprocess
import threading
import time
import urllib.parse
import zlib

from ..server import Response, json_response

PROTOCOL_VERSION = "1.0.0"
CODE_TTL_S = 300
CODE_INTERVAL_S = 60
CODES_PER_DAY = 10
TIME_SKEW_MS = 5 * 60 * 1000

_WS = re.compile(r"[ \t\r\n]*")


# ---- the interface for other roles --------------------------------------------------------

def api(cloud, path, fn, signed=False, token=True, raw_body=False):
    """Registers a verified account-server path on the "account" listener.

    Before fn runs, the request's identity headers are checked (pcv, AppId, ProjectId,
    AppSecret against this instance's values) and, with token=True, the token header
    ("token", any case) must name a live login; otherwise the answer is the account
    server's own refusal (HTTP 403 for identity headers; "resp_code" 20, 39 or 88 for a
    missing, expired, cancelled or replaced token) and fn is not called.

    fn(req, data, account) -> answer:
      req      the server.Request (headers, raw body, query)
      data     signed=True: the "data" object of a signed envelope whose "sig" was verified
               over the raw "data" text; otherwise the JSON body of a POST ({} when empty)
               or the query parameters of a GET (dict of texts); raw_body=True: {} (fn reads
               req.body itself, as for a multipart upload)
      account  the account record (dict) of the token, or None with token=False; hold
               server(cloud).lock while changing it
    The answer is a JSON-able object (sent with HTTP 200) or a server.Response.
    """
    srv = server(cloud)

    def handle(req):
        refusal = srv.check_identity(req)
        if refusal is not None:
            return refusal
        account = None
        if token:
            account, code = srv.account_of_token(req.header("token", ""))
            if account is None:
                return json_response({"resp_code": code, "msg": "token"})
        if signed:
            data, refusal = srv.open_envelope(req)
            if refusal is not None:
                return refusal
        elif req.method == "GET":
            data = dict(req.query)
        elif raw_body:
            data = {}
        else:
            data = req.json() if req.body.strip() else {}
            if data is None:
                return json_response({"resp_code": 1, "msg": "body is not JSON"})
        answer = fn(req, data, account)
        return answer if isinstance(answer, Response) else json_response(answer)

    cloud.route("account", path, handle)


def server(cloud):
    """The account server of this cloud instance."""
    return cloud.account_server


# ---- the account server --------------------------------------------------------------------

class AccountServer:
    def __init__(self, cloud):
        self.cloud = cloud
        self.lock = threading.RLock()
        self.accounts = []
        self.tokens = {}        # access token -> {"account": record, "state": "live"|...}
        self.codes = {}         # main account -> {"code", "sent"}
        self.code_times = {}    # main account -> [send times]
        self.confirmed = set()  # main accounts whose next sign-in needs no code
        self.avatars = {}       # picture path -> bytes
        self.rejections = []

    # ---- scenario ----

    def load(self, cloud):
        with self.lock:
            self.accounts = []
            for i, raw in enumerate(cloud.scenario.get("accounts", [])):
                acc = dict(raw)
                acc.setdefault("main_account", acc.get("account", ""))
                acc.setdefault("country_code", "86")
                acc.setdefault("user_id", "u%04d%s" % (i + 1, secrets.token_hex(4)))
                acc.setdefault("id", acc["user_id"])
                acc.setdefault("nick_name", "")
                acc.setdefault("phone", "" if "@" in acc["main_account"] else acc["main_account"])
                acc.setdefault("mail", acc["main_account"] if "@" in acc["main_account"] else "")
                acc.setdefault("is_email", "@" in acc["main_account"])
                acc.setdefault("status", 1)
                acc.setdefault("is_bind_dev", False)
                acc.setdefault("area_name", "")
                acc.setdefault("terminal_manage", 0)
                acc.setdefault("identity_id", "id-" + acc["user_id"])
                acc.setdefault("avatar_url", "%s/avatar/%s.png" % (self.origin(), acc["user_id"]))
                self.avatars["/avatar/%s.png" % acc["user_id"]] = _png(acc["user_id"])
                self.accounts.append(acc)

    def reset(self, cloud):
        with self.lock:
            self.accounts = []
            self.tokens = {}
            self.codes = {}
            self.code_times = {}
            self.confirmed = set()
            self.avatars = {}
            self.rejections = []

    def origin(self):
        return self.cloud.listeners["account"].origin

    def find(self, main_account=None, typed=None, country_code=None):
        with self.lock:
            for acc in self.accounts:
                if country_code is not None and acc["country_code"] != country_code:
                    continue
                if main_account is not None and acc["main_account"] == main_account:
                    return acc
                if typed is not None and typed in (acc.get("account"), acc["main_account"]):
                    return acc
        return None

    # ---- checks ----

    def reject(self, req, reason, status=200, code=1):
        with self.lock:
            self.rejections.append({"path": req.path, "reason": reason})
        return json_response({"resp_code": code, "msg": reason}, status)

    def check_identity(self, req):
        s = self.cloud.secrets
        expected = {"pcv": PROTOCOL_VERSION, "AppId": s["app_id"], "ProjectId": s["project_id"],
                    "AppSecret": s["app_secret"]}
        for name, value in expected.items():
            if req.header(name) != value:
                return self.reject(req, "identity header " + name, status=403)
        return None

    def account_of_token(self, value):
        with self.lock:
            entry = self.tokens.get(value) if value else None
            if entry is None or entry["state"] == "expired":
                return None, 20
            if entry["state"] == "cancelled":
                return None, 39
            if entry["state"] == "elsewhere":
                return None, 88
            return entry["account"], 0

    def open_envelope(self, req):
        """Verifies {"data", "sig", "time"}: sig over the "data" text exactly as sent."""
        try:
            text = req.body.decode("utf-8")
            raw = raw_members(text)
            envelope = json.loads(text)
        except (UnicodeDecodeError, ValueError):
            return None, self.reject(req, "envelope is not JSON")
        if not isinstance(envelope, dict) or set(raw) != {"data", "sig", "time"}:
            return None, self.reject(req, "envelope members")
        stamp = envelope["time"]
        if not isinstance(stamp, int) or isinstance(stamp, bool):
            return None, self.reject(req, "envelope time")
        if abs(stamp - int(time.time() * 1000)) > TIME_SKEW_MS:
            return None, self.reject(req, "envelope time skew")
        if envelope["sig"] != body_signature(raw["data"], stamp):
            return None, self.reject(req, "envelope sig")
        if not isinstance(envelope["data"], dict):
            return None, self.reject(req, "envelope data")
        return envelope["data"], None

    # ---- tokens and codes ----

    def open_login(self, acc):
        with self.lock:
            for entry in self.tokens.values():
                if entry["account"] is acc and entry["state"] == "live":
                    entry["state"] = "elsewhere"
            access = secrets.token_hex(16)
            self.tokens[access] = {"account": acc, "state": "live"}
        return access

    def send_code(self, main_account):
        acc = self.find(main_account=main_account)
        if acc is None:
            return 5
        if acc.get("code_answer"):
            return acc["code_answer"]
        now = time.time()
        with self.lock:
            times = [t for t in self.code_times.get(main_account, []) if now - t < 86400]
            if times and now - times[-1] < CODE_INTERVAL_S:
                return 9
            if len(times) >= CODES_PER_DAY:
                return 12
            times.append(now)
            self.code_times[main_account] = times
            self.codes[main_account] = {"code": "%06d" % secrets.randbelow(1000000), "sent": now}
        return 0


def raw_members(text):
    """The members of a top-level JSON object as their raw texts, white space inside kept."""
    decoder = json.JSONDecoder()
    members = {}
    pos = _WS.match(text, 0).end()
    if text[pos:pos + 1] != "{":
        raise ValueError("not an object")
    pos = _WS.match(text, pos + 1).end()
    if text[pos:pos + 1] == "}":
        return members
    while True:
        key, pos = decoder.raw_decode(text, pos)
        pos = _WS.match(text, pos).end()
        if text[pos:pos + 1] != ":":
            raise ValueError("colon expected")
        start = _WS.match(text, pos + 1).end()
        _, end = decoder.raw_decode(text, start)
        members[key] = text[start:end]
        pos = _WS.match(text, end).end()
        if text[pos:pos + 1] == ",":
            pos = _WS.match(text, pos + 1).end()
            continue
        if text[pos:pos + 1] == "}":
            return members
        raise ValueError("comma expected")


# ---- signatures, computed independently of the client ----------------------------------------

def _md5(data):
    return hashlib.md5(data).hexdigest()


def body_signature(data_text, stamp):
    b64 = base64.b64encode(data_text.encode("utf-8") + str(stamp).encode("ascii"))
    return _md5(hashlib.sha256(b64).hexdigest().encode("ascii"))


def password_digest(text, key):
    key = key.encode("utf-8")
    padded = key + b"\0" * (-len(key) % 4)
    block = padded + hashlib.sha1(text.encode("utf-8")).digest()
    for _ in range(4):
        block = hashlib.md5(block).digest()
    return _md5(block)


def aes_key16(text, filler):
    raw = text.encode("utf-8")[:16]
    return raw + filler.encode("ascii") * (16 - len(raw))


def aes_cbc(data, key, iv, decrypt=False):
    """AES-128-CBC without padding through the openssl command line (the standard library has no AES)."""
    args = ["openssl", "enc", "-aes-128-cbc", "-nopad", "-K", key.hex(), "-iv", iv.hex()]
    if decrypt:
        args.append("-d")
    done = subprocess.run(args, input=data, capture_output=True, timeout=10, check=False)
    if done.returncode != 0:
        raise ValueError(done.stderr.decode("utf-8", "replace").strip())
    return done.stdout


def login_plain(account, password, stamp, devinfo_text, salt):
    """The 32 hex digits the sign-in signature encrypts."""
    digest = password_digest(account, password)
    return _md5((digest + salt + str(stamp)).encode("utf-8"))


def login_signature(account, password, stamp, devinfo_text, secrets_):
    plain = login_plain(account, password, stamp, devinfo_text, secrets_["login_salt"]).encode("ascii")
    key = aes_key16(secrets_["login_version"], secrets_["aes_filler"])
    iv = _md5((devinfo_text + "\n").encode("utf-8"))[16:].encode("ascii")
    return aes_cbc(plain + b"\0" * (48 - len(plain)), key, iv).hex()


# ---- the routes -------------------------------------------------------------------------------

def _mint_auth_code(cloud, acc):
    try:
        from . import account_service
        mint = getattr(account_service, "mint_auth_code")
    except (ImportError, AttributeError):
        # Only while the account-service stand-in does not offer minting yet.
        return "ac-" + secrets.token_hex(12)
    return mint(cloud, acc["id"])


def _login(cloud):
    srv = server(cloud)

    def handle(req):
        refusal = srv.check_identity(req)
        if refusal is not None:
            return refusal
        try:
            text = req.body.decode("utf-8")
            raw = raw_members(text)
            body = json.loads(text)
        except (UnicodeDecodeError, ValueError):
            return srv.reject(req, "sign-in body is not JSON")
        names = ["account", "area_name", "auto", "countrycode", "devinfo", "signature",
                 "thirdlogin", "time", "version"]
        if not isinstance(body, dict) or list(raw) != names or not text.endswith("}\n"):
            return srv.reject(req, "sign-in body layout")
        if body["version"] != cloud.secrets["login_version"]:
            return srv.reject(req, "sign-in version")
        stamp = body["time"]
        if not isinstance(stamp, int) or abs(stamp - int(time.time() * 1000)) > TIME_SKEW_MS:
            return srv.reject(req, "sign-in time")
        devinfo = body["devinfo"]
        if not isinstance(devinfo, dict) or list(raw_members(raw["devinfo"])) != [
                "DevID", "DevToken", "LANGUAGE", "OS", "PhoneModel", "PushOs", "TimeZone",
                "UserID", "Ver"]:
            return srv.reject(req, "sign-in devinfo")
        signature = body["signature"]
        key = aes_key16(cloud.secrets["login_version"], cloud.secrets["aes_filler"])
        iv = _md5((raw["devinfo"] + "\n").encode("utf-8"))[16:].encode("ascii")
        try:
            plain = aes_cbc(bytes.fromhex(signature), key, iv, decrypt=True)
        except (TypeError, ValueError):
            return srv.reject(req, "sign-in signature")
        if len(plain) != 48 or plain[32:] != b"\0" * 16 or not re.fullmatch(rb"[0-9a-f]{32}", plain[:32]):
            return srv.reject(req, "sign-in signature")
        acc = srv.find(main_account=body["account"], country_code=body["countrycode"])
        if acc is None:
            return json_response({"resp_code": 5})
        expected = login_plain(acc["main_account"], acc["password"], stamp, raw["devinfo"],
                               cloud.secrets["login_salt"])
        if plain[:32].decode("ascii") != expected:
            return json_response({"resp_code": 2})
        with srv.lock:
            if acc.get("needs_code") and acc["main_account"] not in srv.confirmed:
                return json_response({"resp_code": 87})
            srv.confirmed.discard(acc["main_account"])
        access = srv.open_login(acc)
        return json_response({"resp_code": 0, "data": {
            "access_token": access, "auth_code": _mint_auth_code(cloud, acc),
            "expired_time": str(int(time.time()) + 7 * 86400)}})

    cloud.route("account", "/app/Login", handle)


def _main_account(cloud, req, data, account):
    acc = server(cloud).find(typed=data.get("account"), country_code=data.get("country_code"))
    if acc is None:
        return {"resp_code": 5}
    return {"resp_code": 0, "data": {"main_account": acc["main_account"]}}


def _req_code(field, cloud):
    def handle(req, data, account):
        if data.get("OP") != 7 or data.get("LANGUAGE") != "zh-CN" or (
                field == "EMAIL" and data.get("COMPANYIDX") != "Quarn"):
            return {"resp_code": 1, "msg": "fields"}
        acc = server(cloud).find(main_account=data.get(field), country_code=data.get("COUNTRY_CODE"))
        if acc is None:
            return {"resp_code": 5}
        return {"resp_code": server(cloud).send_code(acc["main_account"])}
    return handle


def _confirm_code(cloud, req, data, account):
    srv = server(cloud)
    main = data.get("ACCOUNT")
    with srv.lock:
        sent = srv.codes.get(main)
        if sent is None or data.get("VERIFY_CODE") != sent["code"]:
            return {"resp_code": 3}
        if time.time() - sent["sent"] > CODE_TTL_S:
            return {"resp_code": 4}
        del srv.codes[main]
        srv.confirmed.add(main)
    return {"resp_code": 0, "data": {}}


_RECORD_KEYS = ["avatar_url", "nick_name", "user_id", "account", "phone", "mail", "is_email",
                "status", "is_bind_dev", "area_name", "country_code", "terminal_manage",
                "identity_id"]


def _account_setting(cloud, req, data, account):
    if account.get("setting_code"):
        return {"resp_code": account["setting_code"]}
    with server(cloud).lock:
        record = {key: account[key] for key in _RECORD_KEYS if key != "account"}
        record["account"] = account["main_account"]
    return {"resp_code": 0, "data": record}


# The nickname rule of the app: CJK ideographs, ASCII letters and digits and 31 marks, at
# most 32 bytes in UTF-8.
NICKNAME_MAX_BYTES = 32
_NICKNAME = re.compile(r"[\u4e00-\u9fa5a-zA-Z0-9~!/@#$%^&*\u00a5()\-_=+|\[{}\]\\;:'\",<.>]+")


def _nickname(cloud, req, data, account):
    nick = data.get("nick_name")
    if data.get("feature") != "one" or not isinstance(nick, str) or not nick:
        return {"resp_code": 1, "msg": "nick_name"}
    if len(nick.encode("utf-8")) > NICKNAME_MAX_BYTES or not _NICKNAME.fullmatch(nick):
        return {"resp_code": 1, "msg": "nick_name rule"}
    with server(cloud).lock:
        account["nick_name"] = nick
    return {"resp_code": 0, "data": {}}


def parse_multipart(req):
    """The parts of a multipart/form-data body: name -> {"data", "filename", "type"}."""
    ctype = req.header("Content-Type", "")
    match = re.search(r"boundary=(\"?)([^\";]+)\1", ctype)
    if not ctype.startswith("multipart/form-data") or match is None:
        return None
    boundary = b"--" + match.group(2).encode("ascii")
    parts = {}
    for chunk in req.body.split(boundary)[1:]:
        if chunk.startswith(b"--"):
            break
        head, _, data = chunk.partition(b"\r\n\r\n")
        head = head.decode("utf-8", "replace")
        name = re.search(r'name="([^"]*)"', head)
        filename = re.search(r'filename="([^"]*)"', head)
        ptype = re.search(r"Content-Type:\s*([^\r\n]+)", head, re.I)
        if name is None:
            return None
        parts[name.group(1)] = {"data": data[:-2] if data.endswith(b"\r\n") else data,
                                "filename": filename.group(1) if filename else None,
                                "type": ptype.group(1).strip() if ptype else None}
    return parts


AVATAR_MAX_BYTES = 16 * 1024 * 1024


def picture_kind(data):
    """"png" or "jpeg" by the file's own signature, else None."""
    if data.startswith(b"\x89PNG\r\n\x1a\n"):
        return "png"
    if data.startswith(b"\xff\xd8\xff"):
        return "jpeg"
    return None


def _avatar_upload(cloud, req, data, account):
    parts = parse_multipart(req)
    if parts is None or "avatarFile" not in parts:
        return {"resp_code": 1, "msg": "avatarFile"}
    picture = parts["avatarFile"]
    if picture["type"] != "image/png" or not picture["filename"] or not picture["data"]:
        return {"resp_code": 1, "msg": "avatarFile part"}
    if len(picture["data"]) > AVATAR_MAX_BYTES or picture_kind(picture["data"]) is None:
        return {"resp_code": 1, "msg": "avatarFile is no PNG or JPEG within 16 MiB"}
    if "feature" in parts and parts["feature"]["data"] != b"one":
        return {"resp_code": 1, "msg": "feature"}
    srv = server(cloud)
    path = "/avatar/%s-%s.png" % (account["user_id"], secrets.token_hex(4))
    with srv.lock:
        srv.avatars[path] = picture["data"]
        account["avatar_url"] = srv.origin() + path
    return {"resp_code": 0, "data": account["avatar_url"]}


def _serve_avatar(cloud):
    def handle(req):
        with server(cloud).lock:
            picture = server(cloud).avatars.get(req.path)
        if picture is None:
            return json_response({"error": "no picture"}, 404)
        return Response(200, picture, "image/png")
    return handle


def _logout(cloud, req, data, account):
    srv = server(cloud)
    with srv.lock:
        entry = srv.tokens.get(req.header("token"))
        if entry is not None:
            entry["state"] = "expired"
    return {"resp_code": 0}


def _customer_config(cloud, req, data, account):
    if not isinstance(data.get("country_code"), str):
        return {"resp_code": 1, "msg": "country_code"}
    config = cloud.scenario.get("customer_config", {
        "onlineCustomerStatus": 1, "onlineCustomer": 1, "phoneCustomerStatus": 1,
        "phoneCustomer": "+49 30 1234567", "emailCustomerStatus": 1,
        "emailCustomer": "help@example.com"})
    return {"resp_code": 0, "data": config}


def _upgrade(cloud, req, data, account):
    if not isinstance(data.get("soft_ver"), str) or data.get("language") not in ("zh-CN", "en-US"):
        return {"resp_code": 1, "msg": "soft_ver or language"}
    offer = cloud.scenario.get("upgrade")
    if offer is None:
        offer = {"id": 0, "soft_ver": data["soft_ver"], "soft_ver_num": 0, "soft_url": "",
                 "soft_hash": "", "memo": "", "upgrade_rule": 0, "upgrade_switch": 0,
                 "language": data["language"], "description": ""}
    return {"resp_code": 0, "resp": offer}


def _update_time(cloud, req, data, account):
    return {"resp_code": 0, "data": {"begin_time": 0, "end_time": 0}}


# ---- control ------------------------------------------------------------------------------------

def _control(cloud):
    srv = server(cloud)

    def code(req):
        with srv.lock:
            sent = srv.codes.get(req.query.get("account", ""))
            return json_response({"code": sent["code"] if sent else None})

    def expire_code(req):
        body = req.json() or {}
        with srv.lock:
            sent = srv.codes.get(body.get("account", ""))
            if sent is not None:
                sent["sent"] -= CODE_TTL_S + 1
        return json_response({"ok": sent is not None})

    def token(req):
        body = req.json() or {}
        with srv.lock:
            entry = srv.tokens.get(body.get("token", ""))
            if entry is not None:
                entry["state"] = body.get("state", "expired")
        return json_response({"ok": entry is not None})

    def rejections(req):
        with srv.lock:
            return json_response(list(srv.rejections))

    def state(req):
        acc = srv.find(main_account=req.query.get("account", ""))
        if acc is None:
            return json_response({"error": "no such account"}, 404)
        with srv.lock:
            tokens = [t for t, e in srv.tokens.items() if e["account"] is acc]
            stored = srv.avatars.get(urllib.parse.urlparse(acc.get("avatar_url", "")).path)
            return json_response({"record": {k: acc[k] for k in _RECORD_KEYS if k in acc},
                                  "tokens": tokens,
                                  "token_answers": {t: srv.account_of_token(t)[1] for t in tokens},
                                  "avatar_sha256": hashlib.sha256(stored).hexdigest() if stored else None})

    cloud.control("/control/account/code", code)
    cloud.control("/control/account/expire_code", expire_code)
    cloud.control("/control/account/token", token)
    cloud.control("/control/account/rejections", rejections)
    cloud.control("/control/account/state", state)


def _png(seed):
    """A small valid PNG (8 x 8, one colour from the seed)."""
    colour = hashlib.md5(seed.encode("utf-8")).digest()[:3]
    rows = b"".join(b"\0" + colour * 8 for _ in range(8))

    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def register(cloud):
    cloud.account_server = AccountServer(cloud)
    cloud.on_scenario.append(cloud.account_server.load)
    cloud.on_reset.append(cloud.account_server.reset)

    def bind(fn):
        return lambda req, data, account: fn(cloud, req, data, account)

    _login(cloud)
    api(cloud, "/app/GetMainAccount", bind(_main_account), signed=True, token=False)
    api(cloud, "/app/ReqSmsCode", _req_code("PHONE", cloud), signed=True, token=False)
    api(cloud, "/app/ReqEmail", _req_code("EMAIL", cloud), signed=True, token=False)
    api(cloud, "/app/ConfirmSmsCode", bind(_confirm_code), signed=True, token=False)
    api(cloud, "/app/GetAccountSetting", bind(_account_setting))
    api(cloud, "/app/ChangeAccountNickName", bind(_nickname))
    api(cloud, "/app/UploadAccountAvatar", bind(_avatar_upload), raw_body=True)
    api(cloud, "/app/Logout", bind(_logout))
    api(cloud, "/app/GetCustomerConfig", bind(_customer_config), token=False)
    api(cloud, "/app/PC-application/get/v1", bind(_upgrade))
    api(cloud, "/app/GetUpdateTime", bind(_update_time), token=False)
    cloud.route("account", "/avatar/", _serve_avatar(cloud), prefix=True)
    _control(cloud)
