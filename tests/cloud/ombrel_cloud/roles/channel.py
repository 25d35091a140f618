"""The connection channel's responder on the broker.

Clients publish bind and unbind requests to "melcast/<client id>/up/bind" {"id", "token"} and
".../up/unbind" {"id"}; the responder checks a bind token against the live tokens of the
account service, remembers which client is bound to which account and answers on the client's
downstream topic "melcast/<client id>/down" with {"method": "reply", "id", "code", "message"}.
Tests make it push {"method": "push", "topic", "payload"} to bound clients, or raw bytes.

Control endpoints:
  POST /control/channel/push   {"topic", "payload", "account"?, "client"?, "count"?, "rate"?,
       "iot_ids"?} to every bound client (of the account, or the one client). With a count
       above 1 the pushes go out in the background at "rate" per second (0: at once), each
       with "seq" (0-based) and "sentAt" (ms since the epoch) added to payload.params, and
       with params.iotId taken in turn from "iot_ids" when given; the answer comes at once.
  POST /control/channel/raw    {"payload": text, "client"?} raw bytes to the downstream topic
  POST /control/channel/behaviour {"silent": bool} silent: requests are seen but not answered
  GET  /control/channel/state  {"bindings": {client: account}, "requests": [...], "pushed": n}
"""

import json
import queue
import threading
import time

from ..server import json_response

PREFIX = "melcast/"
OK = 200
INVALID_TOKEN = 401


def _down(client):
    return PREFIX + client + "/down"


class Responder:
    def __init__(self, cloud):
        self.cloud = cloud
        self.lock = threading.Lock()
        self.bindings = {}
        self.requests = []
        self.silent = False
        self.pushed = 0
        # Answers leave from a thread of their own: publishing waits for the broker's
        # acknowledgement, which never arrives while the MQTT client's own thread waits.
        self.outbox = queue.Queue()
        threading.Thread(target=self._send_loop, name="channel-responder", daemon=True).start()

    # ---- broker side ---------------------------------------------------------------

    def _send_loop(self):
        while True:
            topic, payload = self.outbox.get()
            try:
                self.cloud.broker.publish(topic, payload)
            except Exception as e:  # a broker that is down loses the answer, as a real one would
                self.cloud.error("channel responder could not publish: %s" % e)

    def on_request(self, topic, payload):
        parts = topic.split("/")
        if len(parts) != 4 or parts[2] != "up":
            return
        client, op = parts[1], parts[3]
        try:
            body = json.loads(payload.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            body = None
        request_id = body.get("id") if isinstance(body, dict) else None
        if not isinstance(request_id, str):
            self.cloud.error("channel request without an id on %s" % topic)
            return
        if op == "bind":
            code, message = self._bind(client, body.get("token"))
        elif op == "unbind":
            code, message = self._unbind(client)
        else:
            code, message = 404, "unknown request"
        with self.lock:
            self.requests.append({"op": op, "client": client, "id": request_id,
                                  "token": body.get("token"), "code": code, "time": time.time()})
            silent = self.silent
        if not silent:
            reply = {"method": "reply", "id": request_id, "code": code, "message": message}
            self.outbox.put((_down(client), json.dumps(reply, separators=(",", ":"))))

    def _bind(self, client, token):
        account = _account_of_token(self.cloud, token) if isinstance(token, str) and token else None
        if account is None:
            return INVALID_TOKEN, "invalid token"
        with self.lock:
            self.bindings[client] = account
        return OK, "success"

    def _unbind(self, client):
        with self.lock:
            self.bindings.pop(client, None)
        return OK, "success"

    # ---- control side --------------------------------------------------------------

    def targets(self, body):
        with self.lock:
            bound = dict(self.bindings)
        if isinstance(body.get("client"), str):
            return [body["client"]] if body["client"] in bound else []
        account = body.get("account")
        return sorted(c for c, a in bound.items() if account is None or a == account)

    def control_push(self, req):
        body = req.json()
        if not isinstance(body, dict) or not isinstance(body.get("topic"), str) \
                or not isinstance(body.get("payload"), dict):
            return json_response({"error": "a push needs a topic and a payload object"}, 400)
        clients = self.targets(body)
        count = int(body.get("count", 1))
        rate = float(body.get("rate", 0))
        if count <= 1:
            for client in clients:
                self._push(client, body["topic"], body["payload"])
        else:
            iot_ids = body.get("iot_ids") if isinstance(body.get("iot_ids"), list) else []
            threading.Thread(target=self._push_series, daemon=True,
                             args=(clients, body["topic"], body["payload"], count, rate,
                                   iot_ids)).start()
        return json_response({"ok": True, "clients": clients})

    def _push(self, client, topic, payload):
        envelope = {"method": "push", "topic": topic, "payload": payload}
        self.cloud.broker.publish(_down(client), json.dumps(envelope, separators=(",", ":"),
                                                            ensure_ascii=False))
        with self.lock:
            self.pushed += 1

    def _push_series(self, clients, topic, payload, count, rate, iot_ids):
        start = time.monotonic()
        for seq in range(count):
            if rate > 0:
                delay = start + seq / rate - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
            item = json.loads(json.dumps(payload))
            params = item.setdefault("params", {})
            if isinstance(params, dict):
                if iot_ids:
                    params["iotId"] = iot_ids[seq % len(iot_ids)]
                params["seq"] = seq
                params["sentAt"] = time.time() * 1000.0
            for client in clients:
                self._push(client, topic, item)

    def control_raw(self, req):
        body = req.json()
        if not isinstance(body, dict) or not isinstance(body.get("payload"), str):
            return json_response({"error": "raw needs a payload text"}, 400)
        clients = self.targets(body)
        for client in clients:
            self.cloud.broker.publish(_down(client), body["payload"])
        return json_response({"ok": True, "clients": clients})

    def control_behaviour(self, req):
        body = req.json() or {}
        with self.lock:
            self.silent = bool(body.get("silent", False))
        return json_response({"ok": True})

    def control_state(self, req):
        with self.lock:
            return json_response({"bindings": dict(self.bindings), "requests": list(self.requests),
                                  "pushed": self.pushed})

    def on_reset(self, cloud):
        with self.lock:
            self.requests = []
            self.silent = False
            self.pushed = 0


def _account_of_token(cloud, token):
    """The account a live token of the account service belongs to, else None."""
    from . import account_service
    entry = account_service.lookup_token(cloud, token)
    return entry["account"] if entry else None


def register(cloud):
    responder = Responder(cloud)
    cloud.channel = responder
    cloud.broker.subscribe(PREFIX + "+/up/+", responder.on_request)
    cloud.control("/control/channel/push", responder.control_push)
    cloud.control("/control/channel/raw", responder.control_raw)
    cloud.control("/control/channel/behaviour", responder.control_behaviour)
    cloud.control("/control/channel/state", responder.control_state)
    cloud.on_reset.append(responder.on_reset)
