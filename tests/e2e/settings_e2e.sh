#!/usr/bin/env bash
# The real program under Xvfb: creates its settings file beside itself, saves a change
# typed through the keyboard, and ends on Esc.
# usage: settings_e2e.sh PROGRAM USER_SQL
set -euo pipefail
PROGRAM=$1; USER_SQL=$2
. "$(dirname "$0")/e2e_lib.sh"

start_display
start_program "$PROGRAM"
INI="$BIN_DIR/VelnorSet.ini"
[ -f "$INI" ] || fail "no VelnorSet.ini beside the executable"
[ ! -e "$WORK_DIR/VelnorSet.ini" ] || fail "VelnorSet.ini written into the working directory"
expected=$(printf '[Settings]\r\nFTPSunucuIp=192.168.10.11\r\nFTPSunucuIp_GW2=192.168.10.12\r\nFTPSunucuIp_GW3=192.168.10.13\r\nFTPSunucuIp_GW4=0.0.0.0\r\nFTPSunucuIp_GW5=192.168.10.15\r\nFTPSunucuPort=21\r\nAlinacakDizin=inbox/\r\nGonderilecekDizin=outbox/\r\n[Message]\r\nMessageCounter=10000\r\nSyntaxIdentifier=UNOB\r\nSyntaxVersionNumber=1\r\nMessageVersionNumber=D\r\nMessageReleaseNumber=D98\r\nControllingAgency=UN\r\nOutgoingFileCounter=101\r\nIncomingFileCounter=101\r\n' | od -An -tx1)
[ "$(od -An -tx1 < "$INI")" = "$expected" ] || fail "start values differ: $(cat -A "$INI")"

# The page control has the focus first; Tab goes on to the inbox directory.
keys Tab ctrl+a
type_text "gelen/e2e/"
keys alt+y
wait_window "Onay"
keys Return
wait_window "Velnorset"
keys Return
wait_gone "Velnorset"
grep -q $'^AlinacakDizin=gelen/e2e/\r$' "$INI" || fail "typed change not saved: $(cat -A "$INI")"
grep -q $'^MessageCounter=10000\r$' "$INI" || fail "counter changed"

wait_window "Morvast Velnor (Ayarlar)"
keys Escape
wait_exit
echo "settings e2e: ok"
