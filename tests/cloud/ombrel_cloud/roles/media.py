"""Media endpoints on the "media" listener (and, for certificate rows, the "untrusted" and
"wrong_host" ones): endless live streams per device, cloud recordings, SD-card spans, fault
devices and the talk sink.

The sample media is made with Debian's ffmpeg command line on first use (a media request or
POST /control/media/prepare) into a cache folder beside the test certificates, shared by
every instance of one build tree and locked against parallel generation.

Live streams are FLV over chunked HTTPS: a short clip is parsed once into tags and sent in
an endless loop at wall-clock pace, its timestamps moved on by the clip length each round,
so a session sees one continuous stream that never ends by itself.

Devices (the scenario may add more under "media": {"devices": {id: profile}}, and every
"iotId" of a scenario's "devices" lists, and every device with listed recordings, is a
pattern camera):
  cam01..cam30   test pattern with a tone; stream 0 (high definition) at 1280x720, stream 1
                 (smooth) at 640x360; each camera's number in white on black at the bottom
                 left, so windows showing several cameras are told apart
  solid01        a solid-colour picture, blue 0x2080C0 (live and one cloud recording)
  solid02        a solid-colour picture of another colour, amber 0xE0A020 (live only)
  drop01         live stream that is cut off after DROP_AFTER_S
  droponce01     like drop01 in its first live session after a reset, endless after that
  stall01        live stream that stops sending after DROP_AFTER_S but keeps the connection
  hang01         accepts the request and never answers
  slow01         answers after SLOW_START_S
  denied401, denied403   answer 401 / 403
  codec01        a stream with a video codec that is not H.264
  insecure01     live and cloud-recording requests are redirected to plain http (the control
                 listener's /media/plain, which only counts what reaches it)
Anything else is unknown (404). Pattern devices a scenario adds show the pattern unmarked.
The scenario key "live_sizes" ({"0": "hd" or "smooth", "1": ...}) picks the size a pattern
camera's stream serves, so a client that asks for the smooth stream can be given 1280x720;
a stream it leaves out keeps its own size.

Recordings: a pattern camera has the built-in cloud recordings and SD span of the media day
below, unless the scenario lists its own (the record queries of roles/records.py answer
from these lists):
    {"media": {"recordings": {"<iotId>": [
                   {"fileName", "beginTimeUTC", "endTimeUTC", "recordType"?: 1, "streamType"?: 0,
                    "clip"?: "record.mp4", "cut"?: true}, ...]
                   or {"generate": {"begin": s, "count": N, "length_s": L, "step_s"?: L,
                                    "prefix"?: "<iotId>-", "clip"?: "record.mp4",
                                    "clips"?: [...]}}
                   (a list may hold such "generate" entries too)},
               "sd_spans": {"<iotId>": [{"BeginTime", "EndTime", "Type"?: 99, "clip"?}, ...]
                   or {"generate": {"begin": s, "count": N, "length_s": L, "step_s"?: L,
                                    "clips"?: [...]}}}}}
Times are ISO 8601 texts as the cloud lists them (a text without zone is UTC); generated
recordings begin at begin + i * step_s (UTC, whole seconds, "Z") and are named prefix +
begin seconds + ".mp4". In place of "begin", "begin_in_day" counts seconds from the media
day's UTC midnight, so a scenario file keeps today's recordings. "clips" gives generated
entries their clips in turn (the solid-colour clips below make each recording tell itself
apart on screen). Every listed name is served with its clip, so a played recording lasts as
long as its clip, whatever its listed times; a "cut" one is cut off half-way on its first
request and refused (403) after that; one with "status" is always refused with that HTTP
status; one with "delay_ms" is answered that much later. An SD request is served with the
clips of the spans its window overlaps joined in turn (a card streams its recordings one
after the next), sd-day.mp4 (12 s) when none of them has a clip.

Recorded media is a file answered whole. When the client asks to close the connection
afterwards (as the media library does), the cloud keeps its end open until the client
closes, so "record_open" in the stats counts the recorded streams a client holds open.

Control:
  POST /control/media/prepare   makes the media now; answers with GET /control/media/info
  GET  /control/media/info      cache folder, clip files, loop length, recordings per device
  GET  /control/media/stats     per device: live sessions started ("live_sessions"), live
                                connections open now ("live_open"), recorded streams open
                                now ("record_open"), talk sessions and bytes,
                                requests that reached plain http ("plain_requests")
  POST /control/media/cut       {"device"}: cuts the device's live sessions open now (the
                                connection is shut); the ones that follow play on.
                                Answers {"cut": sessions cut}
"""

