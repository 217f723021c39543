#!/usr/bin/python3
"""Existing PDFs made by other programs, and what pikepdf sees in a file.

  append_fixtures.py make FOLDER    writes the fixtures into FOLDER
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
    {"make": make, "facts": facts}[sys.argv[1]](sys.argv[2])
