# Shared by the Windows end-to-end scripts: a private X display for Wine's windows, the program
# run through the build tree's wine-run.sh, and waiting for a window by its title.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  [ -n "${ROOT:-}" ] && [ -f "$ROOT/out.log" ] && sed 's/^/program: /' "$ROOT/out.log" >&2
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../common/xvfb_lib.sh"

start_wine_display() {
  start_display
  export VELNOR_WINE_DISPLAY="$DISPLAY"
  # Wine's desktop belongs to its server and keeps the display of the program that started it:
  # a server that a test without a display started would give this display's windows nowhere to
  # go. These tests run alone (RUN_SERIAL), so the server is ended before and after them.
  "$WINE_RUN" --stop
}

# Waits (up to a minute: Wine's first start of a Qt program is slow) for a visible window with
# this title and gives it the keyboard; no window manager runs here to do that. Sets WINDOW.
wait_window() {
  local title=$1
  WINDOW=""
  for _ in $(seq 600); do
    # Compared as text: Wine's titles do not always match xdotool's patterns byte for byte.
    local w
    for w in $(xdotool search --all --onlyvisible --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && WINDOW=$w
    done
    [ -n "$WINDOW" ] && break
    sleep 0.1
  done
  if [ -z "$WINDOW" ]; then
    xdotool search --all --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/window shown: /' >&2 || true
    [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/failure.png"
    fail "no window \"$title\""
  fi
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
  sleep 0.5
}

keys() { xdotool key --delay 120 "$@"; sleep 0.6; }

# $1: file name. The window last waited for, as the screen shows it.
shoot() {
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
