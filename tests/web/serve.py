#!/usr/bin/env python3
"""A static server for measuring the page as a player's browser meets it: the files compressed
with gzip, as any real web server sends them, to a browser that asks for it.

    python3 serve.py DIR   (prints "Serving HTTP on 127.0.0.1 port N", as http.server does)
"""
import gzip
import http.server
import io
import os
import sys

COMPRESSED = {'.html', '.js', '.css', '.wasm', '.webmanifest', '.svg'}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json'}

    def send_head(self):
        path = self.translate_path(self.path)
        if (os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path)
                or 'gzip' not in self.headers.get('Accept-Encoding', '')):
            return super().send_head()
        mtime = os.path.getmtime(path)
        packed = self.server.packed  # path -> (mtime, the gzipped bytes)
        cached = packed.get(path)
        if not cached or cached[0] != mtime:
            with open(path, 'rb') as f:
                cached = (mtime, gzip.compress(f.read(), 9))
            packed[path] = cached
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(cached[1])))
        self.end_headers()
        return io.BytesIO(cached[1])

    def log_message(self, *args):
        pass


if __name__ == '__main__':
    root = sys.argv[1]
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                             lambda *a, **k: Handler(*a, directory=root, **k))
    server.packed = {}
    print(f'Serving HTTP on 127.0.0.1 port {server.server_address[1]}', flush=True)
    server.serve_forever()
