#!/usr/bin/env python3
"""Gives a copy of tilmora.exe another file and product version in its
version resource's fixed part, the one Windows Installer compares, so that
a later version's package of the tests carries a later file.

    set_version.py EXE MAJOR.MINOR.PATCH
"""
import struct
import sys

path, version = sys.argv[1], sys.argv[2]
data = bytearray(open(path, 'rb').read())
at = data.find(struct.pack('<I', 0xFEEF04BD))
if at < 0:
    sys.exit(f'{path} has no version resource')
major, minor, patch = (int(field) for field in version.split('.'))
# dwFileVersionMS, dwFileVersionLS, dwProductVersionMS, dwProductVersionLS
struct.pack_into('<IIII', data, at + 8, major << 16 | minor, patch << 16, major << 16 | minor, patch << 16)
open(path, 'wb').write(data)
