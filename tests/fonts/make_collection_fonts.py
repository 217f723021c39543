"""Writes a font collection of made-up CJK faces into the folder given, and a
fontconfig configuration that adds the folder to the system's fonts:

  han.ttc     four faces, each with its own shapes and advances for the same
              characters (CJK ideographs, kana, and two characters beyond U+FFFF
              that the glyph list does not name):
                0 "Tess Han Sans"   TrueType outlines
                1 "Tess Han Serif"  CFF outlines, glyph names of its own
                2 "Tess Han Cid"    CID-keyed CFF outlines, at CIDs above 9000 (as
                                    in the Noto CJK collections)
                3 "Tess Han Cid"    its bold face, the same glyphs in the same
                                    places
  typeone.t1  an installed font of its own family that is no TrueType or OpenType
              font: URW's Nimbus Sans Type1 program named "Tess Type One"
  fonts.conf  the system's configuration and this folder
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_cff_fonts import draw_bar, draw_notdef, make_cid  # noqa: E402

# (glyph name, character); the names are none the glyph list or the code names
# ("uni4E00") would give, so a glyph found by a wrong name shows.
CHARS = [
    ("space", 0x20), ("A", 0x41), ("han-one", 0x4E00), ("han-middle", 0x4E2D),
    ("kana-a", 0x3042), ("kana-ka", 0x30AB), ("math-bold-A", 0x1D400),
    ("old-italic-a", 0x10300),
]

# Each face: family, style, PostScript name, outlines ("glyf", "cff" or "cid"),
# the advance of glyph i, and a shape offset that makes its outlines unlike the
# other faces'.
FACES = [
    ("Tess Han Sans", "Regular", "TessHanSans-Regular", "glyf", lambda i: 600 + 40 * i, 0),
    ("Tess Han Serif", "Regular", "TessHanSerif-Regular", "cff", lambda i: 900 - 30 * i, 90),
    ("Tess Han Cid", "Regular", "TessHanCid-Regular", "cid", lambda i: 700 + 25 * i, 180),
    ("Tess Han Cid", "Bold", "TessHanCid-Bold", "cid", lambda i: 760 + 25 * i, 240),
]


def outline(pen, i, width, offset):
    """A bar whose height and notch depend on the glyph and the face; none for
    the space."""
    if i != 0:
        draw_bar(pen, width, 300 + 45 * i + offset, 40 + 35 * i + offset // 3)


def build(path, family, style, ps_name, cff, advance, offset):
    order = [".notdef"] + [name for name, _ in CHARS]
    widths = {".notdef": 500}
    widths.update({name: advance(i) for i, (name, _) in enumerate(CHARS)})
    fb = FontBuilder(1000, isTTF=not cff)
    fb.setupGlyphOrder(order)
    # Characters beyond U+FFFF give the font a format 12 subtable beside format 4.
    fb.setupCharacterMap({c: name for name, c in CHARS})
    glyphs = {}
    for i, name in enumerate(order):
        pen = T2CharStringPen(widths[name], None) if cff else TTGlyphPen(None)
        if i == 0:
            draw_notdef(pen)
        else:
            outline(pen, i - 1, widths[name], offset)
        glyphs[name] = pen.getCharString() if cff else pen.glyph()
    if cff:
        fb.setupCFF(ps_name, {"FullName": family}, glyphs, {})
    else:
        fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (widths[name], 40) for name in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": family, "styleName": style, "psName": ps_name,
                       "fullName": family + " " + style})
    bold = style == "Bold"
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120,
                sxHeight=500, sCapHeight=700, usWeightClass=700 if bold else 400,
                fsSelection=0x20 if bold else 0x40)
    fb.font["head"].macStyle = 1 if bold else 0
    fb.setupPost()
    fb.save(path)


def main():
    out = sys.argv[1]
    faces = []
    for n, (family, style, ps_name, outlines, advance, offset) in enumerate(FACES):
        path = os.path.join(out, "face%d.%s" % (n, "ttf" if outlines == "glyf" else "otf"))
        build(path, family, style, ps_name, outlines != "glyf", advance, offset)
        if outlines == "cid":
            # At CIDs as high as those of the CJK glyphs of a large collection.
            make_cid(path, path, first_cid=9001 + 100 * n)
        faces.append(path)
    collection = TTCollection()
    collection.fonts = [TTFont(path) for path in faces]
    collection.save(os.path.join(out, "han.ttc"))
    # Only the collection is an installed font.
    for path in faces:
        os.remove(path)
    program = open("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "rb").read()
    clear = program.index(b"currentfile eexec")
    renamed = program[:clear].replace(b"(Nimbus Sans)", b"(Tess Type One)")
    with open(os.path.join(out, "typeone.t1"), "wb") as f:
        f.write(renamed.replace(b"NimbusSans-Regular", b"TessTypeOne-Regular") + program[clear:])
    with open(os.path.join(out, "fonts.conf"), "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                "<fontconfig>\n"
                '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n'
                "  <dir>%s</dir>\n  <cachedir>%s/cache</cachedir>\n"
                "</fontconfig>\n" % (out, out))


if __name__ == "__main__":
    main()
