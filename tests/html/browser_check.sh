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
flags="--headless --disable-gpu --no-first-run --no-default-browser-check --user-data-dir=$work/profile"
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
