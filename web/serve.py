#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1, under a sub-path if asked, as a plain
static host would: the types of .mjs, .wasm and .webmanifest named, no
cookies, no other headers of note.

    serve.py FOLDER [--port N] [--prefix /sub/path/]
"""

import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.mjs': 'text/javascript', '.js': 'text/javascript',
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.woff2': 'font/woff2'}
    prefix = '/'

    def translate_path(self, path):
        if not path.startswith(self.prefix):
            return ''
        return super().translate_path('/' + path[len(self.prefix):])

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--prefix', default='/')
    args = parser.parse_args()
    Handler.prefix = args.prefix if args.prefix.endswith('/') else args.prefix + '/'
    handler = functools.partial(Handler, directory=args.folder)
    with http.server.ThreadingHTTPServer(('127.0.0.1', args.port), handler) as server:
        print(f'http://127.0.0.1:{server.server_address[1]}{Handler.prefix}', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == '__main__':
    main()
