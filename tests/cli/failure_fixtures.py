#!/usr/bin/python3
"""Damaged and refused inputs and outputs for the failure-reason tests.

  failure_fixtures.py FOLDER    writes the fixtures into FOLDER
"""
import struct
import subprocess
import sys
import zlib


def run(*args):
    subprocess.run(args, check=True)


def ifd_entries(data, big):
    """(tag, type, count, value offset in the file) of the first directory."""
    order = "<" if data[:2] == b"II" else ">"
    # BigTIFF widens offsets and counts to 8 bytes, and entries to 20.
    offset, count, entry, value = ("Q", "Q", 20, 12) if big else ("I", "H", 12, 8)
    ifd = struct.unpack_from(order + offset, data, 8 if big else 4)[0]
    first = ifd + struct.calcsize(count)
    for i in range(struct.unpack_from(order + count, data, ifd)[0]):
        at = first + entry * i
        tag, kind, n = struct.unpack_from(order + "HH" + offset, data, at)
        yield tag, kind, n, at + value


def patch_strip(data, big, offset=None, count=None):
    """Sets the first page's single strip offset and/or byte count."""
    data = bytearray(data)
    order = "<" if data[:2] == b"II" else ">"
    for tag, kind, n, at in ifd_entries(bytes(data), big):
        if n != 1 or tag not in (273, 279):
            continue
        value = offset if tag == 273 else count if tag == 279 else None
        if value is None:
            continue
        fmt = {3: "H", 4: "I", 16: "Q"}[kind]
        struct.pack_into(order + fmt, data, at, value)
    return bytes(data)


def strip_of(data, big):
    offset = count = None
    order = "<" if data[:2] == b"II" else ">"
    for tag, kind, n, at in ifd_entries(data, big):
        if tag not in (273, 279):
            continue
        fmt = {3: "H", 4: "I", 16: "Q"}[kind]
        if tag == 273:
            offset = struct.unpack_from(order + fmt, data, at)[0]
        if tag == 279:
            count = struct.unpack_from(order + fmt, data, at)[0]
    return offset, count


