# Shared by the end-to-end scripts: a private X display, the program copied into a
# fresh directory and started from another working directory, and keyboard helpers.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  [ -n "${ROOT:-}" ] && [ -f "$ROOT/out.log" ] && sed 's/^/program: /' "$ROOT/out.log" >&2
  [ -n "${APP_PID:-}" ] && xdotool search --onlyvisible --pid "$APP_PID" getwindowname %@ 2>/dev/null | sed 's/^/window: /' >&2
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../common/xvfb_lib.sh"

# $1: the built program. Sets BIN_DIR, WORK_DIR; the program is copied there, not started.
place_program() {
  ROOT=$(mktemp -d)
  BIN_DIR="$ROOT/bin"; WORK_DIR="$ROOT/work"
  mkdir -p "$BIN_DIR" "$WORK_DIR"
  # A script may prepare the directories (a table, a lock) by defining before_start.
  if declare -F before_start >/dev/null; then before_start; fi
  cp "$1" "$BIN_DIR/VelnorSet"
  [ -f "$WORK_DIR/user.db" ] || sqlite3 "$WORK_DIR/user.db" < "$USER_SQL"
}

# Starts the placed program from the working directory. Sets APP_PID.
launch_program() {
  (cd "$WORK_DIR" && exec "$BIN_DIR/VelnorSet") >"$ROOT/out.log" 2>&1 &
  APP_PID=$!
}

# $1: the built program. Sets BIN_DIR, WORK_DIR, APP_PID.
start_program() {
  place_program "$1"
  launch_program
  wait_window "Morvast Velnor (Ayarlar)"
}

cleanup() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "${ROOT:-}" ] && rm -rf "$ROOT"
}
trap cleanup EXIT

# The newest visible window of the program with this title, in WINDOW.
find_window() {
  WINDOW=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$(printf '%s' "$1" | sed 's/[][()./*]/\\&/g')\$" 2>/dev/null | tail -n1) || true
  [ -n "$WINDOW" ]
}

# Waits for a visible window of the program with this title and gives it the keyboard (no window
# manager runs here to do that). The X server hands the program its events in order, so keys sent
# once the focus is there reach the window after it has taken the focus.
wait_window() {
  wait_until "no window \"$1\"" find_window "$1"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# Waits until no visible window of the program has this title.
wait_gone() {
  wait_until "the window \"$1\" stayed" no_window "$1"
}
no_window() { ! find_window "$1"; }

keys() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 20 "$1"; }

wait_exit() {
  wait_until "the program did not end" program_ended
  APP_PID=""
}
program_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
