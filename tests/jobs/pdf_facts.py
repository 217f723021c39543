# What a PDF written by a job says about itself, as pikepdf reads it: the
# outline titles in order, the document information, the viewer preferences,
# the page mode and layout, and the encryption.
import json
import sys

import pikepdf

path = sys.argv[1]
password = sys.argv[2] if len(sys.argv) > 2 else ""
with pikepdf.open(path, password=password) as pdf:
    facts = {"outlines": [], "info": {}, "viewer": {}, "page_mode": "", "encrypted": pdf.is_encrypted}
    with pdf.open_outline() as outline:
        def walk(items):
            for item in items:
                facts["outlines"].append(str(item.title))
                walk(item.children)
        walk(outline.root)
    for key, value in pdf.docinfo.items():
        facts["info"][str(key)[1:]] = str(value)
    root = pdf.Root
    if "/ViewerPreferences" in root:
        for key, value in root.ViewerPreferences.items():
            facts["viewer"][str(key)[1:]] = bool(value) if isinstance(value, bool) else str(value)
    if "/PageMode" in root:
        facts["page_mode"] = str(root.PageMode)[1:]
    if "/OpenAction" in root:
        facts["open_action"] = str(root.OpenAction[1])[1:]
    if pdf.is_encrypted:
        enc = pdf.encryption
        facts["encryption"] = {"bits": enc.bits, "R": enc.R, "P": int(enc.P)}
        allow = pdf.allow
        facts["allow"] = {"print": bool(allow.print_highres or allow.print_lowres),
                          "copy": bool(allow.extract), "modify": bool(allow.modify_other)}
    print(json.dumps(facts))
