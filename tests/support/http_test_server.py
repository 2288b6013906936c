#!/usr/bin/env python3
"""A loopback HTTP server for tests.

Usage: http_test_server.py LOG [--tls CERT KEY] [--answer PATH STATUS BODY]...
                           [--answer-size PATH STATUS SIZE]...

Prints "PORT <n>" once it listens on 127.0.0.1, and appends to LOG one line "REQUEST <json>" per
request received (method, path, query, lower-case headers, body as hex), so a test can check
what a client sent even when the client never shows the answer.

Every path answers according to its query:
  status=<code>        answer status (default 200)
  type=<content type>  Content-Type of the answer (default application/json)
  body=<text>          answer body (default: the request record as JSON)
  size=<n>             answer body: a JSON string of n bytes, streamed
  chunked=1            send the body chunked, without Content-Length
  delay_ms=<n>         wait before answering
With --tls it speaks HTTPS with that certificate.

A path given with --answer always answers that status and body (JSON), whatever the query;
one given with --answer-size answers that status and a JSON string of SIZE bytes.

Paths with a fixed meaning:
  /hang                never answer (the connection stays open)
  /redirect?to=<path>  302 to that path on this server
"""
import argparse
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

LOG_LOCK = threading.Lock()
FIXED_ANSWERS = {}
LOG_PATH = None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        split = urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = {
            "method": self.command,
            "path": split.path,
            "query": split.query,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body_hex": body.hex(),
        }
        with LOG_LOCK, open(LOG_PATH, "a", encoding="utf-8") as log:
            log.write("REQUEST " + json.dumps(record) + "\n")

        args = {k: v[0] for k, v in parse_qs(split.query, keep_blank_values=True).items()}
        if split.path in FIXED_ANSWERS:
            args = dict(FIXED_ANSWERS[split.path])
        if split.path == "/hang":
            while True:
                time.sleep(3600)
        time.sleep(int(args.get("delay_ms", "0")) / 1000.0)

        if split.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", args.get("to", "/"))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return

        status = int(args.get("status", "200"))
        self.send_response(status)
        self.send_header("Content-Type", args.get("type", "application/json"))
        chunked = args.get("chunked") == "1"
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        if "size" in args:
            size = int(args["size"])
            pieces = [b'"'] + [b"x" * min(65536, size - 2 - at) for at in range(0, size - 2, 65536)] + [b'"']
        else:
            pieces = [args["body"].encode() if "body" in args else json.dumps(record).encode()]
        if not chunked:
            self.send_header("Content-Length", str(sum(len(piece) for piece in pieces)))
        self.end_headers()
        try:
            for piece in pieces:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece) if chunked else piece)
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any
    do_DELETE = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--answer", nargs=3, action="append", default=[], metavar=("PATH", "STATUS", "BODY"))
    parser.add_argument("--answer-size", nargs=3, action="append", default=[], metavar=("PATH", "STATUS", "SIZE"))
    options = parser.parse_args()
    global LOG_PATH
    LOG_PATH = options.log
    for path, status, body in options.answer:
        FIXED_ANSWERS[path] = {"status": status, "body": body}
    for path, status, size in options.answer_size:
        FIXED_ANSWERS[path] = {"status": status, "size": size}
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if options.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options.tls[0], options.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
