#!/usr/bin/python3
"""Existing PDFs of other programs for the split and merge tests.

  split_merge_fixtures.py make FOLDER    writes the fixtures into FOLDER
  split_merge_fixtures.py big FOLDER     writes big.pdf, over 10 MiB, into FOLDER
"""
import io
import os
import subprocess
import sys

import img2pdf
import pikepdf
from PIL import Image


def picture(width, height, colour):
    buffer = io.BytesIO()
    image = Image.new("RGB", (width, height), colour)
    # A mark in one corner, so that a page turned or mirrored shows.
    for x in range(width // 4):
        for y in range(height // 4):
            image.putpixel((x, y), (255 - colour[0], 255 - colour[1], 255 - colour[2]))
    image.save(buffer, format="PNG")
    return buffer.getvalue()


def qpdf(*args):
    subprocess.run(["qpdf", *args], check=True)


def make(folder):
    colours = [(200, 30, 30), (30, 160, 30), (30, 30, 200), (220, 200, 40)]
    pages = [picture(60 + 10 * i, 40 + 5 * i, c) for i, c in enumerate(colours)]
    with open(f"{folder}/img2pdf.pdf", "wb") as out:
        out.write(img2pdf.convert(pages))
    plain = ["--force-version=1.4", "--object-streams=disable"]
    qpdf(*plain, f"{folder}/img2pdf.pdf", f"{folder}/qpdf.pdf")
    qpdf("--object-streams=generate", f"{folder}/img2pdf.pdf", f"{folder}/objstm.pdf")
    qpdf("--force-version=1.7", "--object-streams=disable", f"{folder}/img2pdf.pdf",
         f"{folder}/v17.pdf")
    qpdf("--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--",
         f"{folder}/qpdf.pdf", f"{folder}/encrypted.pdf")

    # Links between pages, an outline and a rotated page.
    with pikepdf.open(f"{folder}/qpdf.pdf") as pdf:
        first, third = pdf.pages[0], pdf.pages[2]
        link = pikepdf.Dictionary(Type=pikepdf.Name.Annot, Subtype=pikepdf.Name.Link,
                                  Rect=[0, 0, 20, 20], Border=[0, 0, 0],
                                  Dest=[third.obj, pikepdf.Name.Fit])
        first.obj.Annots = pdf.make_indirect(pikepdf.Array([pdf.make_indirect(link)]))
        pdf.pages[1].obj.Rotate = 90
        with pdf.open_outline() as outline:
            outline.root.append(pikepdf.OutlineItem("Third", 2))
        pdf.save(f"{folder}/linked.pdf", force_version="1.4",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)


def big(folder):
    # Noise does not compress: its image stream alone is over 10 MiB.
    width, height = 2000, 1900
    noise = Image.frombytes("RGB", (width, height), os.urandom(width * height * 3))
    buffer = io.BytesIO()
    noise.save(buffer, format="PNG", compress_level=0)
    with open(f"{folder}/big.pdf", "wb") as out:
        out.write(img2pdf.convert([picture(50, 40, (10, 120, 220)), buffer.getvalue(),
                                   picture(40, 50, (240, 120, 10))]))


if __name__ == "__main__":
    {"make": make, "big": big}[sys.argv[1]](sys.argv[2])
