#!/bin/sh
# Documents the sample application as a site and has the site checked by a real HTML parser:
# every page parses without an error, every relative link and fragment leads somewhere, under
# either statement rules.
# Exit 77 (skipped) where no python3 with html5lib is installed.
set -e
prog=$1
samples=$2
here=$(dirname "$0")
python=""
for p in /usr/bin/python3 python3; do
  if command -v "$p" >/dev/null 2>&1 && "$p" -c "import html5lib" 2>/dev/null; then
    python=$p
    break
  fi
done
if [ -z "$python" ]; then
  echo "site_check: no python3 with html5lib (Debian: python3-html5lib); skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$samples"/*.PRG "$samples"/*.MAK "$work"/
cd "$work"
# Four sources (COMMON.PRG is only included), the index and the three pages of the whole
# program, under either statement rules.
for rules in lines language; do
  "$prog" -g -m -i --vars=both --keys=both -b foxpro --statements=$rules --html=site-$rules \
    INVOICE.MAK
  "$python" "$here/check_site.py" site-$rules --expect-pages 8
done
