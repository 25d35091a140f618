"""HTTP(S) listeners of the test cloud: routing, scripted answers and the request log."""

import http.server
import json
import select
import socket
import socketserver
import ssl
import threading
import time
import urllib.parse


class Request:
    """One request as a route handler sees it."""

    def __init__(self, listener, handler, method, body):
        self.listener = listener
        self.handler = handler
        self.method = method
        parts = urllib.parse.urlsplit(handler.path)
        self.path = parts.path
        self.query = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))
        self.raw_query = parts.query
        # Headers in the order they were received, names as sent.
        self.headers = [(k, v) for k, v in handler.headers.raw_items()]
        self.body = body

    def header(self, name, default=None):
        lower = name.lower()
        for key, value in self.headers:
            if key.lower() == lower:
                return value
        return default

    def json(self):
        """The body as JSON, or None when it is not JSON."""
        try:
            return json.loads(self.body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return None

    def client_gone(self):
        """True once the peer closed its side of the connection."""
        sock = self.handler.connection
        try:
            readable, _, _ = select.select([sock], [], [], 0)
            if not readable:
                return False
            return sock.recv(1, socket.MSG_PEEK) == b""
        except (OSError, ValueError, ssl.SSLError):
            return True


def take_counted(entries, matches):
    """The first entry that matches and has uses left, as a copy; an entry with "times"
    counts down and is skipped at 0, one without it is used forever. Callers hold the
    lock that guards the list."""
    for entry in entries:
        if not matches(entry):
            continue
        times = entry.get("times")
        if times is not None:
            if times <= 0:
                continue
            entry["times"] = times - 1
        return dict(entry)
    return None


def _script_body(body, script):
    """The body of a scripted answer; "repeat" [text, count] puts count copies of text
    where the body holds "{repeat}" (an oversize answer without sending it through control)."""
    repeat = script.get("repeat")
    if repeat:
        body = body.replace("{repeat}", repeat[0] * int(repeat[1]))
    return body


class Response:
    def __init__(self, status=200, body=b"", content_type="application/json", headers=None):
        self.status = status
        self.body = body if isinstance(body, bytes) else body.encode("utf-8")
        self.content_type = content_type
        self.headers = headers or []


def json_response(obj, status=200, headers=None):
    return Response(status, json.dumps(obj, separators=(",", ":"), ensure_ascii=False), headers=headers)


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out as two writes: with Nagle on, the body waits for the peer's
    # delayed ACK, about 40 ms on every keep-alive answer.
    disable_nagle_algorithm = True
    # An idle keep-alive connection is dropped after this, so it never pins a thread.
    timeout = 30

    def log_message(self, fmt, *args):
        pass

    def _serve(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        req = Request(self.server.listener, self, method, body)
        self.server.listener.dispatch(req)

    def do_GET(self):
        self._serve("GET")

    def do_POST(self):
        self._serve("POST")

    def do_PUT(self):
        self._serve("PUT")

    def do_DELETE(self):
        self._serve("DELETE")

    def send(self, response):
        self.send_response(response.status)
        self.send_header("Content-Type", response.content_type)
        self.send_header("Content-Length", str(len(response.body)))
        for key, value in response.headers:
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(response.body)
        self.wfile.flush()


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 256

    def __init__(self, listener, port):
        self.listener = listener
        super().__init__(("127.0.0.1", port), _Handler)

    def finish_request(self, request, client_address):
        # The TLS handshake runs on the connection's own thread, so a silent client
        # never blocks the accept loop.
        ctx = self.listener.ssl_context
        if ctx is not None:
            try:
                request.settimeout(10)
                request = ctx.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (ssl.SSLError, OSError):
                self.listener.count("handshake_failures")
                return
            self.listener.count("handshakes")
        else:
            self.listener.count("connections")
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


class Listener:
    """One loopback port with its own routes, scripts and request log."""

    def __init__(self, cloud, name, ssl_context):
        self.cloud = cloud
        self.name = name
        self.ssl_context = ssl_context
        self.routes = {}
        self.prefix_routes = []
        self.fallback = None
        self.port = 0
        self._server = None
        self._thread = None
        self._lock = threading.Lock()
        self.stats = {"handshakes": 0, "handshake_failures": 0, "connections": 0, "requests": 0}

    @property
    def scheme(self):
        return "https" if self.ssl_context is not None else "http"

    @property
    def origin(self):
        return "%s://127.0.0.1:%d" % (self.scheme, self.port)

    def count(self, key, n=1):
        with self._lock:
            self.stats[key] = self.stats.get(key, 0) + n

    def route(self, path, fn, prefix=False):
        if prefix:
            self.prefix_routes.append((path, fn))
            self.prefix_routes.sort(key=lambda item: -len(item[0]))
        else:
            self.routes[path] = fn

    def start(self):
        self._server = _Server(self, self.port)
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, args=(0.05,), name=self.name, daemon=True)
        self._thread.start()

    def stop(self):
        if self._server is not None:
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    @property
    def running(self):
        return self._server is not None

    def _handler_for(self, path):
        if path in self.routes:
            return self.routes[path]
        for prefix, fn in self.prefix_routes:
            if path.startswith(prefix):
                return fn
        return self.fallback

    def dispatch(self, req):
        self.count("requests")
        self.cloud.log_request(req)
        script = self.cloud.take_script(self.name, req.path, req.body.decode("utf-8", errors="replace"))
        if script is not None and self._run_script(req, script):
            return
        fn = self._handler_for(req.path)
        if fn is None:
            req.handler.send(json_response({"error": "no route", "path": req.path}, 404))
            return
        try:
            response = fn(req)
        except Exception as exc:  # a handler fault answers 500, the cloud keeps running
            self.cloud.error("%s %s: %r" % (self.name, req.path, exc))
            response = json_response({"error": "handler failed", "detail": repr(exc)}, 500)
        if response is not None:
            req.handler.send(response)

    def _run_script(self, req, script):
        """Applies one scripted answer; False lets the normal route answer."""
        delay = script.get("delay_ms", 0) / 1000.0
        action = script.get("action", "respond")
        if action == "hang":
            self._wait(req, script.get("hang_ms", 120000) / 1000.0)
            req.handler.close_connection = True
            return True
        if delay:
            self._wait(req, delay)
        if action == "pass":
            return False
        if action == "close":
            req.handler.close_connection = True
            try:
                req.handler.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return True
        if "json" in script:
            body = json.dumps(script["json"], separators=(",", ":"), ensure_ascii=False)
        else:
            body = script.get("body", "")
        body = _script_body(body, script)
        response = Response(script.get("status", 200), body, script.get("content_type", "application/json"),
                            [tuple(pair) for pair in script.get("headers", [])])
        if action == "trickle":
            self._trickle(req, response, script.get("interval_ms", 1000) / 1000.0)
        else:
            req.handler.send(response)
        return True

    def _trickle(self, req, response, interval):
        """The whole header at once, then the body one byte per interval."""
        handler = req.handler
        handler.send_response(response.status)
        handler.send_header("Content-Type", response.content_type)
        handler.send_header("Content-Length", str(len(response.body)))
        handler.end_headers()
        handler.wfile.flush()
        for i in range(len(response.body)):
            if self.cloud.stopping.is_set() or req.client_gone():
                break
            try:
                handler.wfile.write(response.body[i:i + 1])
                handler.wfile.flush()
            except OSError:
                break
            time.sleep(interval)
        handler.close_connection = True

    def _wait(self, req, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not self.cloud.stopping.is_set():
            if req.client_gone():
                return
            time.sleep(0.02)
