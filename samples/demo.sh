#!/bin/sh
# Documents the bundled sample program in batch mode.
set -e
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
"$exe" "/?"
