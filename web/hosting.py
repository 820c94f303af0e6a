#!/usr/bin/python3
"""The headers the site wants from whatever serves it, in one place: the
Content-Security-Policy is the one of the page's own meta tag, the rest are
fixed here. web/serve.py sends them; the build writes them for Netlify and
Cloudflare Pages (_headers) and Apache (.htaccess) into the site; nginx's
lines are printed, as they belong to the server's own configuration.

    hosting.py SITE                       writes SITE/_headers, SITE/.htaccess
    hosting.py --nginx SITE [--location /drill/]   prints nginx's lines
"""

import argparse
import html.parser
import re
import sys
from pathlib import Path

TYPES = {'.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
         '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
         '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
         '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
         '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg',
         '.woff2': 'font/woff2', '.ico': 'image/x-icon'}
# Worth compressing: text, and WebAssembly, which shrinks by more than half.
# JPEG, PNG and WOFF2 are compressed already.
COMPRESSED = {'text/html', 'text/css', 'text/javascript', 'text/plain', 'application/wasm',
              'application/manifest+json', 'application/json', 'image/svg+xml'}
# Files of the site for the host, not for visitors.
HOST_FILES = ('_headers', '.htaccess')
# The worker is looked for on every visit and must never come from a cache;
# everything else may be kept but is asked after each time, as the site's
# file names stay the same from one build to the next.
REVALIDATE = 'no-cache'
WORKER = 'sw.js'
NEVER_KEPT = 'no-store'


class _MetaPolicy(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.policy = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == 'meta' and (attrs.get('http-equiv') or '').lower() == 'content-security-policy':
            self.policy = attrs.get('content')


def policy_of(page):
    """The Content-Security-Policy of a page's meta tag, or None."""
    parser = _MetaPolicy()
    parser.feed(page)
    return parser.policy


def headers(site):
    """The headers every response of the site carries, as (name, value)."""
    found = [('X-Content-Type-Options', 'nosniff'), ('Referrer-Policy', 'no-referrer')]
    index = Path(site, 'index.html')
    policy = policy_of(index.read_text(encoding='utf-8')) if index.is_file() else None
    return ([('Content-Security-Policy', policy)] if policy else []) + found


def cache_control(name):
    return NEVER_KEPT if name == WORKER else REVALIDATE


def netlify(site):
    lines = ['/*', *(f'  {name}: {value}' for name, value in headers(site)),
             f'  Cache-Control: {REVALIDATE}', f'/{WORKER}', f'  Cache-Control: {NEVER_KEPT}']
    return '\n'.join(lines) + '\n'


def apache(site):
    types = {}
    for extension, kind in TYPES.items():
        types.setdefault(kind.split(';')[0], []).append(extension)
    charset = ' '.join(sorted(e for e, kind in TYPES.items() if 'charset' in kind))
    lines = ['<IfModule mod_mime.c>',
             *(f'  AddType {kind} {" ".join(extensions)}' for kind, extensions in types.items()),
             f'  AddCharset utf-8 {charset}',
             '</IfModule>',
             '<IfModule mod_deflate.c>',
             f'  AddOutputFilterByType DEFLATE {" ".join(sorted(COMPRESSED))}',
             '</IfModule>',
             '<IfModule mod_headers.c>',
             *(f'  Header always set {name} "{value}"' for name, value in headers(site)),
             f'  Header set Cache-Control "{REVALIDATE}"',
             # mod_deflate marks a compressed answer's tag with "-gzip" and
             # then no longer knows it when the browser asks after it.
             '  RequestHeader edit "If-None-Match" "^\\"(.*)-gzip\\"$" "\\"$1\\", \\"$1-gzip\\""',
             f'  <Files "{WORKER}">',
             f'    Header set Cache-Control "{NEVER_KEPT}"',
             '  </Files>',
             '</IfModule>',
             '<Files "_headers">',
             '  Require all denied',
             '</Files>']
    return '\n'.join(lines) + '\n'


def nginx(site, location):
    escaped = re.escape(location + WORKER)
    kinds = {}
    for extension, kind in TYPES.items():
        kinds.setdefault(kind.split(';')[0], []).append(extension[1:])
    lines = ['# In http { }:',
             'map $uri $tilmora_cache {',
             f'    ~^{escaped}$ {NEVER_KEPT};',
             f'    default {REVALIDATE};',
             '}',
             '# In server { }:',
             f'location {location} {{',
             '    types {',
             *(f'        {kind} {" ".join(extensions)};' for kind, extensions in kinds.items()),
             '    }',
             '    charset utf-8;',
             '    charset_types text/css text/javascript text/plain;',
             '    gzip on;',
             '    gzip_vary on;',
             f'    gzip_types {" ".join(sorted(COMPRESSED - {"text/html"}))};',
             *(f"    add_header {name} \"{value}\" always;" for name, value in headers(site)),
             '    add_header Cache-Control $tilmora_cache always;',
             '    location ~ /(_headers|\\.htaccess)$ { return 404; }',
             '}']
    return '\n'.join(lines) + '\n'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('--nginx', action='store_true', help="print nginx's lines instead")
    parser.add_argument('--location', default='/', help="the site's path on the server, for nginx")
    args = parser.parse_args()
    if not Path(args.site, 'index.html').is_file():
        sys.exit(f'hosting.py: no index.html in {args.site}')
    if args.nginx:
        location = args.location if args.location.endswith('/') else args.location + '/'
        sys.stdout.write(nginx(args.site, location))
        return
    Path(args.site, '_headers').write_text(netlify(args.site), encoding='utf-8')
    Path(args.site, '.htaccess').write_text(apache(args.site), encoding='utf-8')


if __name__ == '__main__':
    main()
