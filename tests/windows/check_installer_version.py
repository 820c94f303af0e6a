#!/usr/bin/env python3
"""Checks the version information of the installer Explorer shows: its
version, and the copyright of the holder the Debian copyright file names.

    check_installer_version.py INSTALLER VERSION COPYRIGHT_FILE
"""
import re
import struct
import sys


def string_value(image, key):
    """The value of one String of the image's version resource, or None. A
    String is its length, its value's length in characters, its type, the
    key, padding to 32 bits, and the value, all UTF-16."""
    found = image.find(key.encode('utf-16-le') + b'\0\0')
    if found < 6:
        return None
    _, characters, _ = struct.unpack_from('<HHH', image, found - 6)
    start = (found + 2 * len(key) + 2 + 3) & ~3
    return image[start:start + 2 * characters].decode('utf-16-le').rstrip('\0')


def main():
    installer, version, copyright_file = sys.argv[1:]
    with open(installer, 'rb') as f:
        image = f.read()
    with open(copyright_file, encoding='utf-8') as f:
        holder = re.search(r'^Copyright: (.+)$', f.read(), re.MULTILINE).group(1)
    expected = {'LegalCopyright': f'© {holder}', 'ProductVersion': version, 'ProductName': 'Тилмора'}
    failures = 0
    for key, value in expected.items():
        found = string_value(image, key)
        if found != value:
            print(f'{installer}: {key} is {found!r}, not {value!r}')
            failures += 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
