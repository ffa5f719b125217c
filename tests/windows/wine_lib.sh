# Shared by the Windows end-to-end scripts: a private X display for Wine's windows, the program
# run through the build tree's wine-run.sh, and waiting for a window by its title.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  [ -n "${ROOT:-}" ] && [ -f "$ROOT/out.log" ] && sed 's/^/program: /' "$ROOT/out.log" >&2
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../common/xvfb_lib.sh"
# Wine's first start of a Qt program is slow.
WAIT_SECONDS=120

start_wine_display() {
  start_display
  export VELNOR_WINE_DISPLAY="$DISPLAY"
  # Wine's desktop belongs to its server and keeps the display of the program that started it:
  # a server that a test without a display started would give this display's windows nowhere to
  # go. These tests run alone (RUN_SERIAL), so the server is ended before and after them.
  "$WINE_RUN" --stop
}

# A visible window with this title, in WINDOW. Compared as text: Wine's titles do not always
# match xdotool's patterns byte for byte.
find_window() {
  local w
  WINDOW=""
  for w in $(xdotool search --all --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && WINDOW=$w
  done
  [ -n "$WINDOW" ]
}

# Waits for a visible window with this title and gives it the keyboard; no window manager runs here
# to do that. The X server hands Wine its events in order, so keys sent once the focus is there
# reach the window after it has taken it. Sets WINDOW.
wait_window() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  until find_window "$1" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
  if [ -z "$WINDOW" ]; then
    xdotool search --all --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/window shown: /' >&2 || true
    [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/failure.png"
    fail "no window \"$1\""
  fi
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

keys() { xdotool key --delay 60 "$@"; }

# The screen's pixels, as a checksum.
screen_sum() { import -window root rgb:- 2>/dev/null | md5sum; }

# Waits until the screen shows something other than it did at the last shot (a key's page or box
# drawn) and then holds still for one more look (Wine draws a window in several strokes).
LAST_SCREEN=""
screen_settled() {
  local now; now=$(screen_sum)
  [ "$now" != "$LAST_SCREEN" ] && [ "$now" = "${SEEN_SCREEN:-}" ] && { LAST_SCREEN=$now; return 0; }
  SEEN_SCREEN=$now
  return 1
}
wait_screen_changed() { SEEN_SCREEN=""; wait_until "the screen did not change" screen_settled; }

# $1: file name. The screen once it changed since the last shot and settled.
shoot() {
  wait_screen_changed
  [ -n "${SHOTS:-}" ] || return 0
  mkdir -p "$SHOTS"
  import -window root "$SHOTS/$1.png"
}

cleanup() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "${WINE_RUN:-}" ] && "$WINE_RUN" --stop
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "${ROOT:-}" ] && rm -rf "$ROOT"
}
trap cleanup EXIT
