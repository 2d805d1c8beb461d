#!/bin/sh
# The menu shell in a real terminal: tmux at 80 x 25 (and 80 x 24 for a while) runs scrivlox, the script types keys
# and waits for what the screen must show, then checks the exit status and the files the run
# from the menu wrote. Exit status 77 (skipped) when tmux is not installed.
#
# usage: menu_shell.sh SCRIVLOX_BINARY FIXTURES_DIR
set -u

bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixtures=$(cd "$2" && pwd)
work=$(mktemp -d)
. "$(dirname "$0")/tmux_session.sh"

run_dir="$fixtures/runs/002-sample-listing"
cp "$run_dir/input/S.PRG" "$work/"

tm new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "env SOURCE_DATE_EPOCH=1041480306 TZ=UTC LANG=C.UTF-8 '$bin' /FS.PRG /Oout.txt /S /Sind; \
   echo \$? > '$work/status'; echo 'shell is back'; sleep 60" || fail "tmux did not start"

# The main screen: menu bar, the panel's frame and the settings of the command line.
wait_for "Input File: S.PRG"
wait_for_row 1 "  File  Options  Run  Help"
wait_for_row 3 " ╔═══"
wait_for_row 24 " ╚═══"
wait_for "Output to:  out.txt"
wait_for "Create formatted source files?: Yes     Extension:  ind"

# A smaller terminal gets a notice, a larger one the screen in its middle; both redraw. Back
# at 80 x 25 the menu bar must be on row 1 again before a click may count on it.
tm resize-window -t "$session" -x 70 -y 20
wait_for "needs a terminal of at least 80 x 24"
tm resize-window -t "$session" -x 90 -y 27
wait_for "needs a terminal" gone
wait_for_row 2 "       File  Options  Run  Help"
# 80 x 24, as most terminals open: the rows stay where they are, the blank row 25 is not shown.
tm resize-window -t "$session" -x 80 -y 24
wait_for_row 1 "  File  Options  Run  Help"
wait_for_row 24 " ╚═══"
keys M-h
wait_for "About This Program"
keys Escape
wait_for "About This Program" gone
tm resize-window -t "$session" -x 80 -y 25
wait_for_row 1 "  File  Options  Run  Help"
wait_for "Input File: S.PRG"

# File opens with Alt+F and with F10; Esc closes it.
keys M-f
wait_for "Save Configuration"
keys Escape
wait_for "Save Configuration" gone
keys F10
wait_for "Read Configuration"
keys Down Down Escape
wait_for "Read Configuration" gone

# Help > About and back.
keys M-h
wait_for "About This Program"
keys a
wait_for "Scrivlo for xBase is designed to help with documentation"
keys End
wait_for "indented for more easy reading."
keys Enter
wait_for "indented for more easy reading." gone
wait_for "Input File: S.PRG"

# The mouse: Help on the bar, About in its menu, OK in the box.
click 1 24
wait_for "About This Program"
click 4 26
wait_for "Scrivlo for xBase is designed to help with documentation"
click 22 40
wait_for "Scrivlo for xBase is designed" gone

# Run > Process File(s) ends with its message.
keys M-r
wait_for "Process File(s)"
keys p
wait_for "Processing Completed"
keys Enter
wait_for "Processing Completed" gone

# File > Exit: status 0 and the terminal as it was.
keys M-f
wait_for "Exit"
keys x
wait_for "shell is back"
screen | grep -qF "╔" && fail "the program's screen is still shown after Exit"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"

for f in out.txt S.ind; do
  cmp -s "$work/$f" "$run_dir/expected/$f" || fail "$f differs from the expected documentation"
done

# An interruption also gives the terminal back. The pane's shell ignores Ctrl+C to stay and
# report; the program sets its own handler.
rm -f "$work/status"
session=e2e-interrupted
tm new-session -d -s "$session" -x 80 -y 25 -c "$work" \
  "trap '' INT; env LANG=C.UTF-8 '$bin'; echo \$? > '$work/status'; echo 'shell is back'; sleep 60" ||
  fail "tmux did not start again"
wait_for "Input File:"
keys C-c
wait_for "shell is back"
screen | grep -qF "╔" && fail "the program's screen is still shown after Ctrl+C"
[ "$(cat "$work/status")" = 130 ] || fail "status after Ctrl+C: $(cat "$work/status")"
echo "menu shell end to end: passed"
