#!/bin/sh
# Runs Neovim headless as the editor server's client (nvim_client.lua) on a small workspace in a
# scratch directory. Skipped (77) where nvim is missing or cannot start.
server=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null 2>&1 || { echo "nvim is missing: skipped"; exit 77; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/scrivlox-nvim-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state" \
  XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" HOME="$scratch"
timeout 30 nvim --headless -n --clean -c 'qall!' </dev/null >/dev/null 2>&1 ||
  { echo "nvim cannot run here: skipped"; exit 77; }
mkdir -p "$scratch/ws"
# CR LF lines, a line mis-indented for the range formatting, and a LOCAL used after a TAB and a
# cp437 "é" (0x82) for the rename.
printf 'x = 1\r\nDO Total WITH x\r\nIF x > 0\r\n? x\r\nENDIF\r\n\tENDIF\r\nRETURN\r\nPROCEDURE Shown\r\nLOCAL nSize\r\nnSize = 1\r\n\t? "\202", nSize\r\nRETURN\r\n' >"$scratch/ws/main.prg"
printf 'PROCEDURE Total\nPARAMETERS n\n? n\nRETURN\n' >"$scratch/ws/lib.prg"
SCRIVLOX_LSP=$server SCRIVLOX_WORKSPACE="$scratch/ws" \
  timeout 120 nvim --headless -n --clean -c 'set fileencodings=ucs-bom,utf-8,cp437' \
  -c "luafile $here/nvim_client.lua" </dev/null
