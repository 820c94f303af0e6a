"""The strings of a Windows version resource, as Explorer shows them in a
file's properties."""
import re
import struct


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


def copyright_holder(copyright_file):
    """The holder the Debian copyright file names."""
    with open(copyright_file, encoding='utf-8') as f:
        return re.search(r'^Copyright: (.+)$', f.read(), re.MULTILINE).group(1)
