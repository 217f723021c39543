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
    form(folder)
    links(folder)
    named(folder)
    layers(folder)


def appearance(pdf, width, height, content, resources=None):
    stream = pikepdf.Stream(pdf, content.encode())
    stream.Type = pikepdf.Name.XObject
    stream.Subtype = pikepdf.Name.Form
    stream.BBox = [0, 0, width, height]
    if resources is not None:
        stream.Resources = resources
    return pdf.make_indirect(stream)


def form(folder):
    """Two pages: a text field whose widget is a kid of its field on page 1, and
    a radio group of two buttons, the second selected, on page 2."""
    with pikepdf.open(f"{folder}/qpdf.pdf") as pdf:
        del pdf.pages[2:]
        first, second = pdf.pages[0].obj, pdf.pages[1].obj
        helv = pdf.make_indirect(pikepdf.Dictionary(
            Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1, BaseFont=pikepdf.Name.Helvetica,
            Encoding=pikepdf.Name.WinAnsiEncoding))
        fonts = pikepdf.Dictionary(Font=pikepdf.Dictionary(Helv=helv))
        text = pdf.make_indirect(pikepdf.Dictionary(
            FT=pikepdf.Name.Tx, T=pikepdf.String("name"), V=pikepdf.String("Alice"),
            DA=pikepdf.String("/Helv 8 Tf 0 g")))
        shown = appearance(pdf, 40, 12,
                           "1 1 0 rg 0 0 40 12 re f BT /Helv 8 Tf 0 g 2 3 Td (Alice) Tj ET", fonts)
        widget = pdf.make_indirect(pikepdf.Dictionary(
            Type=pikepdf.Name.Annot, Subtype=pikepdf.Name.Widget, Rect=[4, 4, 44, 16], F=4,
            P=first, Parent=text, AP=pikepdf.Dictionary(N=shown)))
        text.Kids = [widget]
        first.Annots = pdf.make_indirect(pikepdf.Array([widget]))

        dot = ("0 0 1 rg 6 6 m 6 9.3 3.3 12 0 12 c -3.3 12 -6 9.3 -6 6 c "
               "-6 2.7 -3.3 0 0 0 c 3.3 0 6 2.7 6 6 c f")
        radio = pdf.make_indirect(pikepdf.Dictionary(
            FT=pikepdf.Name.Btn, Ff=49152, T=pikepdf.String("choice"), V=pikepdf.Name.B))
        buttons = []
        for i, state in enumerate(("A", "B")):
            on = appearance(pdf, 12, 12, "q 1 0 0 1 6 0 cm " + dot + " Q")
            off = appearance(pdf, 12, 12, "0 0 0 RG 0.5 0.5 11 11 re S")
            buttons.append(pdf.make_indirect(pikepdf.Dictionary(
                Type=pikepdf.Name.Annot, Subtype=pikepdf.Name.Widget, F=4,
                Rect=[4 + 16 * i, 4, 16 + 16 * i, 16], P=second, Parent=radio,
                AS=pikepdf.Name("/B" if state == "B" else "/Off"),
                AP=pikepdf.Dictionary(N=pikepdf.Dictionary({f"/{state}": on, "/Off": off})))))
        radio.Kids = buttons
        second.Annots = pikepdf.Array(buttons)
        pdf.Root.AcroForm = pdf.make_indirect(pikepdf.Dictionary(
            Fields=[text, radio], DR=fonts, DA=pikepdf.String("/Helv 0 Tf 0 g"),
            NeedAppearances=False))
        pdf.save(f"{folder}/form.pdf", force_version="1.4",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)


def links(folder):
    """Page 1 links to page 3 in every way a destination can be named, and to
    page 1 and a web address; each link is told by its /Contents."""
    with pikepdf.open(f"{folder}/qpdf.pdf") as pdf:
        first, third = pdf.pages[0].obj, pdf.pages[2].obj
        pdf.Root.Dests = pikepdf.Dictionary(Third=pikepdf.Array([third, pikepdf.Name.Fit]))
        leaf = pdf.make_indirect(pikepdf.Dictionary(
            Limits=[pikepdf.String("third"), pikepdf.String("third")],
            Names=[pikepdf.String("third"), pdf.make_indirect(pikepdf.Dictionary(
                D=[third, pikepdf.Name.Fit]))]))
        pdf.Root.Names = pikepdf.Dictionary(
            Dests=pdf.make_indirect(pikepdf.Dictionary(Kids=[leaf])))

        def link(label, **target):
            return pdf.make_indirect(pikepdf.Dictionary(
                Type=pikepdf.Name.Annot, Subtype=pikepdf.Name.Link, Rect=[0, 0, 10, 10],
                Border=[0, 0, 0], Contents=pikepdf.String(label), **target))

        def goto(page):
            return pdf.make_indirect(pikepdf.Dictionary(
                S=pikepdf.Name.GoTo, D=[page, pikepdf.Name.Fit]))

        first.Annots = pikepdf.Array([
            link("action", A=goto(third)),
            link("string", Dest=pikepdf.String("third")),
            link("name", Dest=pikepdf.Name.Third),
            link("array", Dest=pdf.make_indirect(pikepdf.Array([third, pikepdf.Name.Fit]))),
            link("own page", A=goto(first)),
            link("web", A=pikepdf.Dictionary(S=pikepdf.Name.URI,
                                              URI=pikepdf.String("https://example.org/"))),
        ])
        pdf.save(f"{folder}/links.pdf", force_version="1.4",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)


