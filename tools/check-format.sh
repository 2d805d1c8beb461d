#!/bin/sh
# Checks that the C++ sources under src/ and tests/ are as clang-format (Debian's package,
# installed by install-deps.sh) lays them out under the repository's .clang-format. Names
# every file that differs and exits 1 if any does; the fixtures and the fuzz seeds are data,
# not code, and are left out. "clang-format -i FILE" rewrites a file in the house style,
# "clang-format --dry-run FILE" shows where it differs.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh format
files=$(find src tests \( -path tests/fixtures -o -path tests/fuzz/corpus \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort)
total=0
differ=0
for f in $files; do
  total=$((total + 1))
  if ! clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    differ=$((differ + 1))
  fi
done
if [ "$differ" -gt 0 ]; then
  echo "$differ of $total files differ from clang-format's layout"
  exit 1
fi
echo "format: all $total files as clang-format lays them out"
