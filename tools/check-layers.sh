#!/bin/sh
# The include rule of the source folders: each folder includes only itself and the folders
# below it (shell > ui > html > analysis > xref > model > run > platform; ui needs only run and
# platform).
# The build's include roots enforce the same; this check names the offending line.
cd "$(dirname "$0")/../src" || exit 2
status=0
check() {
  folder=$1
  shift
  for above in "$@"; do
    hits=$(grep -n "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$above/" "$folder"/*.h "$folder"/*.cpp 2>/dev/null)
    if [ -n "$hits" ]; then
      echo "$hits" | sed "s|^|src/|; s|\$|   ($folder may not include $above/)|"
      status=1
    fi
  done
}
check platform run model xref analysis html ui shell
check run model xref analysis html ui shell
check model xref analysis html ui shell
check xref analysis html ui shell
check analysis html ui shell
check html ui shell
check ui analysis html xref model shell
exit $status
