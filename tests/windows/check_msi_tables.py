#!/usr/bin/env python3
"""Reads the MSI's tables for the rules of Windows Installer that Wine does
not enforce: two packages of one version with other files have their own
product codes, and one replaces the other; a component keeps its GUID only
while its key path stays the same; tilmora.exe is a versioned file, of the
version its resource states; the version make-msi takes is one Windows
Installer compares. Then what the deployment relies on: the folder an
upgrade keeps, Windows 10 1809 read from the registry, no restart and no
program closed by the installation.

    SOURCE_DATE_EPOCH=... check_msi_tables.py MSI MAKE_MSI

MSI, built at SOURCE_DATE_EPOCH, lies in the folder scripts/build-windows packs, beside tilmora.exe and
licenses/; MAKE_MSI builds the packages to compare it with.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

msi, make_msi = sys.argv[1], sys.argv[2]
stage = os.path.dirname(msi)
failures = []


def fail(message):
    failures.append(message)
    print(f'FAIL: {message}')


def table(path, name):
    """The rows of a table, each a dict by column, from msiinfo's export."""
    text = subprocess.run(['msiinfo', 'export', path, name], check=True, capture_output=True).stdout
    lines = text.decode('cp1251').replace('\r', '').split('\n')
    columns = lines[0].split('\t')
    return [dict(zip(columns, line.split('\t'))) for line in lines[3:] if line]


def properties(path):
    return {row['Property']: row['Value'] for row in table(path, 'Property')}


def make(version, folder, out):
    return subprocess.run([make_msi, version, folder, out], capture_output=True, text=True)


def package_code(path):
    info = subprocess.run(['msiinfo', 'suminfo', path], check=True, capture_output=True, text=True).stdout
    return next(line.split(':', 1)[1].strip() for line in info.splitlines() if line.startswith('Revision number'))


def key_paths(path):
    """Each component's GUID and what its key path names, with the product
    code put in where a registry key names it."""
    code = properties(path)['ProductCode']
    files = {row['File']: row['FileName'] for row in table(path, 'File')}
    registry = {row['Registry']: row for row in table(path, 'Registry')}
    paths = {}
    for row in table(path, 'Component'):
        key = row['KeyPath']
        if key in files:
            named = ('file', row['Directory_'], files[key])
        elif key in registry:
            value = registry[key]
            named = ('registry', value['Root'], value['Key'].replace('[ProductCode]', code), value['Name'])
        else:
            named = ('folder', row['Directory_'])
        paths[row['ComponentId']] = (row['Component'], named)
    return paths


def file_version(exe):
    data = open(exe, 'rb').read()
    at = data.find(struct.pack('<I', 0xFEEF04BD))
    ms, ls = struct.unpack_from('<II', data, at + 8)
    return f'{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}'


work = tempfile.mkdtemp()
try:
    shipped = properties(msi)
    version = shipped['ProductVersion']
    major, minor, patch = (int(field) for field in version.split('.'))

    # One build again: the same codes. Another build of the same version:
    # other codes, and an upgrade of the same version included.
    again = os.path.join(work, 'again.msi')
    make(version, stage, again).check_returncode()
    if properties(again)['ProductCode'] != shipped['ProductCode'] or package_code(again) != package_code(msi):
        fail('two builds of the same files give other product or package codes')
    rebuilt = os.path.join(work, 'rebuilt')
    os.mkdir(rebuilt)
    shutil.copy(os.path.join(stage, 'tilmora.exe'), rebuilt)
    shutil.copytree(os.path.join(stage, 'licenses'), os.path.join(rebuilt, 'licenses'))
    with open(os.path.join(rebuilt, 'tilmora.exe'), 'ab') as exe:
        exe.write(b'rebuilt\n')
    other = os.path.join(work, 'other.msi')
    make(version, rebuilt, other).check_returncode()
    if properties(other)['ProductCode'] == shipped['ProductCode']:
        fail(f'two packages of {version} with other files share the product code {shipped["ProductCode"]}')
    upgrades = {row['ActionProperty']: row for row in table(msi, 'Upgrade')}
    replaced = upgrades.get('WIX_UPGRADE_DETECTED', {})
    if replaced.get('VersionMax') != version or not int(replaced.get('Attributes') or 0) & 0x200:
        fail(f'the upgrade does not include version {version} itself: {replaced}')
    newer = upgrades.get('WIX_DOWNGRADE_DETECTED', {})
    if newer.get('VersionMin') != version or int(newer.get('Attributes') or 0) & 0x100:
        fail(f'the refusal of a newer version takes in {version} itself: {newer}')

    # Each GUID that two versions share names one key path in both.
    later = os.path.join(work, 'later.msi')
    make(f'{major}.{minor}.{patch + 1}', stage, later).check_returncode()
    first, second = key_paths(msi), key_paths(later)
    for guid in first.keys() & second.keys():
        if first[guid][1] != second[guid][1]:
            fail(f'component {first[guid][0]} keeps {guid} while its key path changes: {first[guid][1]} and {second[guid][1]}')
    if len(first.keys() & second.keys()) < 2:
        fail('two versions share fewer than two components, which cannot be')

    exe_row = next((row for row in table(msi, 'File') if row['File'] == 'tilmora.exe'), {})
    expected = file_version(os.path.join(stage, 'tilmora.exe'))
    if exe_row.get('Version') != expected:
        fail(f"the File table gives tilmora.exe version {exe_row.get('Version')!r}, its resource {expected}")

    # Versions Windows Installer compares, and those it does not.
    for candidate, accepted in [('0.0.1', True), ('255.255.65535', True), ('1.0.0', True),
                                ('256.0.0', False), ('1.256.0', False), ('1.0.65536', False),
                                ('1.0', False), ('1.0.0.0', False), ('01.0.0', False), ('1.0.0-rc1', False)]:
        result = make(candidate, stage, os.path.join(work, 'candidate.msi'))
        if (result.returncode == 0) != accepted:
            fail(f"make-msi {'refused' if accepted else 'accepted'} the version {candidate}: {result.stderr.strip()}")

    # The folder an upgrade keeps: read where the installation writes it.
    searches = {row['Property']: row['Signature_'] for row in table(msi, 'AppSearch')}
    locators = {row['Signature_']: row for row in table(msi, 'RegLocator')}
    folder = locators.get(searches.get('INSTALLDIR'), {})
    written = [row for row in table(msi, 'Registry') if row['Value'] == '[INSTALLDIR]']
    if not written or any((folder.get(column), int(folder.get('Type') or 0) & 0x10) != (written[0][column], 0x10)
                          for column in ('Root', 'Key', 'Name')):
        fail(f'INSTALLDIR is not searched where the installation writes it, 64-bit: {folder} and {written}')
    build = locators.get(searches.get('WINDOWS_BUILD'), {})
    if (build.get('Key'), build.get('Name')) != ('SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion', 'CurrentBuildNumber'):
        fail(f'the Windows build is not read from the registry: {build}')
    conditions = [row['Condition'] for row in table(msi, 'LaunchCondition')]
    if 'Installed OR WINDOWS_BUILD >= 17763' not in conditions:
        fail(f'no launch condition of Windows 10 1809: {conditions}')
    for name, value in [('REBOOT', 'ReallySuppress'), ('MSIRESTARTMANAGERCONTROL', 'Disable')]:
        if shipped.get(name) != value:
            fail(f'{name} is {shipped.get(name)!r}, not {value}')
finally:
    shutil.rmtree(work)

if not failures:
    print('product codes by version and files, component key paths, file version, versions, folder, Windows, restart')
sys.exit(1 if failures else 0)