import concurrent.futures
import datetime
import fcntl
import hashlib
import os
import socket
import subprocess
import threading
import time

from ..server import Response, json_response

DROP_AFTER_S = 3.0
SLOW_START_S = 1.5
HANG_LIMIT_S = 120.0
# A live session ends by itself after this long, so a forgotten client never pins a thread.
LIVE_SESSION_LIMIT_S = 1800.0
# The server sends this far ahead of the wall clock, so a player starts without waiting.
LIVE_LEAD_S = 0.3
LIVE_PERIOD_S = 8

SIZES = {"hd": "1280x720", "smooth": "640x360"}
TONE = "sine=frequency=440:sample_rate=16000:duration=%d"
PATTERN = "testsrc2=size=%s:rate=25:duration=%d"
SOLID = "color=c=0x2080C0:size=320x240:rate=25:duration=%d"
SOLID2 = "color=c=0xE0A020:size=320x240:rate=25:duration=%d"
# A pattern camera's number, a sixth of the picture high, at the bottom left (clear of the
# pattern's own time stamp at the top left).
MARK = ("drawtext=font=Sans:text='%02d':fontsize=h/6:fontcolor=white:box=1:boxcolor=black@0.7:"
        "boxborderw=8:x=16:y=h-th-24")
PATTERN_CAMERAS = 30
# Clips are made this many at a time (each encoder runs two threads).
GENERATE_JOBS = 4
# Recordings that tell themselves apart on screen: solid-<name>.mp4, 6 s like record.mp4.
SOLID_COLOURS = {"red": "0xC02828", "green": "0x28A048", "blue": "0x2848C0", "yellow": "0xC8C028",
                 "magenta": "0xB028B0", "cyan": "0x28B0B0", "orange": "0xE08020", "grey": "0x808080",
                 "white": "0xE0E0E0"}
SOLID_CLIP_S = 6

_X264 = ["-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "25",
         "-keyint_min", "25", "-sc_threshold", "0", "-bf", "0", "-threads", "2"]
_AAC = ["-c:a", "aac", "-b:a", "32k", "-ac", "1"]
_FLV = ["-flvflags", "no_duration_filesize", "-f", "flv"]
_MP4 = ["-movflags", "+faststart", "-f", "mp4"]


def _inputs(video, seconds):
    # -t on the output too: the encoder would otherwise pad the video to the end of the
    # sound's priming, and a loop must be exactly its nominal length.
    return ["-f", "lavfi", "-i", video, "-f", "lavfi", "-i", TONE % seconds, "-t", str(seconds)]


# file name -> ffmpeg arguments between the inputs and the output
CLIPS = {
    "live-hd.flv": _inputs(PATTERN % (SIZES["hd"], LIVE_PERIOD_S), LIVE_PERIOD_S)
    + _X264 + ["-b:v", "1200k"] + _AAC + _FLV,
    "live-smooth.flv": _inputs(PATTERN % (SIZES["smooth"], LIVE_PERIOD_S), LIVE_PERIOD_S)
    + _X264 + ["-b:v", "500k"] + _AAC + _FLV,
    "live-solid.flv": _inputs(SOLID % LIVE_PERIOD_S, LIVE_PERIOD_S) + _X264 + _AAC + _FLV,
    "live-solid2.flv": _inputs(SOLID2 % LIVE_PERIOD_S, LIVE_PERIOD_S) + _X264 + _AAC + _FLV,
    "live-codec.flv": _inputs(PATTERN % ("320x240", 2), 2)
    + ["-c:v", "flv1", "-g", "25"] + _AAC + _FLV,
    "record.mp4": _inputs(PATTERN % (SIZES["smooth"], 6), 6) + _X264 + ["-b:v", "500k"] + _AAC + _MP4,
    "record-solid.mp4": _inputs(SOLID % 4, 4) + _X264 + _AAC + _MP4,
    "sd-day.mp4": _inputs(PATTERN % (SIZES["smooth"], 12), 12) + _X264 + ["-b:v", "500k"] + _AAC + _MP4,
}
CLIPS.update({"solid-%s.mp4" % name: _inputs("color=c=%s:size=320x240:rate=25:duration=%d" % (colour, SOLID_CLIP_S),
                                             SOLID_CLIP_S) + _X264 + _AAC + _MP4
              for name, colour in SOLID_COLOURS.items()})


