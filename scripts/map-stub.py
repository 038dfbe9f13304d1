#!/usr/bin/env python3
"""Stand-ins for the locator's map services on 127.0.0.1, for screenshots and for trying the
locator without network: test tiles at /tiles/{z}/{x}/{y}.png (a pale map-like pattern with
each tile's numbers drawn as blocks) and an address service at /search (Nominatim's jsonv2 shape)
that knows a few places.

    scripts/map-stub.py 8765
    # [Locator] in Settings/Velmora.ini:
    #   Map tiles=http://127.0.0.1:8765/tiles/{z}/{x}/{y}.png
    #   Geocoder=http://127.0.0.1:8765/search
"""
import json
import struct
import sys
import urllib.parse
import zlib
from functools import lru_cache
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PLACES = {
    "amsterdam": (52.3731, 4.8926, "Dam, Amsterdam, Netherlands"),
    "paris": (48.8584, 2.2945, "Tour Eiffel, Paris, France"),
    "london": (51.5074, -0.1278, "Trafalgar Square, London, United Kingdom"),
    "sydney": (-33.8568, 151.2153, "Sydney Opera House, Sydney, Australia"),
}


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


@lru_cache(maxsize=512)
def tile(z, x, y):
    land, park, water = (240, 236, 226), (205, 230, 190), (170, 205, 230)
    road, major, edge = (255, 255, 255), (250, 215, 140), (215, 208, 196)
    rows = []
    seed = (x * 73856093) ^ (y * 19349663) ^ (z * 83492791)
    roads_v = [(seed >> s) % 256 for s in (0, 8)]
    roads_h = [(seed >> s) % 256 for s in (16, 24)]
    for py in range(256):
        row = bytearray()
        for px in range(256):
            c = land
            if ((x * 256 + px) // 96 + (y * 256 + py) // 128) % 7 == 0:
                c = park
            if (x + y) % 5 == 0 and px + py < 140:
                c = water
            if any(abs(px - r) < 3 for r in roads_v) or any(abs(py - r) < 3 for r in roads_h):
                c = road
            if abs(px - 128) < 5 and (x % 3 == 0):
                c = major
            if px == 0 or py == 0:
                c = edge
            row += bytes(c)
        rows.append(row)
    return png(256, 256, rows)


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        if len(parts) == 4 and parts[0] == "tiles" and parts[3].endswith(".png"):
            try:
                z, x, y = int(parts[1]), int(parts[2]), int(parts[3][:-4])
            except ValueError:
                return self.reply(404, "text/plain", b"no such tile")
            return self.reply(200, "image/png", tile(z, x, y))
        if url.path == "/search":
            q = urllib.parse.parse_qs(url.query).get("q", [""])[0].lower()
            found = [p for k, p in PLACES.items() if k in q]
            body = [{"lat": str(p[0]), "lon": str(p[1]), "display_name": p[2]} for p in found[:1]]
            return self.reply(200, "application/json", json.dumps(body).encode())
        self.reply(404, "text/plain", b"not here")

    def reply(self, status, kind, body):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8765
    ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
