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
  sleep 1 # let the first paint and the initial focus settle before any key arrives
}

cleanup() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "${ROOT:-}" ] && rm -rf "$ROOT"
}
trap cleanup EXIT

# Waits for a visible window of the program with this title and gives it the keyboard
# (no window manager runs here to do that).
wait_window() {
  local title=$1 w=""
  for _ in $(seq 300); do
    w=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$(printf '%s' "$title" | sed 's/[][()./*]/\\&/g')\$" 2>/dev/null | tail -n1) || true
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || fail "no window \"$title\""
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  sleep 0.3
}

keys() { xdotool key --delay 80 "$@"; sleep 0.4; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.3; }

wait_exit() {
  for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=""; return 0; }; sleep 0.1; done
  fail "the program did not end"
}
