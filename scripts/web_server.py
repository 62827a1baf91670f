#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1 as static hosts do.

    scripts/web_server.py SITE [--port N]      (default 8080)

A file that has a pre-compressed copy beside it (NAME.br, NAME.gz, written by
scripts/web_site.py) is sent as that copy with its "Content-Encoding" (br, else
gzip) to a browser that accepts it; every answer may be kept by the browser but is
checked again first ("Cache-Control: no-cache" with an ETag), and the
WebAssembly goes out as application/wasm so that it compiles while it
downloads. The tests use the same server (serve()).
"""
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8", ".png": "image/png",
    ".webmanifest": "application/manifest+json", ".json": "application/json",
}


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def answer(self, head):
        site = self.server.site
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if not parts or any(p in (".", "..") or p.startswith(".") for p in parts):
            return self.fail(404)
        local = os.path.join(site, *parts)
        if not os.path.isfile(local):
            return self.fail(404)
        sent, encoding = local, None
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):  # the smaller first
            if name in accepted and os.path.isfile(local + suffix):
                sent, encoding = local + suffix, name
                break
        stat = os.stat(sent)
        etag = '"%x-%x-%s"' % (stat.st_size, int(stat.st_mtime_ns), encoding or "identity")
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(sent, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(local)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if not head:
            self.send_body("/".join(parts), body)

    def send_body(self, path, body):
        """Sends the body (a test's server may cut it short)."""
        self.wfile.write(body)

    def fail(self, code):
        self.send_response(code)
        self.send_header("Content-Length", "0")
        self.end_headers()


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, site, port=0, handler=SiteHandler):
        super().__init__(("127.0.0.1", port), handler)
        self.site = site  # may be switched to another build while it runs

    def handle_error(self, request, client_address):
        # A browser that goes away mid-answer (closed, or a page left) is no fault of the site.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)

    @property
    def base(self):
        return "http://127.0.0.1:%d/" % self.server_address[1]


def serve(site, port=0, handler=SiteHandler):
    """Serves the folder in a thread; returns the server (its .base is the site's URL)."""
    server = SiteServer(site, port, handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop(server):
    server.shutdown()
    server.server_close()


def main(argv):
    port = 8080
    if "--port" in argv:
        i = argv.index("--port")
        port = int(argv[i + 1])
        argv = argv[:i] + argv[i + 2:]
    if len(argv) != 1 or not os.path.isfile(os.path.join(argv[0], "index.html")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    server = SiteServer(argv[0], port)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
