#!/usr/bin/python3
"""What pikepdf sees of the annotations of a file, as JSON.

  annotation_facts.py FILE [PASSWORD]

One list per page; each annotation is a dictionary of its subtype, rectangle, texts,
destination (a page of this file as "page:N", from 1) and action.
"""
import json
import sys

import pikepdf


def text(value):
    return str(value) if value is not None else None


def plain(value):
    if isinstance(value, pikepdf.Array):
        return [plain(v) for v in value]
    return str(value)


def main(path, password=""):
    pdf = pikepdf.open(path, password=password)
    pages = {page.objgen: n for n, page in enumerate(pdf.pages, start=1)}
    result = []
    for page in pdf.pages:
        annots = []
        for annot in page.obj.get("/Annots", []):
            fact = {
                "subtype": str(annot.Subtype),
                "rect": [float(v) for v in annot.Rect],
                "contents": text(annot.get("/Contents")),
                "title": text(annot.get("/T")),
                "name": text(annot.get("/Name")),
            }
            if "/Dest" in annot:
                dest = annot.Dest
                target = dest[0]
                fact["dest"] = ["page:%d" % pages.get(target.objgen, 0)] + [
                    str(v) for v in list(dest)[1:]]
            action = annot.get("/A")
            if action is not None:
                fact["action"] = str(action.S)
                if "/URI" in action:
                    fact["uri"] = str(action.URI)
                if "/D" in action:
                    fact["remote"] = [int(action.D[0])] + [str(v) for v in list(action.D)[1:]]
                if "/F" in action:
                    fact["file"] = str(action.F.F)
            if "/BS" in annot:
                fact["bs"] = {k: plain(v) for k, v in annot.BS.items()}
            annots.append(fact)
        result.append(annots)
    print(json.dumps(result))


if __name__ == "__main__":
    main(*sys.argv[1:])