def marked_clip(stream, number):
    """The live clip of pattern camera `number` for stream "hd" or "smooth"."""
    return "live-%s-%02d.flv" % (stream, number)


for _n in range(1, PATTERN_CAMERAS + 1):
    for _stream, _rate in (("hd", "1200k"), ("smooth", "500k")):
        CLIPS[marked_clip(_stream, _n)] = (_inputs(PATTERN % (SIZES[_stream], LIVE_PERIOD_S), LIVE_PERIOD_S)
                                           + ["-vf", MARK % _n] + _X264 + ["-b:v", _rate] + _AAC + _FLV)

# Cloud recordings of a pattern camera: (name suffix, clip, begin as seconds into the day, length)
RECORDINGS = [("0800", "record.mp4", 8 * 3600, 6), ("080010", "record.mp4", 8 * 3600 + 10, 6),
              ("080030", "record.mp4", 8 * 3600 + 30, 6)]
SOLID_RECORDINGS = [("0900", "record-solid.mp4", 9 * 3600, 4)]
# The SD card of every camera holds one span of the day, played from sd-day.mp4.
SD_SPAN = (10 * 3600, 12)

FAULTS = {"drop01": "drop", "droponce01": "droponce", "stall01": "stall", "hang01": "hang", "slow01": "slow",
          "denied401": "401", "denied403": "403", "codec01": "codec", "solid01": "solid", "solid02": "solid2",
          "insecure01": "insecure"}


def _media_dir(cloud):
    return os.path.join(os.path.dirname(cloud.pki_dir), "cloud-media")


def _make_clip(directory, name):
    path = os.path.join(directory, name)
    if os.path.exists(path):
        return
    tmp = path + ".part"
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"]
                   + CLIPS[name] + [tmp], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, timeout=120)
    os.replace(tmp, path)


def _generate(directory):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        with concurrent.futures.ThreadPoolExecutor(GENERATE_JOBS) as pool:
            for done in [pool.submit(_make_clip, directory, name) for name in CLIPS]:
                done.result()


