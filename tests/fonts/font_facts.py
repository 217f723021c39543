#!/usr/bin/env python3
"""Font facts for the font tests, read with tools we did not write.

  afm-widths AFM winansi|builtin   the 256 widths a PDF font of the AFM should have,
                                   as JSON; null where the check has no opinion
  pfm AFM OUT [--charset N] [--family N] [--weight N] [--italic N]
                                   writes a PostScript PFM file of the AFM's metrics
                                   (winansi codes 32..255) and prints the widths
                                   a reader should take from it, as JSON
  pdf-fonts PDF [PASSWORD]         each font dictionary: base font, subtype, widths,
                                   font file lengths, as JSON
  pfb-with-trailer IN OUT          rewrites a PFB whose binary segment ends in the
                                   zeros and cleartomark as one with a trailer segment
  pfb-lengths PFB                  the lengths of the clear-text, binary and trailer
                                   segments of a PFB file, as JSON
"""
import json
import struct
import sys

from fontTools import afmLib, agl


def winansi_glyph(code):
    try:
        ch = bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        return None
    return agl.UV2AGL.get(ord(ch))


def afm_widths(afm, encoding):
    widths = [None] * 256
    for name, (code, wx, _) in afm._chars.items():
        if encoding == "builtin" and 0 <= code <= 255:
            widths[code] = wx
    if encoding == "winansi":
        for code in range(256):
            name = winansi_glyph(code)
            if name is not None and name in afm._chars:
                widths[code] = afm._chars[name][1]
    return widths


def make_pfm(afm, out, charset, family, weight, italic):
    first, last = 32, 255
    space = afm._chars["space"][1] if "space" in afm._chars else 250
    extent = []
    for code in range(first, last + 1):
        name = winansi_glyph(code)
        extent.append(afm._chars[name][1] if name in afm._chars else space)
    font_name = afm.FontName.encode("ascii") + b"\0"
    header = 199
    device = b"PostScript\0"
    face = afm.FamilyName.encode("ascii") + b"\0"
    device_at = header
    face_at = device_at + len(device)
    extent_at = face_at + len(face)
    driver_at = extent_at + 2 * len(extent)
    size = driver_at + len(font_name)

    b = bytearray(header)
    struct.pack_into("<HI", b, 0, 0x100, size)
    copyright = b"made by the font tests"
    b[6:6 + len(copyright)] = copyright
    ascent = afm.FontBBox[3]
    struct.pack_into("<HHHHHHH", b, 66, 0x81, 10, 300, 300, ascent, 0, 0)
    struct.pack_into("<BBBHBHHBHHBBBBH", b, 80, italic, 0, 0, weight, charset, 0, 1000,
                     family, extent[0], max(extent), first, last, 0, 0, 0)
    struct.pack_into("<IIII", b, 101, device_at, face_at, 0, 0)
    struct.pack_into("<HIIIIIII", b, 117, 30, 147, extent_at, 0, 0, 0, driver_at, 0)
    descent = afm.FontBBox[1]
    slant = int(round(float(afm.ItalicAngle) * 10))
    num = lambda v: int(float(v))
    struct.pack_into("<Hhhhhhhhhhhhhhhhhh", b, 147, 52, 240, 0, 1000, 3, 1000, 1000,
                     num(afm.CapHeight), num(afm.XHeight), num(afm.FontBBox[3]),
                     -num(descent), slant, 0, 0, 0, 0, -num(afm.UnderlinePosition),
                     num(afm.UnderlineThickness))
    data = bytes(b) + device + face + struct.pack("<%dH" % len(extent), *extent) + font_name
    assert len(data) == size
    with open(out, "wb") as f:
        f.write(data)
    widths = [250] * 256
    for i, w in enumerate(extent):
        widths[first + i] = w
    return widths


def pfb_lengths(path):
    data = open(path, "rb").read()
    lengths, at, part = [0, 0, 0], 0, 0
    while data[at + 1] != 3:
        kind = data[at + 1]
        (n,) = struct.unpack_from("<I", data, at + 2)
        part = 1 if kind == 2 else (0 if part == 0 else 2)
        lengths[part] += n
        at += 6 + n
    return lengths


def pfb_with_trailer(src, out):
    data = open(src, "rb").read()
    segments, at = [], 0
    while data[at + 1] != 3:
        (n,) = struct.unpack_from("<I", data, at + 2)
        segments.append((data[at + 1], data[at + 6:at + 6 + n]))
        at += 6 + n
    assert [k for k, _ in segments] == [1, 2]
    binary = segments[1][1]
    cut = binary.index(b"0" * 64)
    trailer = binary[cut:].replace(b"\r", b"\n")
    with open(out, "wb") as f:
        for kind, body in ((1, segments[0][1]), (2, binary[:cut]), (1, trailer)):
            f.write(struct.pack("<BBI", 0x80, kind, len(body)) + body)
        f.write(b"\x80\x03")


def pdf_fonts(path, password=""):
    import pikepdf
    fonts = []
    with pikepdf.open(path, password=password) as pdf:
        for obj in pdf.objects:
            if not isinstance(obj, pikepdf.Dictionary) or obj.get("/Type") != "/Font":
                continue
            entry = {"base": str(obj.get("/BaseFont", ""))[1:],
                     "subtype": str(obj.get("/Subtype", ""))[1:]}
            if "/Widths" in obj:
                first = int(obj.get("/FirstChar", 0))
                entry["first"] = first
                entry["widths"] = [int(w) for w in obj.Widths]
            descriptor = obj.get("/FontDescriptor")
            if descriptor is not None and "/FontFile" in descriptor:
                ff = descriptor.FontFile
                entry["lengths"] = [int(ff.get("/Length%d" % i, -1)) for i in (1, 2, 3)]
                entry["program"] = len(ff.read_bytes())
            if descriptor is not None:
                entry["flags"] = int(descriptor.Flags)
            fonts.append(entry)
    return fonts


def main():
    args = sys.argv[1:]
    if args[0] == "afm-widths":
        print(json.dumps(afm_widths(afmLib.AFM(args[1]), args[2])))
    elif args[0] == "pfm":
        opts = {"--charset": 0, "--family": 0x20, "--weight": 400, "--italic": 0}
        rest = args[3:]
        for i in range(0, len(rest), 2):
            opts[rest[i]] = int(rest[i + 1], 0)
        print(json.dumps(make_pfm(afmLib.AFM(args[1]), args[2], opts["--charset"],
                                  opts["--family"], opts["--weight"], opts["--italic"])))
    elif args[0] == "pdf-fonts":
        print(json.dumps(pdf_fonts(*args[1:])))
    elif args[0] == "pfb-with-trailer":
        pfb_with_trailer(args[1], args[2])
    elif args[0] == "pfb-lengths":
        print(json.dumps(pfb_lengths(args[1])))
    else:
        sys.exit("unknown command")


if __name__ == "__main__":
    main()
