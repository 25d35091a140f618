"""Pictures of alarm events, served on the "media" listener. They are made with Debian's
ffmpeg on first use into the media cache folder (beside the test certificates, shared by
every instance of one build tree, locked against parallel generation):

  GET /event-pictures/<look>/<size>/<name>.jpg
      size "thumb" (640 x 360) or "full" (1920 x 1080); look "pattern0".."pattern7" (the
      test pattern at eight moments: eight different pictures) or "solid-RRGGBB" (one
      colour, which a test reads back); <name> is free, so each event has addresses of its
      own. "?delay_ms=N" answers after N ms (at most 30 s). Answers carry cache headers.
  GET /event-pictures/missing/...   404

The events role fills an event's "eventPicThumbUrl" and "eventPicUrl" from its "picture"
key with addresses() below; generated days get pattern pictures.
"""

import fcntl
import os
import re
import subprocess
import threading
import time
from urllib.parse import quote

from ..server import Response, json_response

PREFIX = "/event-pictures/"
SIZES = {"thumb": "640x360", "full": "1920x1080"}
PATTERNS = 8
MAX_DELAY_MS = 30000
CACHEABLE = [("Cache-Control", "max-age=3600"), ("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT")]
_LOOK = re.compile(r"^(pattern[0-7]|solid-[0-9A-Fa-f]{6})$")


class _Pictures:
    def __init__(self, cloud):
        self.cloud = cloud
        self.dir = os.path.join(os.path.dirname(cloud.pki_dir), "cloud-media")
        self.lock = threading.Lock()
        self.files = {}   # (look, size) -> bytes

    def data(self, look, size):
        key = (look, size)
        with self.lock:
            if key not in self.files:
                self.files[key] = self._make(look, size)
            return self.files[key]

    def _make(self, look, size):
        os.makedirs(self.dir, exist_ok=True)
        path = os.path.join(self.dir, "event-%s-%s.jpg" % (look, size))
        with open(os.path.join(self.dir, ".pictures.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not os.path.exists(path):
                if look.startswith("solid-"):
                    source = ["-f", "lavfi", "-i", "color=c=0x%s:size=%s" % (look[6:], SIZES[size])]
                    filters = []
                else:
                    frame = int(look[len("pattern"):]) * 7
                    source = ["-f", "lavfi", "-i", "testsrc2=size=%s:rate=25:duration=3" % SIZES[size]]
                    filters = ["-vf", "select=eq(n\\,%d)" % frame]
                tmp = path + ".part"
                subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"]
                               + source + filters + ["-frames:v", "1", "-q:v", "2", "-f", "mjpeg", tmp],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
                os.replace(tmp, path)
        with open(path, "rb") as f:
            return f.read()

    def serve(self, req):
        parts = req.path[len(PREFIX):].split("/")
        if len(parts) != 3 or parts[0] == "missing":
            return json_response({"error": "no such picture"}, 404)
        look, size, name = parts
        if not _LOOK.match(look) or size not in SIZES or not name.endswith(".jpg"):
            return json_response({"error": "no such picture"}, 404)
        try:
            delay_ms = min(MAX_DELAY_MS, max(0, int(req.query.get("delay_ms", "0"))))
        except ValueError:
            delay_ms = 0
        deadline = time.monotonic() + delay_ms / 1000.0
        while time.monotonic() < deadline:
            if self.cloud.stopping.wait(0.02) or req.client_gone():
                return None
        return Response(200, self.data(look, size), "image/jpeg", list(CACHEABLE))


def _url(cloud, look, size, name, how):
    if how == "empty":
        return ""
    if how == "missing":
        look = "missing"
    url = "%s%s%s/%s/%s.jpg" % (cloud.listeners["media"].origin, PREFIX, look, size, quote(name, safe=""))
    if isinstance(how, dict) and "delay_ms" in how:
        url += "?delay_ms=%d" % int(how["delay_ms"])
    return url


def addresses(cloud, iot_id, event_id, spec, index=0):
    """(thumbnail address, picture address) of an event.

    spec: a look ("pattern3", "solid-FF0000"), or {"look", "thumb", "full", "shared"} where
    "thumb" and "full" are each "served" (default), "empty" (an empty address), "missing"
    (an address that answers 404) or {"delay_ms": N}, and "shared" gives the picture the
    thumbnail's address. Without a look, the pattern of the event's index."""
    if not isinstance(spec, dict):
        spec = {"look": spec} if isinstance(spec, str) else {}
    look = spec.get("look") or "pattern%d" % (index % PATTERNS)
    name = "%s-%s" % (iot_id, event_id)
    thumb = _url(cloud, look, "thumb", name, spec.get("thumb", "served"))
    full = thumb if spec.get("shared") else _url(cloud, look, "full", name, spec.get("full", "served"))
    return thumb, full


def register(cloud):
    pictures = _Pictures(cloud)
    cloud.event_pictures = pictures
    cloud.route("media", PREFIX, pictures.serve, prefix=True)