def last_strip_cut(source, target):
    """`source` with its last page's strip byte count cut to 16: that page's LZW
    codes end before its rows do."""
    with open(source, "rb") as f:
        data = bytearray(f.read())
    order = "<" if data[:2] == b"II" else ">"
    ifd = struct.unpack_from(order + "I", data, 4)[0]
    while True:
        n = struct.unpack_from(order + "H", data, ifd)[0]
        following = struct.unpack_from(order + "I", data, ifd + 2 + 12 * n)[0]
        if following == 0:
            break
        ifd = following
    for i in range(struct.unpack_from(order + "H", data, ifd)[0]):
        at = ifd + 2 + 12 * i
        tag, kind = struct.unpack_from(order + "HH", data, at)
        if tag == 279:
            struct.pack_into(order + ("H" if kind == 3 else "I"), data, at + 8, 16)
    with open(target, "wb") as f:
        f.write(bytes(data))


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main(folder):
    gm = ["gm", "convert", "-size", "200x120", "gradient:white-black", "-type", "Grayscale"]
    # One LZW strip per page: the damage below hits the data, not the layout.
    run(*gm, "-compress", "LZW", "-define", "tiff:rows-per-strip=120", f"{folder}/lzw.tif")
    with open(f"{folder}/lzw.tif", "rb") as f:
        lzw = f.read()
    offset, count = strip_of(lzw, False)

    # The file cut in the middle of its strip, directory and all.
    with open(f"{folder}/truncated.tif", "wb") as f:
        f.write(lzw[: offset + count // 2])

    # Three pages, the third damaged.
    run("tiffcp", "-c", "lzw", f"{folder}/lzw.tif", f"{folder}/lzw.tif", f"{folder}/lzw.tif",
        f"{folder}/three.tif")
    last_strip_cut(f"{folder}/three.tif", f"{folder}/damaged.tif")

    # A page of JPEG data whose strip ends halfway through its coded picture: the
    # byte count says so, the file holds it whole.
    run(*gm[:-2], "-type", "TrueColor", "-depth", "8", "-compress", "None",
        f"{folder}/colour.tif")
    run("tiffcp", "-c", "jpeg", "-r", "120", f"{folder}/colour.tif", f"{folder}/jpeg-strip.tif")
    with open(f"{folder}/jpeg-strip.tif", "rb") as f:
        jpeg_strip = f.read()
    _, jpeg_count = strip_of(jpeg_strip, False)
    with open(f"{folder}/jpeg-strip-short.tif", "wb") as f:
        f.write(patch_strip(jpeg_strip, False, count=jpeg_count // 2))

    # A TIFF header whose first-directory offset is 0, with the page it no longer
    # points to after it; and a file of no bytes under a TIFF name.
    with open(f"{folder}/no-page.tif", "wb") as f:
        f.write(lzw[:4] + bytes(4) + lzw[8:])
    open(f"{folder}/empty.tif", "wb").close()

    # Three Group 4 pages whose chain of directories breaks off: the file cut
    # inside the third directory, the second linking past the end of the file,
    # the third linking back to the first.
    run("gm", "convert", "-size", "200x120", "xc:gray", "+noise", "Random", "-monochrome",
        "-compress", "Group4", f"{folder}/fax.tif")
    run("tiffcp", f"{folder}/fax.tif", f"{folder}/fax.tif", f"{folder}/fax.tif",
        f"{folder}/fax3.tif")
    with open(f"{folder}/fax3.tif", "rb") as f:
        fax = f.read()
    order = "<" if fax[:2] == b"II" else ">"
    ifds = [struct.unpack_from(order + "I", fax, 4)[0]]
    while len(ifds) < 3:
        n = struct.unpack_from(order + "H", fax, ifds[-1])[0]
        ifds.append(struct.unpack_from(order + "I", fax, ifds[-1] + 2 + 12 * n)[0])

    def relinked(ifd, target):
        data = bytearray(fax)
        n = struct.unpack_from(order + "H", data, ifd)[0]
        struct.pack_into(order + "I", data, ifd + 2 + 12 * n, target)
        return bytes(data)

    with open(f"{folder}/chain-cut.tif", "wb") as f:
        f.write(fax[: ifds[2] + 20])
    with open(f"{folder}/chain-past.tif", "wb") as f:
        f.write(relinked(ifds[1], len(fax) + 4096))
    with open(f"{folder}/chain-loop.tif", "wb") as f:
        f.write(relinked(ifds[2], ifds[0]))

    # BigTIFF whose strip lies past the end of the file.
    run("tiffcp", "-8", f"{folder}/lzw.tif", f"{folder}/big.tif")
    with open(f"{folder}/big.tif", "rb") as f:
        big = f.read()
    with open(f"{folder}/bigtiff.tif", "wb") as f:
        f.write(patch_strip(big, True, offset=len(big) + 4096))

    # A PNG (under a name this edition takes) whose header claims far more rows
    # than its data holds.
    with open(f"{folder}/lying.tif", "wb") as f:
        f.write(png(4000, 3000, b"\x00" + b"\x80" * 4000))

    # A black-and-white page whose Group 4 data goes into the PDF as it is, far
    # larger than the file-size limit the full-disk case sets.
    run("gm", "convert", "-size", "800x800", "xc:gray", "+noise", "Random", "-monochrome",
        "-compress", "Group4", f"{folder}/noise.tif")

    # Existing PDFs that cannot take more pages.
    run(*gm, f"{folder}/page.pdf")
    run("qpdf", "--object-streams=generate", f"{folder}/page.pdf", f"{folder}/xref-streams.pdf")
    # Marked 1.4 (one byte, no offset moves), so that only its cross-reference
    # streams stand in the way.
    with open(f"{folder}/xref-streams.pdf", "r+b") as f:
        assert f.read(8) == b"%PDF-1.5"
        f.seek(7)
        f.write(b"4")
    run("qpdf", "--allow-weak-crypto", "--force-version=1.4", "--object-streams=disable",
        "--encrypt", "user", "owner", "128", "--use-aes=n", "--", f"{folder}/page.pdf",
        f"{folder}/locked.pdf")
    # Its last startxref points past its end (the number's digits alone changed),
    # and a text file under a PDF's name.
    with open(f"{folder}/page.pdf", "rb") as f:
        page = f.read()
    at = page.rindex(b"startxref") + len(b"startxref")
    digits = page[at:].split()[0]
    with open(f"{folder}/startxref-past.pdf", "wb") as f:
        f.write(page[:at] + page[at:].replace(digits, str(len(page) + 1000).encode(), 1))
    with open(f"{folder}/words.pdf", "w") as f:
        f.write("Minutes of the meeting\n")


def tiff(path, width, height, tags, strip):
    """A one-page little-endian TIFF with one strip; `tags` as (tag, type, value)."""
    tags = sorted(tags + [(273, 4, 0), (279, 4, len(strip))])
    at = 8 + 2 + 12 * len(tags) + 4
    entries = b""
    for tag, kind, value in tags:
        value = at if tag == 273 else value
        entries += struct.pack("<HHI", tag, kind, 1)
        entries += struct.pack("<I", value) if kind == 4 else struct.pack("<HH", value, 0)
    with open(path, "wb") as f:
        f.write(b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(tags)) + entries +
                struct.pack("<I", 0) + strip)


def bmp(path, bits, palette, pixels_at, width, height, cut=0):
    """An uncompressed bitmap whose header puts its pixels at `pixels_at`, its
    palette of `palette` entries and its rows of a noise pattern written where a
    sound file has them, `cut` bytes short."""
    stride = (width * bits + 31) // 32 * 4
    first = 14 + 40 + 4 * palette
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height,
                         2835, 2835, palette, 0)
    colours = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(palette))
    rows = bytes((x * 7 + y * 13) % 251 for y in range(height) for x in range(stride))
    data = (b"BM" + struct.pack("<IHHI", first + len(rows), 0, 0, pixels_at) + header + colours +
            rows)
    with open(path, "wb") as f:
        f.write(data[: len(data) - cut])


def rle8_bmp(path, width, height, runs):
    """An 8-bit run-length bitmap of 16 colours whose coded data is `runs`."""
    first = 14 + 40 + 4 * 16
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(runs), 2835, 2835,
                         16, 0)
    colours = b"".join(struct.pack("<BBBB", 16 * i, 255 - 16 * i, 8 * i, 0) for i in range(16))
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", first + len(runs), 0, 0, first) + header +
                colours + runs)


