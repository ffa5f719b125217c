#!/usr/bin/env bash
# The real program started while another process holds user.db under BEGIN EXCLUSIVE
# for a moment: opening the table waits for it, no error box comes, and the users
# page works on the table.
# usage: lock_e2e.sh PROGRAM USER_SQL
set -euo pipefail
PROGRAM=$1; USER_SQL=$2
. "$(dirname "$0")/e2e_lib.sh"

rows() { sqlite3 "$WORK_DIR/user.db" "SELECT EDIKODU FROM user ORDER BY EDIKODU"; }

before_start() {
  sqlite3 "$WORK_DIR/user.db" < "$USER_SQL"
  sqlite3 "$WORK_DIR/user.db" "INSERT INTO user VALUES ('TR-LOCK', 'p', 'm')"
  # sqlite3 runs its input line by line: the lock is taken at once (waiting out the poll below) and held until COMMIT.
  { printf '.timeout 3000\nBEGIN EXCLUSIVE;\n'; sleep 2; printf 'COMMIT;\n'; } | sqlite3 "$WORK_DIR/user.db" &
  HOLDER_PID=$!
  # Held once a plain reader (no busy timeout) is turned away.
  for _ in $(seq 100); do
    sqlite3 "$WORK_DIR/user.db" "SELECT count(*) FROM user" >/dev/null 2>&1 || return 0
    sleep 0.02
  done
  fail "the lock was not taken"
}

start_display
start_program "$PROGRAM" # an error box at start would keep the main window from showing
wait "$HOLDER_PID" || fail "the lock holder failed"
[ "$(rows)" = "TR-LOCK" ] || fail "rows: $(rows)"

keys ctrl+Tab # to the page "Kullanıcılar"
keys alt+s    # a closed table would answer with an error box instead of the question
wait_window "Onay"
keys Return
[ -z "$(rows)" ] || fail "delete after the lock: $(rows)"

wait_window "Morvast Velnor (Ayarlar)"
keys Escape
wait_exit
echo "lock e2e: ok"
