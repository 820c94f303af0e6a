#!/usr/bin/env python3
"""Serves a folder, under a sub-path if asked, as a static host would: each
file's type; gzip for text and WebAssembly when the browser takes it; every
response asked after again (ETag, Last-Modified, 304) and the worker never
kept; the headers of web/hosting.py, the page's own Content-Security-Policy
among them; no cookies. Serves 127.0.0.1 unless --host names another address
(0.0.0.0: every network of the machine), and then prints the addresses other
devices on the network can open.

    serve.py FOLDER [--host ADDRESS] [--port N] [--prefix /sub/path/]

The first line printed is always an address of the site.
"""

import argparse
import email.utils
import functools
import gzip
import http.server
import io
import ipaddress
import json
import os
import socket
import subprocess
import sys
import threading
import urllib.parse

import hosting


def accepts_gzip(header):
    """Whether an Accept-Encoding header takes gzip, its q-values heeded."""
    weights = {}
    for part in header.split(','):
        coding, *params = (piece.strip() for piece in part.split(';'))
        weight = 1.0
        for param in params:
            key, _, value = param.partition('=')
            if key.strip().lower() == 'q':
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        if coding:
            weights[coding.lower()] = weight
    weight = weights.get('gzip', weights.get('x-gzip', weights.get('*', 0.0)))
    return weight > 0


class Handler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.1, every response saying its length, but each connection
    # closed after its response: with connections kept open, WebKitGTK 2.50
    # under its WebDriver stops answering the page's scripts once the page
    # has loaded, though every request has had its whole answer.
    protocol_version = 'HTTP/1.1'
    prefix = '/'
    # The compressed copies, by file, with the version they were made of.
    compressed = {}
    lock = threading.Lock()

    def guess_type(self, path):
        return hosting.TYPES.get(os.path.splitext(path)[1].lower(), 'application/octet-stream')

    def end_headers(self):
        self.close_connection = True
        self.send_header('Connection', 'close')
        for name, value in hosting.headers(self.directory):
            self.send_header(name, value)
        super().end_headers()

    def redirect(self, location):
        self.send_response(301)
        self.send_header('Location', location)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def send_head(self):
        address = urllib.parse.urlsplit(self.path)
        if address.path + '/' == self.prefix:
            self.redirect(self.prefix)
            return None
        if not address.path.startswith(self.prefix):
            self.send_error(404)
            return None
        local = self.translate_path('/' + address.path[len(self.prefix):])
        if os.path.isdir(local):
            if not address.path.endswith('/'):
                self.redirect(address.path + '/')
                return None
            local = os.path.join(local, 'index.html')
        if os.path.basename(local) in hosting.HOST_FILES:
            self.send_error(404)
            return None
        try:
            file = open(local, 'rb')
        except OSError:
            self.send_error(404)
            return None
        with file:
            stat = os.fstat(file.fileno())
            kind = self.guess_type(local)
            compressible = kind.split(';')[0] in hosting.COMPRESSED
            packed = compressible and accepts_gzip(self.headers.get('Accept-Encoding', ''))
            tag = f'{stat.st_mtime_ns:x}-{stat.st_size:x}'
            etag = f'"{tag}-gzip"' if packed else f'"{tag}"'
            validators = [('ETag', etag), ('Last-Modified', self.date_time_string(int(stat.st_mtime))),
                          ('Cache-Control', hosting.cache_control(os.path.basename(local)))]
            if compressible:
                validators.append(('Vary', 'Accept-Encoding'))
            if self.unchanged(tag, int(stat.st_mtime)):
                self.send_response(304)
                for name, value in validators:
                    self.send_header(name, value)
                self.end_headers()
                return None
            body = self.packed(local, stat, file) if packed else file.read()
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        if packed:
            self.send_header('Content-Encoding', 'gzip')
        for name, value in validators:
            self.send_header(name, value)
        self.end_headers()
        return io.BytesIO(body)

    def unchanged(self, tag, mtime):
        """Whether the request's validators match the file: If-None-Match
        first, If-Modified-Since only without it."""
        matches = self.headers.get('If-None-Match')
        if matches is not None:
            tags = {match.strip().removeprefix('W/') for match in matches.split(',')}
            return '*' in tags or bool(tags & {f'"{tag}"', f'"{tag}-gzip"'})
        since = self.headers.get('If-Modified-Since')
        if since is None:
            return False
        try:
            return mtime <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, OverflowError):
            return False

    def packed(self, local, stat, file):
        version = (stat.st_mtime_ns, stat.st_size)
        with self.lock:
            kept = self.compressed.get(local)
        if kept and kept[0] == version:
            return kept[1]
        body = gzip.compress(file.read(), compresslevel=9, mtime=0)
        with self.lock:
            self.compressed[local] = (version, body)
        return body

    def log_message(self, format, *args):
        pass


def network_addresses(host):
    """The machine's addresses that other devices reach it by, with their
    interfaces' names, for a server on every address of HOST's family."""
    try:
        links = json.loads(subprocess.run(['ip', '-j', 'address', 'show', 'up'], capture_output=True,
                                          text=True, check=True).stdout)
    except (OSError, subprocess.CalledProcessError, ValueError):
        links = []
    families = ('inet', 'inet6') if host == '::' else ('inet',)
    return [(info['local'], link.get('ifname', '')) for link in links for info in link.get('addr_info', [])
            if info.get('family') in families and info.get('scope') == 'global']


def is_loopback(host):
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return ipaddress.ip_address(socket.gethostbyname(host)).is_loopback


def url(host, port, prefix):
    if ':' in host:
        host = f'[{host}]'
    return f'http://{host}:{port}{prefix}'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--host', default='127.0.0.1',
                        help='the address to serve on: 127.0.0.1 (this machine only), 0.0.0.0 (every network)')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--prefix', default='/')
    args = parser.parse_args()
    Handler.prefix = args.prefix if args.prefix.endswith('/') else args.prefix + '/'
    handler = functools.partial(Handler, directory=args.folder)
    server_class = http.server.ThreadingHTTPServer
    if ':' in args.host:
        server_class = type('Server6', (server_class,), {'address_family': socket.AF_INET6})
    with server_class((args.host, args.port), handler) as server:
        port = server.server_address[1]
        everywhere = args.host in ('0.0.0.0', '::')
        print(url(('127.0.0.1' if args.host == '0.0.0.0' else '::1') if everywhere else args.host,
                  port, Handler.prefix), flush=True)
        if not is_loopback(args.host):
            if everywhere:
                lines = [f'  {url(address, port, Handler.prefix)}' + (f'  ({name})' if name else '')
                         for address, name in network_addresses(args.host)]
                print("From other devices on the same network (the class's phones on this Wi-Fi):",
                      *(lines or ['  none: this machine has no network address but its own']), sep='\n')
            else:
                print('Other devices on the same network open the address above.')
            print('Over plain http the page works online only: its service worker, which keeps it '
                  'for use offline, needs HTTPS or localhost.', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == '__main__':
    main()
