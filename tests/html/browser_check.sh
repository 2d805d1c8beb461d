#!/bin/sh
# Loads the index and a source page of the sample application's site in headless Chromium and
# checks the DOM it builds: what a browser makes of the pages, not only what a parser does.
# Exit 77 (skipped) where Chromium is missing or cannot start here.
set -e
prog=$1
samples=$2
here=$(dirname "$0")
browser=""
for b in chromium chromium-browser; do
  if command -v "$b" >/dev/null 2>&1; then
    browser=$b
    break
  fi
done
if [ -z "$browser" ]; then
  echo "browser_check: no chromium (Debian: chromium); skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$samples"/*.PRG "$samples"/*.MAK "$work"/
cd "$work"
"$prog" -g -m -i --vars=both --keys=both -b foxpro --html=site INVOICE.MAK
# As root Chromium runs only without its sandbox.
flags="--headless --disable-gpu --disable-background-networking --disable-component-update \
  --disable-sync --no-first-run --no-default-browser-check --user-data-dir=$work/profile"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
dump() {
  timeout 60 "$browser" $flags --dump-dom "file://$work/site/$1" 2>"$work/browser.log" >"$work/$1.dom" || true
}
dump index.html
if [ ! -s "$work/index.html.dom" ]; then
  echo "browser_check: $browser could not load a page here; skipped"
  tail -5 "$work/browser.log"
  exit 77
fi
page=INVOICE.PRG.html
dump "$page"
python3 "$here/check_dom.py" "$work/index.html.dom" "$work/$page.dom"
# The search, run by the browser: the page's address fills the box, the script reads
# search-data.js and lists the hits. "cmnu" is a subsequence of CustMenu and of nothing else's
# prefix; for "cust" the name itself comes first, before the longer names that begin with it.
# The DOM is dumped once the page's scripts have run (no fixed wait: virtual time ends when the
# page is idle).
for q in cmnu cust; do
  timeout 60 "$browser" $flags --virtual-time-budget=10000 --dump-dom \
    "file://$work/site/ITEMS.PRG.html?q=$q" 2>"$work/browser.log" >"$work/search-$q.dom" || true
done
python3 - "$work" <<'PY'
import re, sys
def hits(q):
    dom = open("%s/search-%s.dom" % (sys.argv[1], q), encoding="utf-8").read()
    found = re.search(r'<ul id="hits">(.*?)</ul>', dom, re.S)
    return re.findall(r"<li>(.*?)</li>", found.group(1)) if found else []
cases = [("cmnu", '<a href="CUSTOMER.PRG.html#r-CustMenu">CustMenu</a>', False),
         ("cust", '<a href="index.html#v-cust">cust</a>', True)]
for q, want, first in cases:
    got = hits(q)
    if not (got and want in got[0]) if first else not any(want in h for h in got):
        print("search: %s: want %s%s, got %r" % (q, want, " first" if first else "", got[:3]))
        sys.exit(1)
print("search: cmnu finds CustMenu, cust its own name first")
PY
