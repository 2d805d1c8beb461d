#!/usr/bin/env python3
"""Checks a generated documentation site with a real HTML parser.

Every page must parse without a single parse error (html5lib in strict mode: balanced tags,
valid characters, proper nesting), hold no script but the search's (search.js, no inline code)
and no duplicate id, and name no
outside address. Every relative link, in the pages and in the SVG pictures, must lead to a file
of the site (pages stand in subfolders too, so a link is read from its page's folder) and, with
a fragment, to an element of that id in it.

Usage: check_site.py SITE_DIR [--expect-pages N]   (N pages besides the A-to-Z pages)
Exits 0 when the site is sound, 1 with one line per fault otherwise.
"""

import os
import posixpath
import sys
import urllib.parse
import xml.etree.ElementTree as ET

import html5lib

XLINK = "{http://www.w3.org/1999/xlink}href"
SVG_A = "{http://www.w3.org/2000/svg}a"


def parse_page(path, faults):
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    with open(path, "rb") as f:
        data = f.read()
    try:
        return parser.parse(data)
    except html5lib.html5parser.ParseError as e:
        faults.append("%s: does not parse: %s" % (path, e))
#Parsed again leniently, so that its links are still checked.
        return html5lib.HTMLParser(namespaceHTMLElements=False).parse(data)


def main(argv):
    site = argv[1]
    faults = []
    ids = {}    # file -> set of ids
    links = []  # (from file, href)
    names = []
    for folder, _, files in os.walk(site):
        for f in files:
            names.append(os.path.relpath(os.path.join(folder, f), site).replace(os.sep, "/"))
    for name in sorted(names):
        path = os.path.join(site, name)
        if name.endswith(".html"):
            doc = parse_page(path, faults)
            seen = set()
            for el in doc.iter():
                if not isinstance(el.tag, str):
                    continue
                if el.tag == "script" and (
                        not (el.get("src") or "").endswith("search.js") or (el.text or "").strip()):
                    faults.append("%s: a script element other than the search's" % name)
                i = el.get("id")
                if i is not None:
                    if i in seen:
                        faults.append("%s: id %s twice" % (name, i))
                    seen.add(i)
                for attr in ("href", "src", "data"):
                    v = el.get(attr)
                    if v is not None:
                        links.append((name, v))
            ids[name] = seen
        elif name.endswith(".svg"):
            try:
                root = ET.parse(path).getroot()
            except ET.ParseError as e:
                faults.append("%s: not well-formed: %s" % (name, e))
                continue
            ids[name] = {el.get("id") for el in root.iter() if el.get("id")}
            for el in root.iter(SVG_A):
                v = el.get(XLINK) or el.get("href")
                if v is not None:
                    links.append((name, v))
        else:
            ids[name] = set()
    for origin, href in links:
        parts = urllib.parse.urlsplit(href)
        if parts.scheme or parts.netloc:
            faults.append("%s: outside address %s" % (origin, href))
            continue
        target = origin
        if parts.path:
            target = posixpath.normpath(
                posixpath.join(posixpath.dirname(origin), urllib.parse.unquote(parts.path)))
        if target not in ids:
            faults.append("%s: link %s leads to no file of the site" % (origin, href))
            continue
        frag = urllib.parse.unquote(parts.fragment)
        if frag and frag not in ids[target]:
            faults.append("%s: link %s leads to no element of that id" % (origin, href))
    if "index.html" not in ids:
        faults.append("no index.html")
    if len(argv) > 3 and argv[2] == "--expect-pages":
        # The A-to-Z pages follow the names, so they are not counted.
        pages = [n for n in ids if n.endswith(".html") and not n.startswith("az-")]
        if len(pages) != int(argv[3]):
            faults.append("%d pages besides A to Z, expected %s" % (len(pages), argv[3]))
        if not any(n.startswith("az-") for n in ids):
            faults.append("no A-to-Z page")
    for f in faults[:50]:
        print(f)
    if len(faults) > 50:
        print("... and %d more" % (len(faults) - 50))
    print("%d pages, %d links checked, %d faults" % (len(ids), len(links), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
