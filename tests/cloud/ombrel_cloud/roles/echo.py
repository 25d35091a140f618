"""A trivial answer on every listener, used by the self-test and the TLS rows."""

from ..server import json_response


def _echo(req):
    return json_response({"listener": req.listener.name, "method": req.method, "path": req.path,
                          "body": req.body.decode("utf-8", errors="replace")})


def register(cloud):
    for name in cloud.listeners:
        if name != "control":
            cloud.route(name, "/echo", _echo)
    cloud.route("probe", "/probe", lambda req: json_response({"ok": True}))
    for name in ("untrusted", "wrong_host"):
        cloud.listeners[name].fallback = _echo
