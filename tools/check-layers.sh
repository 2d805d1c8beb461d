#!/bin/sh
# The include rule of the source folders: each folder includes only itself and the folders
# below it (shell > ui > html > analysis > xref > model > run > platform; ui needs only run and
# platform; format stands beside html, over the analysis). The editor server, lsp, stands
# beside the shell: it may include anything below the shell but not shell or ui, and nothing
# includes it.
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
check platform run model xref analysis html format ui shell lsp
check run model xref analysis html format ui shell lsp
check model xref analysis html format ui shell lsp
check xref analysis html format ui shell lsp
check analysis html format ui shell lsp
check html format ui shell lsp
check format html ui shell lsp
check ui analysis html format xref model shell lsp
check shell lsp
check lsp shell ui
exit $status
