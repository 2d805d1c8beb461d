#!/bin/sh
# Makes the README's pictures of a page from the sample application: its site is written into a
# scratch folder and the page of CUSTOMER.PRG is shot in headless Chromium, once as it is
# (docs/html-page.png) and once with prefers-color-scheme: dark (docs/html-dark.png), which
# --force-dark-mode sets for the page's media queries without recolouring anything itself.
# Usage: sh tools/screenshots.sh [PATH-TO-SCRIVLOX]   (make screenshots)
set -e
repo=$(cd "$(dirname "$0")/.." && pwd)
prog=${1:-$repo/build/scrivlox}
case $prog in /*) ;; *) prog=$(pwd)/$prog ;; esac
browser=""
for b in chromium chromium-browser; do
  if command -v "$b" >/dev/null 2>&1; then
    browser=$b
    break
  fi
done
if [ -z "$browser" ]; then
  echo "screenshots: no chromium (Debian: chromium)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$repo"/samples/*.PRG "$repo"/samples/*.MAK "$work"/
# A fixed date, so that the pictures change only when the pages do.
(cd "$work" && SOURCE_DATE_EPOCH=1767225600 "$prog" -g -m -i --vars=both --keys=both -b foxpro \
  --html=site INVOICE.MAK >/dev/null)
flags="--headless --disable-gpu --hide-scrollbars --disable-background-networking \
  --disable-component-update --disable-sync --no-first-run --no-default-browser-check \
  --user-data-dir=$work/profile --window-size=1000,1300"
# As root Chromium runs only without its sandbox.
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
shot() {
  out=$1
  shift
  rm -f "$work/shot.png"
  timeout 120 "$browser" $flags "$@" --screenshot="$work/shot.png" \
    "file://$work/site/CUSTOMER.PRG.html" >/dev/null 2>"$work/browser.log" || true
  if [ ! -s "$work/shot.png" ]; then
    echo "screenshots: $browser made no picture for $out" >&2
    tail -5 "$work/browser.log" >&2
    exit 1
  fi
  cp "$work/shot.png" "$repo/docs/$out"
  echo "docs/$out"
}
shot html-page.png
shot html-dark.png --force-dark-mode
