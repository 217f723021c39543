"""Writes small OpenType fonts with CFF outlines into the folder given:
  names.otf  glyph names that are not the glyph list's (ssharp, micro, cyr-a...),
             each glyph a shape of its own, so a wrongly named glyph shows
  cid.otf    the same outlines in a CID-keyed CFF (ROS Adobe-Identity-0)"""
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.cffLib import FDArrayIndex, FDSelect, FontDict
from fontTools.ttLib import TTFont

# (glyph name, character, advance); the names of ß, µ and the Cyrillic letters
# differ from the glyph list's (germandbls, mu, afii10065...).
GLYPHS = [
    ("space", 0x20, 250), ("A", 0x41, 600), ("B", 0x42, 650), ("ssharp", 0xDF, 700),
    ("micro", 0xB5, 560), ("cyr-a", 0x430, 520), ("cyr-be", 0x431, 580),
    ("cyr-ve", 0x432, 540), ("quotedblleft", 0x201C, 420), ("endash", 0x2013, 500),
]


def draw_bar(pen, width, top, notch):
    """A bar `top` high with a notch `notch` deep in its top, with any pen."""
    pen.moveTo((40, 0))
    pen.lineTo((width - 40, 0))
    pen.lineTo((width - 40, top))
    pen.lineTo((width // 2, top - notch))
    pen.lineTo((40, top))
    pen.closePath()


def shape(i, width):
    """A filled shape unlike any other glyph's: a bar whose height and notch depend
    on the glyph's place."""
    pen = T2CharStringPen(width, None)
    if i == 0:
        return pen.getCharString()
    draw_bar(pen, width, 300 + 40 * i, 60 + 30 * i)
    return pen.getCharString()


def draw_notdef(pen):
    """The .notdef box, a frame, with any pen."""
    for (x0, y0, x1, y1, d) in ((50, 0, 450, 700, 1), (100, 50, 400, 650, -1)):
        pts = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
        if d < 0:
            pts.reverse()
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()


def notdef():
    pen = T2CharStringPen(500, None)
    draw_notdef(pen)
    return pen.getCharString()


def build(path, family):
    order = [".notdef"] + [g[0] for g in GLYPHS]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    cmap = {c: n for n, c, _ in GLYPHS}
    cmap[0x3BC] = "micro"  # Greek mu, as fonts map both
    fb.setupCharacterMap(cmap)
    charstrings = {".notdef": notdef()}
    for i, (n, _, w) in enumerate(GLYPHS):
        charstrings[n] = shape(i, w)
    fb.setupCFF(family.replace(" ", ""), {"FullName": family}, charstrings, {})
    metrics = {".notdef": (500, 50)}
    for n, _, w in GLYPHS:
        metrics[n] = (w, 40)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular",
                       "psName": family.replace(" ", "") + "-Regular",
                       "fullName": family})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)
    return order


def make_cid(src, dst, first_cid=1):
    """The font of `src` made CID-keyed, its glyphs at CIDs from `first_cid` on."""
    font = TTFont(src)
    font.ensureDecompiled()
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    cids = {name: "cid%05d" % (i - 1 + first_cid) if i else name
            for i, name in enumerate(font.getGlyphOrder())}
    charstrings = top.CharStrings
    top.CharStrings.charStrings = {cids[n]: charstrings.charStrings[n] for n in font.getGlyphOrder()}
    top.charset = [cids[n] for n in font.getGlyphOrder()]
    top.ROS = ("Adobe", "Identity", 0)
    top.CIDCount = len(cids) - 1 + first_cid
    fd = FontDict()
    fd.setCFF2(False)
    fd.Private = top.Private
    fd.FontName = cff.fontNames[0]
    fd.FontMatrix = [0.001, 0, 0, 0.001, 0, 0]
    top.FDArray = FDArrayIndex()
    top.FDArray.append(fd)
    top.FDSelect = FDSelect()
    top.FDSelect.format = 3
    top.FDSelect.gidArray = [0] * len(cids)
    del top.rawDict["Private"]
    del top.Private
    font.setGlyphOrder([cids[n] for n in font.getGlyphOrder()])
    for table in font["cmap"].tables:
        table.cmap = {c: cids[n] for c, n in table.cmap.items()}
    font["hmtx"].metrics = {cids[n]: m for n, m in font["hmtx"].metrics.items()}
    font.save(dst)


if __name__ == "__main__":
    out = sys.argv[1]
    build(f"{out}/names.otf", "Tess Names")
    make_cid(f"{out}/names.otf", f"{out}/cid.otf")
