#!/usr/bin/env bash
# The real program under Xvfb: adds a user through the keyboard, edits it and deletes it
# after the question, checking user.db with the sqlite3 command after each step.
# usage: users_e2e.sh PROGRAM USER_SQL
set -euo pipefail
PROGRAM=$1; USER_SQL=$2
. "$(dirname "$0")/e2e_lib.sh"

rows() { sqlite3 -cmd ".timeout 5000" -separator '|' "$WORK_DIR/user.db" "SELECT EDIKODU, EDISIFRESI, MESAJSIFRESI FROM user ORDER BY EDIKODU"; }
rows_are() { [ "$(rows)" = "$1" ]; }

start_display
start_program "$PROGRAM"
[ -z "$(rows)" ] || fail "table not empty at start"

keys ctrl+Tab # to the page "Kullanıcılar"
keys alt+n
wait_window "Kullanıcı Girişi"
type_text "TR0000000001"; keys Tab
type_text "ftp-pw"; keys Tab
type_text "msg-pw"; keys Return
wait_until "add: $(rows)" rows_are "TR0000000001|ftp-pw|msg-pw"

wait_window "Morvast Velnor (Ayarlar)"
keys alt+d
wait_window "Kullanıcı Girişi"
keys Tab ctrl+a
type_text "new-pw"; keys Return
wait_until "edit: $(rows)" rows_are "TR0000000001|new-pw|msg-pw"

wait_window "Morvast Velnor (Ayarlar)"
keys alt+s
wait_window "Onay"
keys Escape # "Vazgeç" keeps the user
wait_gone "Onay"
[ "$(rows)" = "TR0000000001|new-pw|msg-pw" ] || fail "cancelled delete: $(rows)"
wait_window "Morvast Velnor (Ayarlar)"
keys alt+s
wait_window "Onay"
keys Return
wait_until "delete: $(rows)" rows_are ""

wait_window "Morvast Velnor (Ayarlar)"
keys Escape
wait_exit
echo "users e2e: ok"
