#!/usr/bin/env python3
"""Checks the version information of the installer Explorer shows: its
version, and the copyright of the holder the Debian copyright file names.

    check_installer_version.py INSTALLER VERSION COPYRIGHT_FILE
"""
import sys

from version_info import copyright_holder, string_value


def main():
    installer, version, copyright_file = sys.argv[1:]
    with open(installer, 'rb') as f:
        image = f.read()
    expected = {'LegalCopyright': f'© {copyright_holder(copyright_file)}', 'ProductVersion': version, 'ProductName': 'Тилмора'}
    failures = 0
    for key, value in expected.items():
        found = string_value(image, key)
        if found != value:
            print(f'{installer}: {key} is {found!r}, not {value!r}')
            failures += 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
