#!/usr/bin/env bash
# VelnorSet.exe under Wine on Xvfb, started in an empty folder: the main window shows, the settings
# file is made beside the program with its sixteen start values, every page and the user dialog
# open (screenshots into $SHOTS when set), and Esc ends the program.
# usage: program_wine.sh WINE_RUN PROGRAM USER_SQL
set -euo pipefail
WINE_RUN=$(readlink -f "$1"); PROGRAM=$2; USER_SQL=$3
. "$(dirname "$0")/wine_lib.sh"

start_wine_display
# The screenshots are drawn by the FreeType font engine: under Wine, Qt's DirectWrite engine
# places the letters of some words over each other, which a Windows machine does not do.
export QT_QPA_PLATFORM=windows:fontengine=freetype
ROOT=$(mktemp -d)
cp "$PROGRAM" "$ROOT/VelnorSet.exe"
sqlite3 "$ROOT/user.db" ".read $USER_SQL"
sqlite3 "$ROOT/user.db" "INSERT INTO user VALUES('İŞLEMĞÜ','şifre1','ıöç2');"
(cd "$ROOT" && exec "$WINE_RUN" "$ROOT/VelnorSet.exe") >"$ROOT/out.log" 2>&1 &
APP_PID=$!

wait_window "Morvast Velnor (Ayarlar)"
INI="$ROOT/VelnorSet.ini"
for _ in $(seq 100); do [ -s "$INI" ] && break; sleep 0.1; done
expected=$(printf '[Settings]\r\nFTPSunucuIp=192.168.10.11\r\nFTPSunucuIp_GW2=192.168.10.12\r\nFTPSunucuIp_GW3=192.168.10.13\r\nFTPSunucuIp_GW4=0.0.0.0\r\nFTPSunucuIp_GW5=192.168.10.15\r\nFTPSunucuPort=21\r\nAlinacakDizin=inbox/\r\nGonderilecekDizin=outbox/\r\n[Message]\r\nMessageCounter=10000\r\nSyntaxIdentifier=UNOB\r\nSyntaxVersionNumber=1\r\nMessageVersionNumber=D\r\nMessageReleaseNumber=D98\r\nControllingAgency=UN\r\nOutgoingFileCounter=101\r\nIncomingFileCounter=101\r\n' | od -An -tx1)
[ "$(od -An -tx1 < "$INI")" = "$expected" ] || fail "start values differ: $(cat -A "$INI")"

shoot page0
for n in 1 2 3 4; do
  keys ctrl+Tab
  shoot "page$n"
done
# Back to the users page; "Ye&ni" opens the user dialog for a new user, Esc leaves it.
keys ctrl+Tab ctrl+Tab
keys alt+n
wait_window "Kullanıcı Girişi"
shoot dialog
keys Escape
wait_window "Morvast Velnor (Ayarlar)"
keys Escape
for _ in $(seq 200); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=""; break; }; sleep 0.1; done
[ -z "$APP_PID" ] || fail "the program did not end on Esc"
echo "program under Wine: ok"
