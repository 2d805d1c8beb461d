#!/bin/sh
# Documents the bundled sample application in batch mode with every report on.
# Usage: sh samples/demo.sh path/to/scrivlox
#
# The sample is copied into demo/ beside the executable and documented there, so that the
# listing and the indented copies never land in samples/ itself.
set -e
if [ $# -ne 1 ]; then
  echo "usage: sh samples/demo.sh path/to/scrivlox" >&2
  exit 2
fi
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
samples=$(cd "$(dirname "$0")" && pwd)
demo=$(dirname "$exe")/demo

rm -rf "$demo"
mkdir -p "$demo"
for f in "$samples"/*; do
  case $(basename "$f") in
    demo.sh) ;;
    *) cp "$f" "$demo"/ ;;
  esac
done

# Standard input from /dev/null: the run stays headless even from a terminal, and any alert is
# written to standard error and answered as Esc instead of waiting for a key.
# "/S" needs the extension of the indented copies: "/S" alone would switch them off.
(cd "$demo" && "$exe" /FINVOICE.MAK /M /Odemo.lst /VB /KB /B1 /SSRC /I /G </dev/null)

echo "Sample application: $samples (listed in INVOICE.MAK)"
if [ -s "$demo/demo.lst" ]; then
  echo "Documentation:      $demo/demo.lst ($(wc -l <"$demo/demo.lst" | tr -d ' ') lines)"
elif [ -e "$demo/demo.lst" ]; then
  echo "Documentation:      $demo/demo.lst (empty)"
else
  echo "Documentation:      none written"
fi
copies=$(cd "$demo" && ls *.SRC *.src 2>/dev/null || true)
if [ -n "$copies" ]; then
  echo "Indented copies:    $demo/" $copies
else
  echo "Indented copies:    none written"
fi
