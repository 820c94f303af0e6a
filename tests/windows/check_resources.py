#!/usr/bin/env python3
"""Checks the resources of tilmora.exe: the program's icon in all the sizes
of dist/windows/tilmora.ico, a version resource naming the program, its
version and the copyright holder the Debian copyright file names, and the
manifest Windows starts it by: no elevation, Windows 10
and 11, per-monitor DPI awareness, UTF-8 as the ANSI code page.

    check_resources.py TILMORA_EXE VERSION ICO COPYRIGHT_FILE
"""
import struct
import sys
import xml.etree.ElementTree as ET

from version_info import copyright_holder, string_value

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
WINDOWS_10_AND_11 = '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'


def resources(image):
    """The resources of a PE image: for each type id, its entries' ids, each
    with the data of its first language."""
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

    def data(languages):
        _, leaf = next(entries(languages))
        address, size = struct.unpack_from('<II', image, root + leaf)
        start = address - virtual + root
        return image[start:start + size]

    return {type_id: {ident: data(languages) for ident, languages in entries(names)}
            for type_id, names in entries(0)}


def manifest_problems(manifest):
    """What the manifest lacks of how the program is to be started."""
    try:
        root = ET.fromstring(manifest)
    except ET.ParseError as error:
        return [f'the manifest is no XML: {error}']

    def texts(namespace, tag):
        return [element.text or '' for element in root.iter(f'{{{namespace}}}{tag}')]

    def attributes(namespace, tag, attribute):
        return [element.get(attribute) for element in root.iter(f'{{{namespace}}}{tag}')]

    settings = 'http://schemas.microsoft.com/SMI/{}/WindowsSettings'.format
    wanted = (
        ('requestedExecutionLevel', attributes('urn:schemas-microsoft-com:asm.v3', 'requestedExecutionLevel', 'level'),
         ['asInvoker']),
        ('supportedOS', [ident.lower() for ident in attributes(
            'urn:schemas-microsoft-com:compatibility.v1', 'supportedOS', 'Id')], [WINDOWS_10_AND_11]),
        ('dpiAwareness', texts(settings(2016), 'dpiAwareness'), ['PerMonitorV2']),
        ('dpiAware', texts(settings(2005), 'dpiAware'), ['true/pm']),
        ('activeCodePage', texts(settings(2019), 'activeCodePage'), ['UTF-8']),
    )
    return [f'the manifest\'s {name} is {found}, expected {expected}'
            for name, found, expected in wanted if found != expected]


def main():
    exe, version, ico, copyright_file = sys.argv[1:]
    image = open(exe, 'rb').read()
    icon_images = struct.unpack_from('<4xH', open(ico, 'rb').read())[0]
    found = resources(image)
    counts = {type_id: len(entries) for type_id, entries in found.items()}
    problems = []
    if counts.get(RT_GROUP_ICON) != 1 or counts.get(RT_ICON) != icon_images:
        problems.append(f'icon resources {counts}, expected one icon of {icon_images} images')
    if counts.get(RT_VERSION) != 1:
        problems.append('no version resource')
    for key, value in (('ProductName', 'Тилмора'), ('FileVersion', version), ('ProductVersion', version),
                       ('LegalCopyright', f'© {copyright_holder(copyright_file)}')):
        if string_value(image, key) != value:
            problems.append(f'version resource lacks {key} "{value}"')
    manifests = found.get(RT_MANIFEST, {})
    if list(manifests) != [CREATEPROCESS_MANIFEST_RESOURCE_ID]:
        problems.append(f'manifest resources {list(manifests)}, expected one of id {CREATEPROCESS_MANIFEST_RESOURCE_ID}')
    else:
        problems += manifest_problems(manifests[CREATEPROCESS_MANIFEST_RESOURCE_ID])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
