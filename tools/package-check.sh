#!/bin/sh
# CI: builds the Debian package, unpacks it into a scratch folder and runs the program from
# there once, so that a package whose program cannot find its data (or does not start) fails.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
make package BUILD="$BUILD" >/dev/null
deb=$(ls -1 "$BUILD"/scrivlox_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
dpkg-deb -f "$deb" Depends | grep -q libsqlite3
test -f "$root/usr/share/man/man1/scrivlox.1"
"$root/usr/bin/scrivlox" --version
"$root/usr/bin/scrivlox-lsp" --version
# The keyword file comes from share/scrivlox: without it the run would report it as a problem.
HOME="$root/home" "$root/usr/bin/scrivlox" --check -b foxpro --keys=both -o /dev/null \
  tests/fixtures/check/clean.prg
echo "package $(basename "$deb"): unpacked program ran with its data"
