#!/usr/bin/env python3
"""A stand-in for a school's platform playing the page's SCORM package, on
127.0.0.1 at a free port (printed first): the package's files straight from
its zip with the types Moodle gives them, under an address like Moodle's,
beside a player page holding scorm-again as the API; and the same zip under
/site/, served as a plain static host serves a folder.

    platform.py PACKAGE.zip SCORM_AGAIN.js [--port N]

    /mod/scorm/player.html           the player (platform/ beside this file)
    /pluginfile.php/1/mod_scorm/content/1/FILE   a file of the package, as
                                     Moodle serves it: no page for the bare
                                     folder, .mjs as text/plain, .wasm as
                                     application/octet-stream
    /site/FILE                       the package's files as a static host
                                     serves them, index.html for the folder
"""

import argparse
import http.server
import pathlib
import sys
import urllib.parse
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = '/pluginfile.php/1/mod_scorm/content/1/'
SITE = '/site/'

MOODLE_TYPES = {
    '.html': 'text/html', '.js': 'application/x-javascript', '.mjs': 'text/plain',
    '.wasm': 'application/octet-stream', '.css': 'text/css', '.jpg': 'image/jpeg',
    '.png': 'image/png', '.xml': 'application/xml', '.txt': 'text/plain',
}
STATIC_TYPES = {
    '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.wasm': 'application/wasm', '.css': 'text/css', '.jpg': 'image/jpeg',
    '.png': 'image/png', '.xml': 'application/xml', '.txt': 'text/plain',
    '.woff2': 'font/woff2', '.webmanifest': 'application/manifest+json',
}


class Handler(http.server.BaseHTTPRequestHandler):
    package = None
    scorm_again = None

    def send(self, status, body, content_type, headers=()):
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-store')
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def from_package(self, name, types):
        try:
            body = self.package.read(name)
        except KeyError:
            self.send(404, b'not found', 'text/plain')
            return
        suffix = pathlib.PurePosixPath(name).suffix
        self.send(200, body, types.get(suffix, 'application/octet-stream'))

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == '/mod/scorm/player.html':
            # The platform's own pages may be framed by no other origin.
            self.send(200, (HERE / 'platform' / 'player.html').read_bytes(), 'text/html',
                      [('X-Frame-Options', 'sameorigin')])
        elif path == '/mod/scorm/player.js':
            self.send(200, (HERE / 'platform' / 'player.js').read_bytes(), 'application/x-javascript')
        elif path == '/lib/scorm12.js':
            self.send(200, self.scorm_again, 'application/x-javascript')
        elif path.startswith(CONTENT):
            self.from_package(urllib.parse.unquote(path[len(CONTENT):]), MOODLE_TYPES)
        elif path.startswith(SITE):
            name = urllib.parse.unquote(path[len(SITE):]) or 'index.html'
            self.from_package(name, STATIC_TYPES)
        else:
            self.send(404, b'not found', 'text/plain')

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('package')
    parser.add_argument('scorm_again')
    parser.add_argument('--port', type=int, default=0)
    args = parser.parse_args()
    Handler.package = zipfile.ZipFile(args.package)
    Handler.scorm_again = pathlib.Path(args.scorm_again).read_bytes()
    with http.server.ThreadingHTTPServer(('127.0.0.1', args.port), Handler) as server:
        print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == '__main__':
    main()