class _FlvClip:
    """A clip split into its head (file header, metadata, codec set-up) and its media tags."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.head = bytearray(data[:13])
        self.tags = []
        video_ts = []
        pos = 13
        while pos + 11 <= len(data):
            kind = data[pos]
            size = int.from_bytes(data[pos + 1:pos + 4], "big")
            ts = int.from_bytes(data[pos + 4:pos + 7], "big") | (data[pos + 7] << 24)
            body = data[pos + 11:pos + 11 + size]
            pos += 11 + size + 4
            if kind == 18 or (kind in (8, 9) and _is_setup(kind, body)):
                self.head += _tag(kind, 0, body)
                continue
            if kind == 9:
                video_ts.append(ts)
            self.tags.append((kind, ts, body))
        # The muxer moves everything on by the sound's priming; the loop starts with the
        # first picture at 0 and lasts exactly as long as its pictures.
        step = video_ts[1] - video_ts[0] if len(video_ts) > 1 else 40
        first = video_ts[0] if video_ts else 0
        self.period_ms = video_ts[-1] - first + step if video_ts else LIVE_PERIOD_S * 1000
        self.tags = [(kind, ts - first, body) for kind, ts, body in self.tags
                     if 0 <= ts - first < self.period_ms]


def _is_setup(kind, body):
    if len(body) < 2:
        return False
    if kind == 9:
        return (body[0] & 0x0F) == 7 and body[1] == 0   # AVC sequence header
    return (body[0] >> 4) == 10 and body[1] == 0        # AAC sequence header


def _tag(kind, ts, body):
    size = len(body)
    return (bytes([kind]) + size.to_bytes(3, "big") + (ts & 0xFFFFFF).to_bytes(3, "big")
            + bytes([(ts >> 24) & 0xFF]) + b"\0\0\0" + body + (11 + size).to_bytes(4, "big"))


class Media:
    def __init__(self, cloud):
        self.cloud = cloud
        self.dir = _media_dir(cloud)
        self._lock = threading.Lock()
        self._ready = False
        self._flv = {}
        self.live_sessions = {}
        self.live_open = {}
        # device -> the cut signals of its open live sessions (POST /control/media/cut)
        self.live_cuts = {}
        self.record_open = {}
        self.talk_bytes = {}
        self.talk_sessions = {}
        # Scenario lists read once per scenario: generated days are long.
        self._catalogue = {}
        self.cut_served = set()
        self.plain_requests = {}

    # ---- media and catalogue ------------------------------------------------

    def prepare(self):
        with self._lock:
            if not self._ready:
                _generate(self.dir)
                self._ready = True

    def path(self, name):
        self.prepare()
        return os.path.join(self.dir, name)

    def flv(self, name):
        path = self.path(name)
        with self._lock:
            if name not in self._flv:
                self._flv[name] = _FlvClip(path)
            return self._flv[name]

    @staticmethod
    def camera_number(device):
        """The number of a pattern camera cam01..cam30; None for any other device."""
        if len(device) == 5 and device.startswith("cam") and device[3:].isdigit() \
                and 1 <= int(device[3:]) <= PATTERN_CAMERAS:
            return int(device[3:])
        return None

    def live_clip(self, device, stream):
        """The clip a device's live stream plays; None for a device without one."""
        profile = self.profile(device)
        if profile in ("solid", "solid2", "codec"):
            return {"solid": "live-solid.flv", "solid2": "live-solid2.flv", "codec": "live-codec.flv"}[profile]
        if profile not in ("pattern", "drop", "droponce", "stall", "slow"):
            return None
        kind = "smooth" if stream == "1" else "hd"
        with self.cloud.lock:
            sizes = self.cloud.scenario.get("live_sizes")
        picked = sizes.get("1" if stream == "1" else "0") if isinstance(sizes, dict) else None
        if isinstance(picked, str) and picked in SIZES:
            kind = picked
        number = self.camera_number(device)
        return marked_clip(kind, number) if number else "live-%s.flv" % kind

    def profile(self, device):
        """"pattern", a fault or "solid"/"solid2"; None for an unknown device."""
        if device in FAULTS:
            return FAULTS[device]
        if self.camera_number(device):
            return "pattern"
        with self.cloud.lock:
            scenario = self.cloud.scenario
            extra = (scenario.get("media") or {}).get("devices") or {}
            if device in extra:
                return extra[device]
            if device in extra_lists(scenario, "recordings") or device in extra_lists(scenario, "sd_spans"):
                return "pattern"
            listed = scenario.get("devices") or {}
            for entries in listed.values() if isinstance(listed, dict) else [listed]:
                for entry in entries if isinstance(entries, list) else []:
                    if isinstance(entry, dict) and entry.get("iotId") == device:
                        return "pattern"
        return None

    def day(self):
        with self.cloud.lock:
            text = (self.cloud.scenario.get("media") or {}).get("day")
        if text:
            return datetime.date.fromisoformat(text)
        return datetime.datetime.now(datetime.timezone.utc).date()

    def _listed(self, kind, device, make):
        """The scenario's own list of a kind for the device, read once; None when it has none."""
        with self.cloud.lock:
            spec = extra_lists(self.cloud.scenario, kind).get(device)
        if spec is None:
            return None
        day = self.day()
        with self._lock:
            cached = self._catalogue.get((kind, device))
            if cached is None:
                cached = make(device, spec, day)
                self._catalogue[(kind, device)] = cached
            return cached

    def recordings(self, device):
        """The device's cloud recordings, oldest first, as the record query of the cloud lists
        them: the scenario's list, else those of the media day."""
        listed = self._listed("recordings", device, _listed_recordings)
        if listed is not None:
            return listed
        profile = self.profile(device)
        if profile is None or profile in ("hang", "stall", "401", "403", "codec", "solid2"):
            return []
        table = SOLID_RECORDINGS if profile == "solid" else RECORDINGS
        midnight = datetime.datetime.combine(self.day(), datetime.time(), datetime.timezone.utc)
        out = []
        for suffix, clip, begin, length in table:
            start = midnight + datetime.timedelta(seconds=begin)
            out.append({"fileName": "%s-%s.mp4" % (device, suffix), "clip": clip,
                        "recordType": 1, "streamType": 0,
                        "beginTimeUTC": start.strftime("%Y-%m-%dT%H:%M:%SZ"),
                        "endTimeUTC": (start + datetime.timedelta(seconds=length))
                        .strftime("%Y-%m-%dT%H:%M:%SZ")})
        return out

    def sd_spans(self, device):
        listed = self._listed("sd_spans", device, _listed_spans)
        if listed is not None:
            return listed
        if self.profile(device) not in ("pattern", "solid"):
            return []
        midnight = datetime.datetime.combine(self.day(), datetime.time(), datetime.timezone.utc)
        begin = int(midnight.timestamp()) + SD_SPAN[0]
        return [{"BeginTime": begin, "EndTime": begin + SD_SPAN[1], "Type": 99}]

    def count(self, table, device, n=1):
        with self._lock:
            table[device] = table.get(device, 0) + n

    # ---- routes -------------------------------------------------------------

    def live(self, req):
        device = req.query.get("device", "")
        profile = self.profile(device)
        if profile is None:
            return json_response({"error": "unknown device"}, 404)
        if profile in ("401", "403"):
            return json_response({"error": "not allowed"}, int(profile))
        if profile == "insecure":
            return self._to_plain(device)
        if profile == "hang":
            self._wait(req, HANG_LIMIT_S)
            req.handler.close_connection = True
            return None
        if profile == "slow" and not self._wait(req, SLOW_START_S):
            return None
        clip = self.live_clip(device, req.query.get("stream"))
        with self._lock:
            first = self.live_sessions.get(device, 0) == 0
        self.count(self.live_sessions, device)
        self.count(self.live_open, device)
        cut = profile in ("drop", "stall") or (profile == "droponce" and first)
        cut_now = threading.Event()
        with self._lock:
            self.live_cuts.setdefault(device, set()).add(cut_now)
        try:
            self._stream(req, self.flv(clip), DROP_AFTER_S if cut else None, profile == "stall", cut_now)
        finally:
            with self._lock:
                self.live_cuts[device].discard(cut_now)
            self.count(self.live_open, device, -1)
        return None

    def cut_live(self, device):
        """Cuts every live session of the device open now; later sessions play on. The
        number of sessions cut."""
        with self._lock:
            sessions = list(self.live_cuts.get(device, ()))
        for session in sessions:
            session.set()
        return len(sessions)

    def cloud_record(self, req):
        device, name = req.query.get("device", ""), req.query.get("file", "")
        if self.profile(device) == "insecure":
            return self._to_plain(device)
        for rec in self.recordings(device):
            if rec["fileName"] == name:
                if rec.get("status"):
                    return json_response({"error": "recording refused"}, int(rec["status"]))
                if rec.get("delay_ms") and not self._wait(req, rec["delay_ms"] / 1000.0):
                    return None
                if rec.get("cut"):
                    return self._cut_file(req, (device, name), self.path(rec["clip"]))
                return self._recorded(req, device, self.path(rec["clip"]))
        return json_response({"error": "unknown recording"}, 404)

    def sd_record(self, req):
        device = req.query.get("device", "")
        spans = self.sd_spans(device)
        if not spans:
            return json_response({"error": "unknown device"}, 404)
        try:
            begin, end = int(req.query.get("begin", "")), int(req.query.get("end", ""))
        except ValueError:
            return json_response({"error": "begin and end must be numbers"}, 400)
        if end <= begin:
            return json_response({"error": "empty span"}, 400)
        return self._recorded(req, device, self.sd_stream(spans, begin, end))

    def sd_stream(self, spans, begin, end):
        """The file an SD request is served: like a card, the device streams its recordings
        of the window one after the next, so the clips of the spans the window overlaps
        (from the one its begin lies in) are joined, without their gaps; sd-day.mp4 when
        none of them has a clip."""
        overlapped = [s for s in spans if s["EndTime"] > begin and s["BeginTime"] < end]
        if not any(s.get("clip") for s in overlapped):
            return self.path("sd-day.mp4")
        clips = [s.get("clip") or "sd-day.mp4" for s in overlapped]
        if len(clips) == 1:
            return self.path(clips[0])
        return self._joined([self.path(clip) for clip in clips])

    def _joined(self, paths):
        """One file of the clips in turn (stream copy), kept beside them per clip list."""
        made = ["%s %d" % (p, os.stat(p).st_mtime_ns) for p in paths]
        key = hashlib.sha1("\n".join(made).encode()).hexdigest()[:16]
        path = os.path.join(self.dir, "sd-joined-%s.mp4" % key)
        if os.path.exists(path):
            return path
        listing = "%s.%d.%d.txt" % (path, os.getpid(), threading.get_ident())
        tmp = "%s.%d.%d.part" % (path, os.getpid(), threading.get_ident())
        with open(listing, "w") as f:
            f.writelines("file '%s'\n" % p for p in paths)
        try:
            subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "concat",
                            "-safe", "0", "-i", listing, "-c", "copy"] + _MP4 + [tmp],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
            os.replace(tmp, path)
        finally:
            for leftover in (listing, tmp):
                if os.path.exists(leftover):
                    os.remove(leftover)
        return path

    def talk(self, req):
        """Answers at once with 200 (the far end listens), reads the chunked upload until its
        end, then closes the answer with the byte count."""
        device = req.query.get("device", "")
        if self.profile(device) is None:
            return self._refuse(req, 404, "unknown device")
        if req.method != "POST" or "chunked" not in (req.header("Transfer-Encoding") or ""):
            return self._refuse(req, 400, "talk needs a chunked POST")
        self.count(self.talk_sessions, device)
        handler = req.handler
        handler.close_connection = True
        try:
            handler.send_response(200)
            handler.send_header("Content-Type", "application/json")
            handler.send_header("Transfer-Encoding", "chunked")
            handler.end_headers()
            handler.wfile.flush()
            received = 0
            while True:
                line = handler.rfile.readline(64)
                if not line:
                    return None
                size = int(line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while handler.rfile.readline(1024) not in (b"\r\n", b"\n", b""):
                        pass
                    break
                data = handler.rfile.read(size + 2)
                n = max(0, len(data) - 2)
                received += n
                self.count(self.talk_bytes, device, n)
            body = ('{"received":%d}' % received).encode()
            handler.wfile.write(b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body))
            handler.wfile.flush()
        except (OSError, ValueError):
            pass
        return None

    def _to_plain(self, device):
        target = "%s/media/plain?device=%s" % (self.cloud.listeners["control"].origin, device)
        return Response(302, b"", "text/plain", [("Location", target)])

    def plain(self, req):
        self.count(self.plain_requests, req.query.get("device", ""))
        return json_response({"error": "plain http"}, 404)

    # ---- helpers ------------------------------------------------------------

    @staticmethod
    def _refuse(req, status, text):
        """Answers before the upload ended, then reads what the client still sends until it
        gives up: closing with unread data would reset the connection before the client has
        read the answer."""
        handler = req.handler
        handler.close_connection = True
        try:
            handler.send(json_response({"error": text}, status))
            handler.connection.settimeout(2.0)
            while handler.rfile.read1(65536):
                pass
        except (OSError, ValueError):
            pass
        return None

    def _wait(self, req, seconds):
        """Waits; False when the client left or the cloud stops."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.cloud.stopping.is_set() or req.client_gone():
                return False
            time.sleep(0.02)
        return True

    def _stream(self, req, clip, drop_after, stall=False, cut_now=None):
        handler = req.handler
        handler.close_connection = True
        out = handler.wfile
        try:
            handler.send_response(200)
            handler.send_header("Content-Type", "video/x-flv")
            handler.send_header("Transfer-Encoding", "chunked")
            handler.send_header("Cache-Control", "no-cache")
            handler.end_headers()
            start = time.monotonic()
            pending = bytearray(clip.head)
            loop = 0
            while time.monotonic() - start < LIVE_SESSION_LIMIT_S:
                base = loop * clip.period_ms
                for kind, ts, body in clip.tags:
                    due = start + (base + ts) / 1000.0 - LIVE_LEAD_S
                    wait = due - time.monotonic()
                    if wait > 0:
                        if pending:
                            out.write(b"%x\r\n" % len(pending) + pending + b"\r\n")
                            out.flush()
                            pending = bytearray()
                        if drop_after is not None and time.monotonic() - start + wait > drop_after:
                            time.sleep(max(0.0, start + drop_after - time.monotonic()))
                            if stall:
                                self._wait(req, HANG_LIMIT_S)
                            self._cut(handler)
                            return
                        if self.cloud.stopping.wait(wait):
                            return
                        if cut_now is not None and cut_now.is_set():
                            self._cut(handler)
                            return
                    pending += _tag(kind, base + ts, body)
                loop += 1
            out.write(b"0\r\n\r\n")
            out.flush()
        except (OSError, ValueError):
            pass

    @staticmethod
    def _cut(handler):
        try:
            handler.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _cut_file(self, req, key, path):
        """Announces the whole file, sends half of it and cuts the connection; refuses the
        recording from then on."""
        with self._lock:
            if key in self.cut_served:
                return json_response({"error": "recording no longer available"}, 403)
            self.cut_served.add(key)
        with open(path, "rb") as f:
            data = f.read()
        handler = req.handler
        handler.close_connection = True
        try:
            handler.send_response(200)
            handler.send_header("Content-Type", "video/mp4")
            handler.send_header("Content-Length", str(len(data)))
            handler.end_headers()
            handler.wfile.write(data[:len(data) // 2])
            handler.wfile.flush()
        except (OSError, ValueError):
            pass
        self._cut(handler)
        return None

    def _recorded(self, req, device, path):
        """A recorded file, counted in "record_open" until the client closes a connection it
        asked to close (bounded by HANG_LIMIT_S)."""
        self.count(self.record_open, device)
        try:
            response = self._file(req, path)
            if (req.header("Connection") or "").lower() != "close":
                self.count(self.record_open, device, -1)
                return response
            req.handler.send(response)
            self._wait_until_gone(req, HANG_LIMIT_S)
        except (OSError, ValueError):
            pass
        self.count(self.record_open, device, -1)
        req.handler.close_connection = True
        return None

    def _wait_until_gone(self, req, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not self.cloud.stopping.is_set() and not req.client_gone():
            time.sleep(0.05)

    def _file(self, req, path):
        with open(path, "rb") as f:
            data = f.read()
        headers = [("Accept-Ranges", "bytes")]
        spec = req.header("Range") or ""
        if spec.startswith("bytes="):
            first, _, last = spec[6:].split(",")[0].partition("-")
            try:
                begin = int(first) if first else max(0, len(data) - int(last))
                end = int(last) if first and last else len(data) - 1
            except ValueError:
                begin, end = 0, len(data) - 1
            if begin >= len(data):
                return Response(416, b"", "video/mp4",
                                headers + [("Content-Range", "bytes */%d" % len(data))])
            end = min(end, len(data) - 1)
            headers.append(("Content-Range", "bytes %d-%d/%d" % (begin, end, len(data))))
            return Response(206, data[begin:end + 1], "video/mp4", headers)
        return Response(200, data, "video/mp4", headers)

    # ---- control ------------------------------------------------------------

    def info(self):
        devices = ["cam%02d" % i for i in range(1, PATTERN_CAMERAS + 1)] + sorted(FAULTS)
        return {"dir": self.dir, "files": sorted(CLIPS), "live_period_ms": LIVE_PERIOD_S * 1000,
                "live_clips": {d: {"0": self.live_clip(d, "0"), "1": self.live_clip(d, "1")}
                               for d in devices if self.live_clip(d, "0")},
                "drop_after_ms": int(DROP_AFTER_S * 1000),
                "slow_start_ms": int(SLOW_START_S * 1000),
                "recordings": {d: self.recordings(d) for d in devices if self.recordings(d)},
                "sd_spans": {d: self.sd_spans(d) for d in devices if self.sd_spans(d)}}

    def stats(self):
        with self._lock:
            return {"live_sessions": dict(self.live_sessions),
                    "live_open": {d: n for d, n in self.live_open.items() if n > 0},
                    "record_open": {d: n for d, n in self.record_open.items() if n > 0},
                    "talk_bytes": dict(self.talk_bytes), "talk_sessions": dict(self.talk_sessions),
                    "plain_requests": dict(self.plain_requests)}

    def reset(self):
        with self._lock:
            self.live_sessions, self.talk_bytes, self.talk_sessions = {}, {}, {}
            self._catalogue, self.cut_served = {}, set()
            self.plain_requests = {}

    def scenario_changed(self):
        with self._lock:
            self._catalogue = {}


def extra_lists(scenario, kind):
    """The scenario's "media" lists of a kind ("recordings", "sd_spans") by device."""
    lists = (scenario.get("media") or {}).get(kind)
    return lists if isinstance(lists, dict) else {}


