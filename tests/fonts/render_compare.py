#!/usr/bin/env python3
"""Compares page 1 of a PDF, rendered by mutool at its size in points (a pixel a
point), with a line of text rendered from the font file itself by FreeType
(through Pillow), each character at the advance the font's hmtx gives.

  render_compare.py PDF WIDTH HEIGHT FONT SIZE X BASELINE TEXT [PASSWORD]

BASELINE is measured from the top of the page; FONT may end in "#N" for face N
of a font collection. Prints how much of the two drawings' ink matches (0 to 1:
the smaller share of either drawing's ink pixels that have ink of the other
within a pixel) and the ink of each."""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFilter, ImageFont


def main():
    pdf, width, height, font_path, size, x, baseline, text = sys.argv[1:9]
    password = sys.argv[9] if len(sys.argv) > 9 else ""
    width, height, size = int(width), int(height), float(size)
    x, baseline = float(x), float(baseline)
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "page.png")
        argv = ["mutool", "draw", "-q", "-w", str(width), "-h", str(height), "-c", "gray",
                "-o", png]
        if password:
            argv += ["-p", password]
        subprocess.run(argv + [pdf, "1"], check=True, capture_output=True)
        page = Image.open(png).convert("L")
    assert page.size == (width, height), page.size

    index = 0
    path, _, face = font_path.rpartition("#")
    if path and face.isdigit():
        font_path, index = path, int(face)
    font = TTFont(font_path, fontNumber=index)
    cmap = font.getBestCmap()
    upem = font["head"].unitsPerEm
    hmtx = font["hmtx"]
    order = font.getGlyphOrder()
    face = ImageFont.truetype(font_path, int(size), index=index)
    own = Image.new("L", (width, height), 255)
    draw = ImageDraw.Draw(own)
    for ch in text:
        glyph = cmap.get(ord(ch), order[0])
        draw.text((round(x), round(baseline)), ch, font=face, fill=0, anchor="ls")
        x += hmtx[glyph][0] * size / upem

    # Ink of one drawing counts as matched where the other has ink within a pixel:
    # the two rasterizers differ at the edges of strokes, not in where glyphs lie.
    a = [p < 128 for p in page.getdata()]
    b = [p < 128 for p in own.getdata()]
    near_a = [p < 128 for p in page.filter(ImageFilter.MinFilter(3)).getdata()]
    near_b = [p < 128 for p in own.filter(ImageFilter.MinFilter(3)).getdata()]
    matched_a = sum(1 for i, j in zip(a, near_b) if i and j)
    matched_b = sum(1 for i, j in zip(b, near_a) if i and j)
    overlap = min(matched_a / max(sum(a), 1), matched_b / max(sum(b), 1))
    print("%.3f %d %d" % (overlap, sum(a), sum(b)))


if __name__ == "__main__":
    main()
