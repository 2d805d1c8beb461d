#!/bin/sh
# A whole session from the menus alone, with no command-line option: tmux at 80 x 25 runs
# scrivlox in a directory of two programs and a text file; the script chooses the input
# through the pick list, sets a new output file, switches the concordances on, runs, finds the
# reports in the output, reads a help topic and exits. Exit status 77 (skipped) when tmux is
# not installed.
#
# usage: menu_dialogs.sh SCRIVLOX_BINARY
set -u

bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
. "$(dirname "$0")/tmux_session.sh"

# Two programs whose names sort the other way round from how they were written, each with a
# procedure, locals and a variable they share; the text file must not match "*.PRG".
cat >"$work/MAIN.PRG" <<'EOF'
total = 0
DO addup WITH 3
? total
PROCEDURE addup
PARAMETERS count
FOR step = 1 TO count
  total = total + step
ENDFOR
RETURN
EOF
cat >"$work/LIB.PRG" <<'EOF'
PROCEDURE greet
PARAMETERS who
shown = "Hello " + who
? shown
RETURN
EOF
echo "not a program" >"$work/NOTES.TXT"

tm new-session -d -s "$session" -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 '$bin'; echo \$? > '$work/status'; echo 'shell is back'; sleep 60" ||
  fail "tmux did not start"
wait_for "Input File:"

# File > Input File: "*.PRG" lists the two programs sorted; the second one is taken.
keys M-f
wait_for "Save Configuration"
keys i
wait_for "Enter a file specification:"
keys BSpace BSpace BSpace "*.PRG" Enter
wait_for "LIB.PRG"
wait_for "MAIN.PRG"
lib=$(row_of "LIB.PRG")
main=$(row_of "MAIN.PRG")
[ -n "$main" ] && [ "$main" -eq $((lib + 1)) ] || fail "pick list not LIB.PRG then MAIN.PRG"
screen | grep -qF "NOTES.TXT" && fail "NOTES.TXT in the list for *.PRG"
keys Down Enter
wait_for "Enter a file specification:" gone
wait_for "Input File: $work/MAIN.PRG"

# File > Output, the File button: a name that does not exist yet is taken at once.
keys M-f
wait_for "Save Configuration"
keys o
wait_for "Output Device Selection"
keys Tab Space
wait_for "Enter a file specification:"
keys BSpace BSpace BSpace "docs.txt" Enter
wait_for "Output Device Selection" gone
wait_for "Output to:  $work/docs.txt"

# Options > Processing Options: the four concordance boxes and the language's statement rules,
# then Accept.
keys M-o
wait_for "Page Layout"
keys o
wait_for "File Processing Options"
keys Space Tab Space Tab Space Tab Space
keys Tab Tab Tab Tab Tab Tab Tab Tab Space Tab Enter
wait_for "File Processing Options" gone
wait_for " Local Concordance:   Variable: Yes    Keyword: Yes"
wait_for "Global Concordance:   Variable: Yes    Keyword: Yes"

# Run > Process File(s).
keys M-r
wait_for "Process File(s)"
keys p
wait_for "Processing Completed"
keys Enter
wait_for "Processing Completed" gone

[ -f "$work/docs.txt" ] || fail "no docs.txt after the run"
for text in "Local Variable Cross Reference for Subroutine:" "Global Variable Cross Reference" \
  "Table of Contents"; do
  grep -qF "$text" "$work/docs.txt" || fail "docs.txt lacks \"$text\""
done

# Help > Index: the second topic opens with its name, its box closes back to the list, Esc
# leaves the list.
keys M-h
wait_for "About This Program"
keys i
wait_for "Overview"
wait_for "Menus and keys"
keys Down Enter
wait_for "The menu bar on the top row"
wait_for "║ ║Menus and keys:"
top=$(row_of "║ ╔═══")
[ "$(row_of "║ ║Menus and keys:")" = $((top + 1)) ] || fail "topic name not on the box's first line"
keys Enter
wait_for "The menu bar on the top row" gone
wait_for "Overview"
keys Escape
wait_for "Overview" gone
wait_for "Input File: $work/MAIN.PRG"

# File > Exit: status 0.
keys M-f
wait_for "Exit"
keys x
wait_for "shell is back"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
echo "menu dialogs end to end: passed"
