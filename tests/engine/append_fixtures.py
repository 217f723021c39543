#!/usr/bin/python3
"""Existing PDFs made by other programs, and what pikepdf sees in a file.

  append_fixtures.py make FOLDER    writes the fixtures into FOLDER
  append_fixtures.py stamp FOLDER   writes the stamping fixtures into FOLDER
  append_fixtures.py facts FILE     prints the facts of FILE as JSON
"""
import io
import json
import re
import subprocess
import sys

import img2pdf
import pikepdf
from PIL import Image


def picture(width, height, colour):
    buffer = io.BytesIO()
    Image.new("RGB", (width, height), colour).save(buffer, format="PNG")
    return buffer.getvalue()


def qpdf(*args):
    subprocess.run(["qpdf", *args], check=True)


def make(folder):
    pages = [picture(60, 40, (200, 30, 30)), picture(30, 50, (30, 30, 200))]
    with open(f"{folder}/img2pdf.pdf", "wb") as out:
        out.write(img2pdf.convert(pages))
    plain = ["--force-version=1.4", "--object-streams=disable"]
    qpdf(*plain, f"{folder}/img2pdf.pdf", f"{folder}/qpdf14.pdf")
    qpdf(*plain, "--linearize", f"{folder}/img2pdf.pdf", f"{folder}/linearized.pdf")
    for bits in ("128", "40"):
        qpdf("--allow-weak-crypto", "--encrypt", "", "owner", bits, *(["--use-aes=n"] if bits == "128" else []),
             "--", f"{folder}/qpdf14.pdf", f"{folder}/rc4-{bits}.pdf")
    qpdf("--allow-weak-crypto", "--encrypt", "user", "owner", "128", "--use-aes=n", "--",
         f"{folder}/qpdf14.pdf", f"{folder}/two-passwords.pdf")

    with pikepdf.open(f"{folder}/qpdf14.pdf") as pdf:
        pdf.Root.Pages.Rotate = 90
        pdf.Root.Pages.CropBox = pikepdf.Array([5, 5, 40, 35])
        pdf.docinfo.Title = "Report (draft) \u2713"
        pdf.docinfo.Subject = "a (b)"
        pdf.docinfo["/Department"] = "Archive"
        pdf.docinfo["/Trapped"] = pikepdf.Name("/True")
        pdf.docinfo["/Revision"] = 7
        pdf.save(f"{folder}/edited.pdf", force_version="1.4",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)


def stamp(folder):
    """Pages of 400 x 300 points, rotated by 0, 90, 180 and 270 degrees."""
    # One point a pixel, light pages so that stamps show.
    layout = img2pdf.get_fixed_dpi_layout_fun((72, 72))
    pages = [picture(400, 300, (230, 230, 200)), picture(300, 400, (200, 230, 230))] * 2
    with open(f"{folder}/img2pdf.pdf", "wb") as out:
        out.write(img2pdf.convert(pages, layout_fun=layout))
    with pikepdf.open(f"{folder}/img2pdf.pdf") as pdf:
        for page, degrees in zip(pdf.pages, (0, 90, 180, 270)):
            page.Rotate = degrees
        pdf.save(f"{folder}/rotated-pikepdf.pdf", force_version="1.4",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)
    qpdf("--object-streams=disable", f"{folder}/rotated-pikepdf.pdf", f"{folder}/rotated.pdf")
    qpdf("--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--",
         f"{folder}/rotated.pdf", f"{folder}/rc4.pdf")
    qpdf("--allow-weak-crypto", "--encrypt", "user", "owner", "128", "--use-aes=n", "--",
         f"{folder}/rotated.pdf", f"{folder}/locked.pdf")
    qpdf("--force-version=1.7", f"{folder}/rotated.pdf", f"{folder}/v17.pdf")
    with open(f"{folder}/red.png", "wb") as out:
        out.write(picture(20, 10, (255, 0, 0)))
    # Crop boxes larger than the media box, reaching past it on every side, on a
    # page of its own and inherited from the tree's root; then one inside it.
    with pikepdf.open(f"{folder}/img2pdf.pdf") as pdf:
        pdf.pages[0].CropBox = [-100, -80, 600, 450]
        pdf.Root.Pages.CropBox = pikepdf.Array([-50, -50, 500, 500])
        pdf.pages[3].CropBox = [50, 50, 250, 350]
        pdf.save(f"{folder}/cropped.pdf", force_version="1.4",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)


def facts(path):
    pdf = pikepdf.open(path)
    info = {}
    for key, value in pdf.docinfo.items():
        info[key] = str(value)
    raw = open(path, "rb").read()
    trailer = raw[raw.rfind(b"trailer"):]
    prev = re.search(rb"/Prev\s+(\d+)", trailer)
    startxref = re.findall(rb"startxref\s+(\d+)", raw)
    result = {
        "pages": len(pdf.pages),
        "count": int(pdf.Root.Pages.Count),
        "encrypted": pdf.is_encrypted,
        "id0": bytes(pdf.trailer.ID[0]).hex() if "/ID" in pdf.trailer else "",
        "info": info,
        "prev": int(prev.group(1)) if prev else -1,
        "startxref": int(startxref[-1]) if startxref else -1,
    }
    print(json.dumps(result))


if __name__ == "__main__":
    {"make": make, "stamp": stamp, "facts": facts}[sys.argv[1]](sys.argv[2])
