#!/usr/bin/env bash
# The real program under Xvfb with a FIFO named VelnorSet.ini beside it: opening that for
# reading would wait for a writer forever. The program must instead tell the operator,
# open its window, refuse a save, and leave the FIFO as it was.
# usage: fifo_e2e.sh PROGRAM USER_SQL
set -euo pipefail
PROGRAM=$1; USER_SQL=$2
. "$(dirname "$0")/e2e_lib.sh"

start_display
place_program "$PROGRAM"
INI="$BIN_DIR/VelnorSet.ini"
mkfifo "$INI"
launch_program

wait_window "Velnorset" # the error box at start, before the main window shows
keys Return
wait_window "Morvast Velnor (Ayarlar)"
keys alt+y
wait_window "Onay"
keys Return
wait_window "Velnorset" # the refused save
keys Return
wait_gone "Velnorset"
[ -p "$INI" ] || fail "VelnorSet.ini is no longer a FIFO"
[ -z "$(find "$BIN_DIR" -name '.VelnorSet.ini.*')" ] || fail "a temporary file was left"

wait_window "Morvast Velnor (Ayarlar)"
keys Escape
wait_exit
echo "fifo e2e: ok"
