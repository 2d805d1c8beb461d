# Shared by the end-to-end scripts, sourced after they set $work: a tmux server of their own,
# its cleanup, and the helpers that read the screen, wait for a text and type keys. The
# caller sets $session to the session it drives. Skips (exit 77) where tmux is missing.

command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; rm -rf "$work"; exit 77; }

sock="scrivlox-e2e-$$"
tm() { tmux -u -L "$sock" -f /dev/null "$@"; }
# The server leaves its socket behind when killed; it goes too.
cleanup() {
  socket=$(tm display-message -p '#{socket_path}' 2>/dev/null)
  tm kill-server >/dev/null 2>&1
  [ -n "$socket" ] && rm -f "$socket"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

session=e2e
screen() { tm capture-pane -p -t "$session"; }

fail() {
  echo "FAIL: $1"
  echo "--- screen:"
  screen 2>/dev/null
  exit 1
}

# Waits until the screen shows (or, with "gone", no longer shows) a text; at most 10 s.
wait_for() {
  want=$1
  mode=${2:-shown}
  i=0
  while [ $i -lt 200 ]; do
    shown=$(screen) || fail "tmux went away while waiting for \"$want\""
    if printf '%s\n' "$shown" | grep -qF -- "$want"; then
      [ "$mode" = shown ] && return 0
    else
      [ "$mode" = gone ] && return 0
    fi
    sleep 0.05
    i=$((i + 1))
  done
  fail "waited for \"$want\" to be $mode"
}

# Waits until screen row ROW (1 for the top) begins with a text; at most 10 s. A text alone can
# show before the screen around it is complete: tmux hands a resize to the program up to a
# quarter of a second after the window took its new size, and a redraw reaches the pane in
# pieces. Where a key depends on the layout (a click, the next resize), wait for the layout.
wait_for_row() {
  row=$1
  want=$2
  i=0
  while [ $i -lt 200 ]; do
    shown=$(screen) || fail "tmux went away while waiting for \"$want\" on row $row"
    case $(printf '%s\n' "$shown" | sed -n "${row}p") in
      "$want"*) return 0 ;;
    esac
    sleep 0.05
    i=$((i + 1))
  done
  fail "waited for row $row to begin with \"$want\""
}

# The screen row (1 for the top) where a text first shows, or nothing.
row_of() { screen | grep -nF -- "$1" | head -n 1 | cut -d: -f1; }

keys() { tm send-keys -t "$session" "$@"; }
# A left click at a screen row and column, as a terminal reports it (X10 mouse protocol:
# press, then release).
click() {
  x=$(printf '%x' $((32 + $2)))
  y=$(printf '%x' $((32 + $1)))
  tm send-keys -t "$session" -H 1b 5b 4d 20 "$x" "$y" 1b 5b 4d 23 "$x" "$y"
}