def causes(folder):
    """Files whose failures point at a cause other than the obvious one."""
    # 100000 x 100000 white Group 4 rows (one vertical-mode code each): a real
    # page, above what may be decoded when -B asks for another compression.
    rows = 100000
    bits = "1" * rows + "000000000001" * 2
    bits += "0" * (-len(bits) % 8)
    g4 = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    tiff(f"{folder}/huge.tif", rows, rows,
         [(256, 4, rows), (257, 4, rows), (258, 3, 1), (259, 3, 4), (262, 3, 0), (277, 3, 1),
          (278, 4, rows)], g4)
    # 3-bit grey samples: a kind libtiff does not decode.
    tiff(f"{folder}/bits3.tif", 16, 8,
         [(256, 3, 16), (257, 3, 8), (258, 3, 3), (259, 3, 1), (262, 3, 1), (277, 3, 1),
          (278, 3, 8)], bytes(6 * 8))

    with open(f"{folder}/lzw.tif", "rb") as f:
        lzw = f.read()
    offset, count = strip_of(lzw, False)
    # The strip's byte count runs 100 bytes past the end of the file.
    with open(f"{folder}/strip-past.tif", "wb") as f:
        f.write(patch_strip(lzw, False, count=len(lzw) - offset + 100))

    # Two pages, the second one damaged.
    run("tiffcp", "-c", "lzw", f"{folder}/lzw.tif", f"{folder}/lzw.tif", f"{folder}/two.tif")
    last_strip_cut(f"{folder}/two.tif", f"{folder}/damaged2.tif")

    # A GIF cut in the middle of its pixels, under a name this edition takes.
    run("gm", "convert", "-size", "100x80", "plasma:fractal", f"{folder}/whole.gif")
    with open(f"{folder}/whole.gif", "rb") as f:
        gif = f.read()
    with open(f"{folder}/gif-cut.tif", "wb") as f:
        f.write(gif[: len(gif) // 2])

    # Colour noise, which no compression makes small: its re-encoded page is far
    # larger than the file-size limits the tests set.
    run("gm", "convert", "-size", "400x300", "xc:gray", "+noise", "Random", "-depth", "8",
        "-compress", "LZW", f"{folder}/colour-noise.tif")
    # Eight Group 4 noise pages, copied into the PDF as they are.
    run("tiffcp", *([f"{folder}/noise.tif"] * 8), f"{folder}/noise8.tif")
    # Files the conversion plug-in turns into TIFF pages in the temporary folder.
    # Grey noise as a Photoshop file (Debian's GraphicsMagick writes none;
    # ImageMagick does): its TIFF is far larger than the limits the tests set.
    run("convert-im6.q16", "-size", "300x300", "xc:gray", "+noise", "Random", "-depth", "8",
        f"{folder}/noise.psd")
    # 256 colours of noise as an X pixmap: its LZW page (about 56 KB) stays under a
    # limit of 80 KiB, which its JPEG at quality 100 (about 117 KB) passes.
    run("gm", "convert", "-size", "200x200", "xc:gray", "+noise", "Random", "-colors", "256",
        f"{folder}/palette-noise.xpm")

    # Bitmaps whose pixel offset points back into what comes before the pixels:
    # an 8-bit one into its 252-entry palette (the file one byte short, as such a
    # file was met), a 24-bit one into its header.
    bmp(f"{folder}/palette-offset.bmp", 8, 252, 54, 16, 8, cut=1)
    bmp(f"{folder}/header-offset.bmp", 24, 0, 30, 16, 8)
    # A sound 24-bit bitmap, cut short half-way through its rows.
    bmp(f"{folder}/cut.bmp", 24, 0, 54, 16, 8, cut=200)
    # Run-length bitmaps whose runs go on past their row of 16 pixels (no end of
    # line between rows), or whose delta moves beyond the last of 8 rows.
    rle8_bmp(f"{folder}/runs-past-row.bmp", 16, 8, bytes([16, 3, 16, 5] * 4) + b"\0\1")
    rle8_bmp(f"{folder}/delta-past-image.bmp", 16, 8,
             bytes([16, 3, 0, 0, 0, 2, 0, 9, 16, 5]) + b"\0\1")
    # Pictures cut short in their coded data, which the general edition decodes: a
    # colour JPEG (libjpeg's), a CMYK one (GraphicsMagick's) and a PNG.
    run("gm", "convert", "-size", "120x90", "plasma:fractal", f"{folder}/whole.jpg")
    run("gm", "convert", f"{folder}/whole.jpg", "-colorspace", "CMYK", f"{folder}/whole-cmyk.jpg")
    run("gm", "convert", f"{folder}/whole.jpg", f"{folder}/whole.png")
    for whole, cut in (("whole.jpg", "cut.jpg"), ("whole-cmyk.jpg", "cut-cmyk.jpg"),
                       ("whole.png", "cut.png")):
        with open(f"{folder}/{whole}", "rb") as f:
            data = f.read()
        with open(f"{folder}/{cut}", "wb") as f:
            f.write(data[: len(data) * 2 // 3])
    # A bitmap whose pixels are a JPEG picture (compression 4, no bit count), and an
    # OS/2 2.x bitmap whose header stops after its bit count (16 bytes).
    run("gm", "convert", "-size", "16x8", "gradient:white-black", f"{folder}/small.jpg")
    with open(f"{folder}/small.jpg", "rb") as f:
        jpeg = f.read()
    info = struct.pack("<IiiHHIIiiII", 40, 16, 8, 1, 0, 4, len(jpeg), 2835, 2835, 0, 0)
    with open(f"{folder}/jpeg.bmp", "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + len(jpeg), 0, 0, 54) + info + jpeg)
    rows = bytes((x * 7 + y * 13) % 251 for y in range(8) for x in range(48))
    with open(f"{folder}/os2-short.bmp", "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 30 + len(rows), 0, 0, 30) +
                struct.pack("<IIIHH", 16, 16, 8, 1, 24) + rows)

    # A GIF whose LZW minimum code size is 11 (codes of 12 bits from the start),
    # under a name this edition takes: two by two pixels of its two colours.
    codes, bits, count, packed = [2048, 0, 1, 1, 0, 2049], 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 12
        while count >= 8:
            packed.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        packed.append(bits)
    with open(f"{folder}/code-size-11.tif", "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", 2, 2, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff" +
                b"," + struct.pack("<HHHHB", 0, 0, 2, 2, 0) + bytes([11, len(packed)]) + packed +
                b"\0;")

    # An LZW strip whose codes, a few bytes in, name entries not yet in the table.
    with open(f"{folder}/lzw-codes.tif", "wb") as f:
        f.write(lzw[: offset + 40] + b"\xff" * 20 + lzw[offset + 60:])

    # Files that the image library reads through GraphicsMagick in the general
    # edition, or that go to the conversion plug-in: a Sun raster whose header gives
    # no size; a FITS file whose primary header has no axes; an SGI image whose
    # run-length rows lie past its end; a Photoshop file cut in half; a cursor whose
    # image is no bitmap.
    with open(f"{folder}/header.ras", "wb") as f:
        f.write(b"\x59\xA6\x6A\x95" + bytes(28))
    cards = ["SIMPLE  =                    T", "BITPIX  =                    8",
             "NAXIS   =                    0", "END"]
    with open(f"{folder}/no-axes.fits", "w") as f:
        f.write("".join(c.ljust(80) for c in cards).ljust(2880))
    sgi = struct.pack(">hbbHHHHii", 474, 1, 1, 2, 16, 8, 1, 0, 255).ljust(512, b"\0")
    with open(f"{folder}/rows-past.sgi", "wb") as f:
        f.write(sgi + struct.pack(">8i", *[99999] * 8) + struct.pack(">8i", *[20] * 8))
    run("convert-im6.q16", "-size", "30x20", "xc:red", f"{folder}/red.psd")
    with open(f"{folder}/red.psd", "rb") as f:
        psd = f.read()
    with open(f"{folder}/cut.psd", "wb") as f:
        f.write(psd[: len(psd) // 2])
    with open(f"{folder}/no-bitmap.cur", "wb") as f:
        f.write(struct.pack("<HHHBBBBHHII", 0, 2, 1, 16, 16, 0, 0, 1, 1, 40, 22) +
                b"\x28\0\0\0" + b"\xff" * 36)

    # A strip of 20000 x 3 pixels: fitted to a paper page, less than a point high.
    run("gm", "convert", "-size", "20000x3", "xc:white", "-monochrome", "-compress", "Group4",
        f"{folder}/thin.tif")

    # A JPEG 2000 file cut in the middle of its tile data, and a code stream whose
    # size (one tile of 100000 x 100000 pixels) is beyond what is decoded.
    run("gm", "convert", "-size", "120x90", "plasma:fractal", "-depth", "8",
        f"{folder}/plasma.ppm")
    for name in ("whole.jp2", "whole.j2k"):
        subprocess.run(["opj_compress", "-i", f"{folder}/plasma.ppm", "-o", f"{folder}/{name}"],
                       check=True, stdout=subprocess.DEVNULL)
    with open(f"{folder}/whole.jp2", "rb") as f:
        jp2 = f.read()
    with open(f"{folder}/cut.jp2", "wb") as f:
        f.write(jp2[: len(jp2) // 2])
    with open(f"{folder}/whole.j2k", "rb") as f:
        j2k = bytearray(f.read())
    # The SIZ segment follows the start of the code stream: the image's and the
    # tile's sides are its 2nd, 3rd, 6th and 7th 32-bit values.
    assert j2k[2:4] == b"\xff\x51"
    for at in (8, 12, 24, 28):
        struct.pack_into(">I", j2k, at, 100000)
    with open(f"{folder}/huge.jpc", "wb") as f:
        f.write(bytes(j2k))


if __name__ == "__main__":
    main(sys.argv[1])
    causes(sys.argv[1])