def named(folder):
    """Page 1 links by name to pages 2, 3 and 1 through a name tree of a hundred
    leaves whose arrays, keys, limits and values are each an object of their own;
    each link is told by its /Contents."""
    with pikepdf.open(f"{folder}/qpdf.pdf") as pdf:
        held = pdf.make_indirect
        pages = [page.obj for page in pdf.pages]
        leaves = []
        for i in range(100):
            key = held(pikepdf.String(f"N{i:03d}"))
            leaves.append(held(pikepdf.Dictionary(
                Limits=held(pikepdf.Array([key, key])),
                Names=held(pikepdf.Array([key, held(pikepdf.Array(
                    [pages[i % 4], pikepdf.Name.XYZ, 0, 0, 0]))])))))
        pdf.Root.Names = pikepdf.Dictionary(
            Dests=held(pikepdf.Dictionary(Kids=held(pikepdf.Array(leaves)))))

        def link(label, **target):
            return held(pikepdf.Dictionary(
                Type=pikepdf.Name.Annot, Subtype=pikepdf.Name.Link, Rect=[0, 0, 10, 10],
                Border=[0, 0, 0], Contents=pikepdf.String(label), **target))

        def goto(name):
            return pikepdf.Dictionary(S=pikepdf.Name.GoTo, D=pikepdf.String(name))

        pages[0].Annots = pikepdf.Array([
            link("page 2", A=goto("N097")),
            link("page 3", Dest=held(pikepdf.String("N098"))),
            link("page 1", A=held(goto("N096"))),
        ])
        pdf.save(f"{folder}/named.pdf", force_version="1.4",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)


def layers(folder):
    """Optional content over the pages of qpdf.pdf. layers.pdf: page 1 a board
    (hidden) and a label (shown), page 2 a note (hidden), page 3 a form drawn
    when any of the note's group and a spare group (hidden, on no page) is on;
    its configuration has a name, an order and radio buttons. layers-off.pdf: a
    base state of off, page 1 a group it lists as on and one it does not."""
    def group(pdf, name):
        return pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.OCG,
                                                    Name=pikepdf.String(name)))

    def draw(pdf, page, properties, marks):
        """Rectangles in the page's lower-left quarter, each in its optional content."""
        width, height = float(page.mediabox[2]), float(page.mediabox[3])
        content = ""
        for i, (tag, colour) in enumerate(marks):
            content += (f"q {colour} rg /OC /{tag} BDC {i * width / 8} 0 {width / 2} "
                        f"{height / 2} re f EMC Q ")
        page.obj.Resources.Properties = pikepdf.Dictionary(properties)
        page.contents_add(pikepdf.Stream(pdf, content.encode()))

    with pikepdf.open(f"{folder}/qpdf.pdf") as pdf:
        board, label, note, spare = (group(pdf, n) for n in ("Board", "Label", "Note", "Spare"))
        draw(pdf, pdf.pages[0], {"/b": board, "/l": label}, [("b", "0 1 0"), ("l", "0 0 1")])
        draw(pdf, pdf.pages[1], {"/n": note}, [("n", "1 0 0")])
        either = pdf.make_indirect(pikepdf.Dictionary(
            Type=pikepdf.Name.OCMD, OCGs=[note, spare], P=pikepdf.Name.AnyOn))
        draw(pdf, pdf.pages[2], {"/e": either}, [("e", "1 0 1")])
        pdf.Root.OCProperties = pikepdf.Dictionary(
            OCGs=[board, label, note, spare],
            D=pikepdf.Dictionary(
                Name=pikepdf.String("Layers"), OFF=[board, note, spare],
                Order=[label, pikepdf.String("Hidden"), [board, note, spare]],
                RBGroups=[[board, label]]))
        pdf.save(f"{folder}/layers.pdf", force_version="1.5",
                 object_stream_mode=pikepdf.ObjectStreamMode.disable)

    with pikepdf.open(f"{folder}/qpdf.pdf") as pdf:
        shown, hidden = group(pdf, "Shown"), group(pdf, "Hidden")
        draw(pdf, pdf.pages[0], {"/s": shown, "/h": hidden}, [("s", "0 1 1"), ("h", "1 1 0")])
        pdf.Root.OCProperties = pikepdf.Dictionary(
            OCGs=pdf.make_indirect(pikepdf.Array([shown, hidden])),
            D=pdf.make_indirect(pikepdf.Dictionary(BaseState=pikepdf.Name.OFF, ON=[shown])))
        pdf.save(f"{folder}/layers-off.pdf", force_version="1.5",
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
