#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
# Run as root it uses apt-get; otherwise it names what is missing and stops.
# "install-deps.sh fuzz" also brings clang with its fuzzing runtime, for make fuzz;
# "install-deps.sh format" brings clang-format, for the format check of CI;
# "install-deps.sh package" brings lintian, for the package check of CI.
set -e
need=""
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# graphviz draws the call pictures of the HTML pages; python3-html5lib and chromium check them.
# nlohmann-json3-dev writes the check formats; dpkg-dev makes the package.
packages="cmake g++ make pkg-config libncurses-dev libsqlite3-dev libgtest-dev tmux python3"
packages="$packages graphviz python3-html5lib chromium nlohmann-json3-dev dpkg-dev"
# neovim is the real editor the editor server's test drives.
packages="$packages neovim"
[ "${1:-}" = fuzz ] && packages="$packages clang libclang-rt-dev"
[ "${1:-}" = format ] && packages="$packages clang-format"
# lintian checks the Debian package in CI; gzip compresses its manual pages.
[ "${1:-}" = package ] && packages="$packages lintian gzip"
for p in $packages; do
  have_pkg "$p" || need="$need $p"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$need"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq $need >/dev/null
else
  echo "Missing packages:$need" >&2
  echo "Install them with: sudo apt-get install$need" >&2
  exit 1
fi
