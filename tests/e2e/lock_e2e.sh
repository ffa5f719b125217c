#!/usr/bin/env bash
# The real program started while another process holds user.db under BEGIN EXCLUSIVE
# for a moment: opening the table waits for it, no error box comes, and the users
# page works on the table.
# usage: lock_e2e.sh PROGRAM USER_SQL
set -euo pipefail
PROGRAM=$1; USER_SQL=$2
. "$(dirname "$0")/e2e_lib.sh"

rows() { sqlite3 -cmd ".timeout 5000" "$WORK_DIR/user.db" "SELECT EDIKODU FROM user ORDER BY EDIKODU"; }
no_rows() { [ -z "$(rows)" ]; }

before_start() {
  sqlite3 "$WORK_DIR/user.db" < "$USER_SQL"
  sqlite3 "$WORK_DIR/user.db" "INSERT INTO user VALUES ('TR-LOCK', 'p', 'm')"
  # sqlite3 runs its input line by line: the lock is taken at once (waiting out the poll below) and
  # held until a line comes through the pipe "release" (opened both ways, so that a run that fails
  # first leaves nothing waiting on it for longer than the read's bound).
  mkfifo "$ROOT/release"
  { printf '.timeout 3000\nBEGIN EXCLUSIVE;\n'; read -r -t 30 _ <>"$ROOT/release"; printf 'COMMIT;\n'; } |
    sqlite3 "$WORK_DIR/user.db" &
  HOLDER_PID=$!
  # Held once a plain reader (no busy timeout) is turned away.
  for _ in $(seq 100); do
    sqlite3 "$WORK_DIR/user.db" "SELECT count(*) FROM user" >/dev/null 2>&1 || return 0
    sleep 0.02
  done
  fail "the lock was not taken"
}

# True once the program holds the table open: seen twice in a row, so not the moment its
# start-up looks at the file's header.
table_open() {
  local seen=0
  for _ in 1 2; do
    ls -l "/proc/$APP_PID/fd" 2>/dev/null | grep -q " $WORK_DIR/user.db\$" && seen=$((seen + 1))
    sleep 0.02
  done
  [ "$seen" -eq 2 ]
}

start_display
place_program "$PROGRAM"
launch_program
for _ in $(seq 500); do table_open && break; done
table_open || fail "the program never opened the table"
echo >"$ROOT/release" # the program is waiting for the lock now; let it go
wait "$HOLDER_PID" || fail "the lock holder failed"
wait_window "Morvast Velnor (Ayarlar)" # an error box at start would keep the main window from showing
[ "$(rows)" = "TR-LOCK" ] || fail "rows: $(rows)"

keys ctrl+Tab # to the page "Kullanıcılar"
keys alt+s    # a closed table would answer with an error box instead of the question
wait_window "Onay"
keys Return
wait_until "delete after the lock: $(rows)" no_rows

wait_window "Morvast Velnor (Ayarlar)"
keys Escape
wait_exit
echo "lock e2e: ok"
