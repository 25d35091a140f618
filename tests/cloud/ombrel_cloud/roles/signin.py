"""Pictures for the client's network image cache and picture label, on a listener of their
own ("pictures", trusted certificate):

  GET /picture/<name>.png?w=W&h=H   a valid PNG of W x H pixels (default 8 x 8), one colour
                                    from the name; all answers carry cache headers
  GET /text/<name>                  a text body with HTTP 200 (not a picture)
  GET /huge/<name>.png              a PNG whose header claims 30000 x 30000 pixels (small body)
  GET /big/<name>.png               a valid 8 x 8 PNG followed by 17 MiB of padding
  GET /wide/<name>.png?w=W&h=H      a valid black-and-white PNG of W x H pixels (up to 20000 a
                                    side), small however large: rows of zeros compress well

Slow or silent answers come from the core scripts ("listener": "pictures", "action": "hang").

It also answers the reachability probe ("probe" listener, /probe) with "Connection: close",
as a public web site may: every probe opens a new connection, so a probe listener taken
down is noticed by the next probe rather than hidden by a kept-alive connection.
"""

import hashlib
import struct
import zlib

from ..server import Response, json_response

PADDING_BYTES = 17 * 1024 * 1024


def _chunk(kind, payload):
    return (struct.pack(">I", len(payload)) + kind + payload
            + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))


def png(seed, width=8, height=8):
    """A valid PNG of one colour taken from the seed."""
    colour = hashlib.md5(seed.encode("utf-8")).digest()[:3]
    row = b"\0" + colour * width
    data = zlib.compress(row * height)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _chunk(b"IDAT", data) + _chunk(b"IEND", b""))


def _huge_png():
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", 30000, 30000, 8, 2, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(b"\0" * 64)) + _chunk(b"IEND", b""))


_wide_cache = {}


def _wide_png(width, height):
    """A complete 1-bit PNG; made once per size, it takes a moment for the large ones."""
    key = (width, height)
    if key not in _wide_cache:
        row = b"\0" * (1 + (width + 7) // 8)
        packer = zlib.compressobj(9)
        data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
        _wide_cache[key] = (b"\x89PNG\r\n\x1a\n"
                            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0))
                            + _chunk(b"IDAT", data) + _chunk(b"IEND", b""))
    return _wide_cache[key]


def _size(req, name, default=8):
    try:
        return max(1, min(4000, int(req.query.get(name, default))))
    except ValueError:
        return default


# What a picture server sends, so a client's disk cache keeps the answer.
CACHEABLE = [("Cache-Control", "max-age=3600"), ("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT")]


def _picture(req):
    name = req.path[len("/picture/"):]
    return Response(200, png(name, _size(req, "w"), _size(req, "h")), "image/png", list(CACHEABLE))


def _text(req):
    return Response(200, b"this is not a picture", "text/plain", list(CACHEABLE))


def _huge(req):
    return Response(200, _huge_png(), "image/png", list(CACHEABLE))


def _big(req):
    return Response(200, png(req.path) + b"\0" * PADDING_BYTES, "image/png")


def _wide(req):
    def side(name):
        try:
            return max(1, min(20000, int(req.query.get(name, 8))))
        except ValueError:
            return 8
    return Response(200, _wide_png(side("w"), side("h")), "image/png")


def _probe(req):
    return json_response({"ok": True}, headers=[("Connection", "close")])


def register(cloud):
    cloud.route("probe", "/probe", _probe)
    cloud.add_listener("pictures")
    cloud.route("pictures", "/picture/", _picture, prefix=True)
    cloud.route("pictures", "/text/", _text, prefix=True)
    cloud.route("pictures", "/huge/", _huge, prefix=True)
    cloud.route("pictures", "/big/", _big, prefix=True)
    cloud.route("pictures", "/wide/", _wide, prefix=True)
