#!/usr/bin/python3
"""Assembles the page's static site: the page's files, the core, the
pictures, the web fonts and their licence, the worker with its cache's name
and list filled in, and the headers for the hosts that read them as files.
The site is made beside SITE and then put in its place, so that a failed
build leaves the last one whole.

    make_site.py SITE FONT_DIR FONT_LICENCE WORKER FILE...
"""

import hashlib
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent

# What the worker does not keep: the backdrops and banners, kept only as
# pages show them, since each screen needs one; the core as JavaScript,
# since nearly no browser fetches it; the app icons a browser asks for
# itself, only when it installs the page; and the page, kept under its
# folder's address, "./".
NOT_PRECACHED_PREFIXES = ('background', 'banner')
NOT_PRECACHED = {'icon-192.png', 'icon-512.png', 'core-fallback.js', 'index.html'}


def files_of(folder):
    """Every file under the folder, by its path there, in byte order."""
    return sorted((path.relative_to(folder).as_posix() for path in folder.rglob('*') if path.is_file()),
                  key=lambda name: name.encode())


def main():
    site, fonts, licence, worker = (Path(argument) for argument in sys.argv[1:5])
    sources = [Path(argument) for argument in sys.argv[5:]]
    made = site.with_name(site.name + '.new')
    shutil.rmtree(made, ignore_errors=True)
    (made / 'fonts').mkdir(parents=True)
    for source in sources:
        shutil.copyfile(source, made / source.name)
    subprocess.run([sys.executable, HERE / 'subset_fonts.py', fonts, made / 'fonts'], check=True)
    shutil.copyfile(licence, made / 'fonts' / 'LICENSE.txt')

    # The worker's cache is named after everything it serves and its own
    # code, hashed as sha256sum lists the files, then the worker's source.
    names = files_of(made)
    listing = hashlib.sha256()
    for name in names:
        listing.update(f'{hashlib.sha256((made / name).read_bytes()).hexdigest()}  {name}\n'.encode())
    listing.update(worker.read_bytes())
    version = listing.hexdigest()[:16]
    kept = [name for name in names if not name.startswith(NOT_PRECACHED_PREFIXES) and name not in NOT_PRECACHED]
    code = worker.read_bytes().replace(b'@SITE_HASH@', version.encode())
    code = code.replace(b'@SITE_FILES@', ', '.join(f"'{name}'" for name in kept).encode())
    (made / 'sw.js').write_bytes(code)

    # The headers the site wants, as files for the hosts that read them
    # (_headers, .htaccess): not the worker's, and never sent to a visitor.
    subprocess.run([sys.executable, HERE / 'hosting.py', made], check=True)
    shutil.rmtree(site, ignore_errors=True)
    made.rename(site)


if __name__ == '__main__':
    main()
