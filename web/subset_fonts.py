#!/usr/bin/python3
"""Makes the page's web fonts from Debian's Liberation Sans: the Latin and
Cyrillic letters, digits and the punctuation a student may type, as WOFF2.
"Liberation" is a Reserved Font Name of its licence, which a modified
version such as a subset may not carry, so the subsets are named Tilmora Sans.

    subset_fonts.py FONT_DIR OUT_DIR
"""

import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph

FACES = {'LiberationSans-Regular.ttf': ('sans.woff2', 'Regular'),
         'LiberationSans-Bold.ttf': ('sans-bold.woff2', 'Bold')}
# Basic Latin, Latin-1, Cyrillic, general punctuation, the minus sign and
# the numero sign.
UNICODES = [*range(0x20, 0x7F), *range(0xA0, 0x100), *range(0x400, 0x460),
            *range(0x2010, 0x2027), 0x2116, 0x2212]
FAMILY = 'Tilmora Sans'


def empty_composites(font):
    """Makes a glyph drawn only from empty ones (the no-break space is the
    space) empty itself: Firefox's font sanitiser warns in the console of an
    empty glyph used as a component."""
    glyphs = font['glyf']
    for name in font.getGlyphOrder():
        glyph = glyphs[name]
        if glyph.isComposite() and all(glyphs[c.glyphName].numberOfContours == 0 for c in glyph.components):
            glyphs[name] = Glyph()


def make(source, target, style):
    options = subset.Options()
    options.flavor = 'woff2'
    options.layout_features = ['kern', 'liga']
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.hinting = False
    options.drop_tables += ['FFTM']
    options.desubroutinize = True
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
    subsetter.subset(font)
    empty_composites(font)
    names = font['name']
    postscript = FAMILY.replace(' ', '') + '-' + style
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(FAMILY, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (3, 4):
            names.setName(f'{FAMILY} {style}', record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(postscript, record.nameID, record.platformID, record.platEncID, record.langID)
    # A build of one commit makes the same files.
    font['head'].modified = font['head'].created
    font.flavor = 'woff2'
    font.save(target)


def main():
    fonts, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for name, (target, style) in FACES.items():
        make(fonts / name, out / target, style)


if __name__ == '__main__':
    main()