def _utc_text(seconds):
    moment = datetime.datetime.fromtimestamp(seconds, tz=datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def _generated(spec, day):
    if "begin" in spec:
        begin = int(spec["begin"])
    else:
        midnight = datetime.datetime.combine(day, datetime.time(), datetime.timezone.utc)
        begin = int(midnight.timestamp()) + int(spec.get("begin_in_day", 0))
    count = int(spec.get("count", 0))
    length = int(spec.get("length_s", 60))
    return begin, count, length, int(spec.get("step_s", length))


def _clip_of(gen, i, default):
    clips = gen.get("clips")
    return clips[i % len(clips)] if clips else gen.get("clip", default)


def _listed_recordings(device, spec, day):
    if isinstance(spec, dict):
        gen = spec.get("generate", {})
        begin, count, length, step = _generated(gen, day)
        prefix = gen.get("prefix", device + "-")
        extra = {k: gen[k] for k in ("status", "delay_ms") if k in gen}
        return [dict({"fileName": "%s%d.mp4" % (prefix, begin + i * step), "clip": _clip_of(gen, i, "record.mp4"),
                      "recordType": 1, "streamType": 0, "beginTimeUTC": _utc_text(begin + i * step),
                      "endTimeUTC": _utc_text(begin + i * step + length)}, **extra) for i in range(count)]
    out = []
    for rec in spec:
        if "generate" in rec:
            out += _listed_recordings(device, rec, day)
            continue
        entry = {"recordType": 1, "streamType": 0, "clip": "record.mp4"}
        entry.update(rec)
        out.append(entry)
    if any("generate" in rec for rec in spec):
        out.sort(key=lambda rec: datetime.datetime.fromisoformat(rec["beginTimeUTC"].replace("Z", "+00:00")))
    return out


def _listed_spans(device, spec, day):
    if isinstance(spec, dict):
        gen = spec.get("generate", {})
        begin, count, length, step = _generated(gen, day)
        return [dict({"BeginTime": begin + i * step, "EndTime": begin + i * step + length, "Type": 99},
                     **({"clip": _clip_of(gen, i, None)} if gen.get("clips") else {}))
                for i in range(count)]
    out = []
    for span in spec:
        out += _listed_spans(device, span, day) if "generate" in span else [dict({"Type": 99}, **span)]
    if any("generate" in span for span in spec):
        out.sort(key=lambda span: span["BeginTime"])
    return out


def _templates(cloud):
    origin = cloud.listeners["media"].origin
    return {"media": {
        "live": origin + "/media/live?device={device}&stream={stream}",
        "cloud_record": origin + "/media/cloud?device={device}&file={file}",
        "sd_record": origin + "/media/sd?device={device}&begin={begin}&end={end}",
        "talk": origin + "/media/talk?device={device}",
    }}


def register(cloud):
    media = Media(cloud)
    cloud.media = media
    for listener in ("media", "untrusted", "wrong_host"):
        cloud.route(listener, "/media/live", media.live)
        cloud.route(listener, "/media/cloud", media.cloud_record)
        cloud.route(listener, "/media/sd", media.sd_record)
        cloud.route(listener, "/media/talk", media.talk)

    def prepare(req):
        media.prepare()
        return json_response(media.info())

    cloud.control("/media/plain", media.plain)
    cloud.control("/control/media/prepare", prepare)
    cloud.control("/control/media/info", lambda req: json_response(media.info()))
    cloud.control("/control/media/stats", lambda req: json_response(media.stats()))
    cloud.control("/control/media/cut",
                  lambda req: json_response({"cut": media.cut_live((req.json() or {}).get("device", ""))}))
    cloud.on_reset.append(lambda c: media.reset())
    cloud.on_scenario.append(lambda c: media.scenario_changed())
    cloud.deployment_sections.append(_templates)
