"""Writes small TrueType fonts for the font reader's tests into the folder given:
a sound one and one broken in each way a hostile file may be."""
import struct
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, TTCollection

out = sys.argv[1]


def box(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def build(path, cmap_encoding=1, first=0x20, fs_type=0, upem=1000, os2_version=3,
          full_name="Tess Test Regular"):
    names = [".notdef", "space", "A", "B", "Eacute"]
    widths = {".notdef": 500, "space": 250, "A": 600, "B": 700, "Eacute": 650}
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(names)
    base = 0xF000 if cmap_encoding == 0 else 0
    fb.setupCharacterMap({base + 0x20: "space", base + 0x41: "A", base + 0x42: "B",
                          base + 0xC9: "Eacute"})
    fb.setupGlyf({n: box(widths[n]) for n in names})
    fb.setupHorizontalMetrics({n: (widths[n], 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Tess Test", "styleName": "Regular",
                       "psName": "TessTest-Regular", "fullName": full_name})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                fsType=fs_type, sxHeight=500, sCapHeight=700, version=os2_version,
                usWeightClass=700)
    fb.setupPost(italicAngle=-12.5, underlinePosition=-100, underlineThickness=50)
    font = fb.font
    for t in font["cmap"].tables:
        t.platEncID = cmap_encoding if t.platformID == 3 else t.platEncID
    font["cmap"].tables = [t for t in font["cmap"].tables if t.platformID == 3]
    font["head"].xMin = -1118 * upem // 2048
    font.recalcBBoxes = False
    font.save(path)
    return path


good = build(f"{out}/good.ttf")
build(f"{out}/symbol.ttf", cmap_encoding=0)
build(f"{out}/restricted.ttf", fs_type=2)
build(f"{out}/editable.ttf", fs_type=0x0108)  # editable + no-subsetting: still embeddable
build(f"{out}/os2v1.ttf", os2_version=1)
build(f"{out}/upem2048.ttf", upem=2048)
# A full name, the font's /BaseFont, too long for a PDF name.
build(f"{out}/long-name.ttf", full_name="Tess Test " + "N" * 117)

font = TTFont(good)
font["head"].unitsPerEm = 0
font.save(f"{out}/upem0.ttf")

# Two Windows subtables (3,0) and (3,1).
font = TTFont(good)
import copy
second = copy.deepcopy(font["cmap"].tables[0])
second.platEncID = 0
font["cmap"].tables.append(second)
font.save(f"{out}/two-windows-cmaps.ttf")

collection = TTCollection()
collection.fonts = [TTFont(good), TTFont(good)]
collection.save(f"{out}/collection.ttc")

data = bytearray(open(good, "rb").read())
num_tables = struct.unpack(">H", data[4:6])[0]
directory = {}
for i in range(num_tables):
    tag, _, offset, length = struct.unpack(">4sLLL", data[12 + 16 * i:28 + 16 * i])
    directory[tag] = (12 + 16 * i, offset, length)

# A table whose length runs past the end of the file.
bad = bytearray(data)
entry, offset, length = directory[b"hmtx"]
struct.pack_into(">L", bad, entry + 12, len(bad) - offset + 4096)
open(f"{out}/truncated-table.ttf", "wb").write(bad)

# An offset so large that offset + length wraps in 32 bits.
bad = bytearray(data)
entry, offset, length = directory[b"name"]
struct.pack_into(">L", bad, entry + 8, 0xFFFFFFF0)
open(f"{out}/wrapping-offset.ttf", "wb").write(bad)

# A file cut in the middle of its tables.
open(f"{out}/cut.ttf", "wb").write(data[: len(data) // 2])

# segCountX2 of 0 and an odd one in the format 4 subtable.
entry, cmap_offset, _ = directory[b"cmap"]
sub = struct.unpack(">L", data[cmap_offset + 8:cmap_offset + 12])[0]
for name, value in (("segcount0", 0), ("segcount-odd", 3)):
    bad = bytearray(data)
    struct.pack_into(">H", bad, cmap_offset + sub + 6, value)
    open(f"{out}/{name}.ttf", "wb").write(bad)

# A huge table count.
bad = bytearray(data)
struct.pack_into(">H", bad, 4, 0xFFFF)
open(f"{out}/huge-count.ttf", "wb").write(bad)
