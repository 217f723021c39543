#!/usr/bin/python3
"""Existing PDFs of other programs for the stamping tests.

  stamp_fixtures.py FOLDER    writes the fixtures into FOLDER
"""
import io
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


def main(folder):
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


if __name__ == "__main__":
    main(sys.argv[1])
