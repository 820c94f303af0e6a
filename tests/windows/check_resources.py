#!/usr/bin/env python3
"""Checks the resources of tilmora.exe: the program's icon in all the sizes
of dist/windows/tilmora.ico, and a version resource naming the program and
its version.

    check_resources.py TILMORA_EXE VERSION ICO
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def resource_types(image):
    """The resource type ids of a PE image, each with its number of entries."""
    pe = struct.unpack_from('<I', image, 0x3C)[0]
    sections, optional_size = struct.unpack_from('<H12xH', image, pe + 6)
    section_table = pe + 24 + optional_size
    for i in range(sections):
        name, _, virtual, _, raw = struct.unpack_from('<8sIIII', image, section_table + 40 * i)
        if name.rstrip(b'\0') == b'.rsrc':
            root = raw
            break
    else:
        return {}

    def entries(directory):
        named, numbered = struct.unpack_from('<12xHH', image, root + directory)
        for k in range(named + numbered):
            ident, offset = struct.unpack_from('<II', image, root + directory + 16 + 8 * k)
            yield ident, offset & 0x7FFFFFFF

    counts = {}
    for type_id, names in entries(0):
        counts[type_id] = sum(1 for _ in entries(names))
    return counts


def main():
    exe, version, ico = sys.argv[1:]
    image = open(exe, 'rb').read()
    icon_images = struct.unpack_from('<4xH', open(ico, 'rb').read())[0]
    counts = resource_types(image)
    problems = []
    if counts.get(RT_GROUP_ICON) != 1 or counts.get(RT_ICON) != icon_images:
        problems.append(f'icon resources {counts}, expected one icon of {icon_images} images')
    if counts.get(RT_VERSION) != 1:
        problems.append('no version resource')
    for key, value in (('ProductName', 'Тилмора'), ('FileVersion', version), ('ProductVersion', version)):
        # In a version block, a value follows its key padded to 32 bits.
        wanted = key.encode('utf-16-le') + b'\0\0'
        at = image.find(wanted)
        start = at + len(wanted)
        start += (-start) % 4
        if at < 0 or image[start:start + 2 * len(value)] != value.encode('utf-16-le'):
            problems.append(f'version resource lacks {key} "{value}"')
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
