#!/bin/sh
# CI: builds the Debian package, checks it with lintian, unpacks it into a scratch folder and
# runs the program from there once, so that a package whose program cannot find its data (or
# does not start) fails.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh package
BUILD=${BUILD:-build}
make package BUILD="$BUILD" >/dev/null
deb=$(ls -1 "$BUILD"/scrivlox_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
dpkg-deb -f "$deb" Depends | grep -q libsqlite3
test -f "$root/usr/share/man/man1/scrivlox.1.gz"
test -f "$root/usr/share/man/man1/scrivlox-lsp.1.gz"
test -f "$root/usr/share/doc/scrivlox/copyright"
test -f "$root/usr/share/doc/scrivlox/changelog.gz"
# Debian's own checks of the package: any error fails CI (warnings are printed, not fatal).
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb"
else
  echo "lintian is missing: run tools/install-deps.sh package" >&2
  exit 1
fi
"$root/usr/bin/scrivlox" --version
"$root/usr/bin/scrivlox-lsp" --version
# The keyword file comes from share/scrivlox: without it the run would report it as a problem.
HOME="$root/home" "$root/usr/bin/scrivlox" --check -b foxpro --keys=both -o /dev/null \
  tests/fixtures/check/clean.prg
echo "package $(basename "$deb"): unpacked program ran with its data"
