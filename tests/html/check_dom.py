#!/usr/bin/env python3
"""Checks the DOM that a browser built from the index and the first source page of the sample
application's site (dumped by headless Chromium).

The index must link every source page and every routine; the source page must hold each line as
an element L<n> whose text is the line's code alone (its number and marks are drawn by the style
sheet), link its calls to the routines they call, mark its INCLUDE file inline, and hold no
script but the search's.

Usage: check_dom.py INDEX_DOM PAGE_DOM
"""

import sys
from html.parser import HTMLParser


class Dom(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.ids = {}        # id -> (tag, classes)
        self.links = []      # (href, text, classes)
        self.code = {}       # line id -> text of its element
        self.scripts = 0
        self._line = None
        self._code_depth = None
        self._link = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if tag == "script" and not (a.get("src") or "").endswith("search.js"):
            self.scripts += 1
        if "id" in a:
            self.ids[a["id"]] = (tag, classes)
        line = a.get("id") or ""
        if tag == "p" and line.lstrip("I0123456789-").startswith("L"):
            self._line = line
            self._code_depth = len(self.stack)
            self.code[line] = ""
        if tag == "a":
            self._link = [a.get("href", ""), "", classes]
        self.stack.append(tag)

    def handle_endtag(self, tag):
        while self.stack:
            top = self.stack.pop()
            if top == "a" and self._link:
                self.links.append(tuple(self._link))
                self._link = None
            if self._code_depth is not None and len(self.stack) == self._code_depth:
                self._code_depth = None
                self._line = None
            if top == tag:
                break

    def handle_data(self, data):
        if self._code_depth is not None and self._line:
            self.code[self._line] += data
        if self._link is not None:
            self._link[1] += data


def load(path):
    d = Dom()
    with open(path, encoding="utf-8") as f:
        d.feed(f.read())
    return d


def main(index_path, page_path):
    faults = []
    index, page = load(index_path), load(page_path)
    pages = {h.split("#")[0] for h, _, _ in index.links if h.endswith(".PRG.html") or ".PRG.html#" in h}
    if len(pages) != 4:
        faults.append("the index links %d source pages, not 4" % len(pages))
    for name in ("OpenFiles", "CustMenu", "PrintInv"):
        if not any(t == name for _, t, _ in index.links):
            faults.append("the index does not list routine %s" % name)
    if index.scripts or page.scripts:
        faults.append("a script other than the search's in a page")
    if "L1" not in page.ids or page.ids["L1"][0] != "p":
        faults.append("no line element L1")
    first = page.code.get("L1", "")
    if not first.startswith("*****"):
        faults.append("line 1 reads %r" % first)
    if page.code.get("L6", "") != "INCLUDE $ 'COMMON.PRG'":
        faults.append("line 6 reads %r" % page.code.get("L6"))
    if not any(i.startswith("I1-L") for i in page.ids):
        faults.append("the included COMMON.PRG is not shown inline")
    calls = [(h, t) for h, t, c in page.links if "call" in c]
    if not any(t == "CustMenu" and "#r-CustMenu" in h for h, t in calls):
        faults.append("DO CustMenu does not link its routine")
    for f in faults:
        print(f)
    print("index: %d links; page: %d lines, %d calls; %d faults"
          % (len(index.links), len(page.code), len(calls), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
