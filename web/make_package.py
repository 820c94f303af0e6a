#!/usr/bin/env python3
"""Makes the site a SCORM 1.2 package for a school's platform: a zip of the
site's files and an imsmanifest.xml naming them, the page its one SCO. The
zip is the same for the same files: names sorted, fixed times and modes.

    make_package.py SITE PACKAGE.zip
"""

import argparse
import html.parser
import pathlib
import sys
import zipfile
from xml.sax.saxutils import quoteattr, escape

# The course's one item and its page. No mastery score: a platform would
# turn the completed status into passed or failed with it.
MANIFEST = '''<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="ru.tilmora.drill" version="1.0"
          xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
          xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
          xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
          xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="tilmora">
    <organization identifier="tilmora">
      <title>{title}</title>
      <item identifier="drill" identifierref="page" isvisible="true">
        <title>{title}</title>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="page" type="webcontent" adlcp:scormtype="sco" href="index.html">
{files}
    </resource>
  </resources>
</manifest>
'''

# 1980-01-01, the earliest time a zip holds.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


class TitleReader(html.parser.HTMLParser):
    """The page's <title>, which the platform shows as the activity's."""

    def __init__(self):
        super().__init__()
        self.inside = False
        self.title = ''

    def handle_starttag(self, tag, attrs):
        self.inside = tag == 'title'

    def handle_endtag(self, tag):
        self.inside = False

    def handle_data(self, data):
        if self.inside:
            self.title += data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site', type=pathlib.Path)
    parser.add_argument('package', type=pathlib.Path)
    args = parser.parse_args()

    files = sorted(p.relative_to(args.site).as_posix() for p in args.site.rglob('*') if p.is_file())
    if 'imsmanifest.xml' in files or 'index.html' not in files:
        sys.exit(f'{args.site}: not a site of the page')
    reader = TitleReader()
    reader.feed((args.site / 'index.html').read_text(encoding='utf-8'))
    title = reader.title.strip()
    if not title:
        sys.exit(f'{args.site}/index.html: no title')
    listed = '\n'.join(f'      <file href={quoteattr(name)}/>' for name in files)
    manifest = MANIFEST.format(title=escape(title), files=listed).encode('utf-8')

    def add(archive, name, data):
        info = zipfile.ZipInfo(name, FIXED_TIME)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o100644 << 16
        info.create_system = 3
        archive.writestr(info, data, compresslevel=9)

    partial = args.package.with_name(args.package.name + '.new')
    with zipfile.ZipFile(partial, 'w') as archive:
        for name in sorted(files + ['imsmanifest.xml']):
            add(archive, name, manifest if name == 'imsmanifest.xml' else (args.site / name).read_bytes())
    partial.replace(args.package)


if __name__ == '__main__':
    main()
