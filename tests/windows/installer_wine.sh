#!/usr/bin/env bash
# The installer under Wine: a silent install into a product folder, the installed program started
# from its shortcut's folder makes its settings file, the rights the installer asked for read back
# with icacls, and a silent uninstall that removes the program but keeps VelnorSet.ini and user.db.
# usage: installer_wine.sh WINE_RUN INSTALLER WINEPREFIX
set -euo pipefail
WINE_RUN=$(readlink -f "$1"); INSTALLER=$2; PREFIX=$3
. "$(dirname "$0")/wine_lib.sh"

start_wine_display
DIR='C:\VelnorTest'
UNIX_DIR="$PREFIX/drive_c/VelnorTest"
rm -rf "$UNIX_DIR"
# /D comes last and unquoted, as NSIS wants it. Wine keeps no access lists: its icacls is a
# stand-in that only tells, on its debug channel, the command it was given; those lines are the
# rights the installer asks for.
VELNOR_WINEDEBUG='-all,fixme+icacls' "$WINE_RUN" "$INSTALLER" /S "/D=$DIR" 2>"$PREFIX/../icacls.log" ||
  fail "silent install failed: $(cat "$PREFIX/../icacls.log")"
asked=$(grep 'stub:' "$PREFIX/../icacls.log" | sed 's/.*stub: //' || true)
printf 'installer asked icacls: %s\n' "$asked"
grep -qF '"C:\\VelnorTest" "/inheritance:r" "/grant:r" "*S-1-5-18:(OI)(CI)F" "*S-1-5-32-544:(OI)(CI)F" "*S-1-5-32-545:(RX,WD)" "*S-1-5-32-545:(OI)(IO)M"' <<<"$asked" ||
  fail "the product folder's rights were not asked as meant"
grep -qF '"C:\\VelnorTest\\VelnorSet.exe" "/inheritance:r" "/grant:r" "*S-1-5-18:F" "*S-1-5-32-544:F" "*S-1-5-32-545:RX"' <<<"$asked" ||
  fail "VelnorSet.exe's rights were not asked as meant"
[ -f "$UNIX_DIR/VelnorSet.exe" ] || fail "no VelnorSet.exe in the product folder"
[ -f "$UNIX_DIR/user.db" ] || fail "no user.db in the product folder"
[ -f "$UNIX_DIR/Uninstall.exe" ] || fail "no uninstaller"
lnk=$(find "$PREFIX/drive_c" -iname 'VelnorSet.lnk' | head -n1)
[ -n "$lnk" ] || fail "no Start-menu shortcut"


ROOT=$(mktemp -d)
(cd "$UNIX_DIR" && exec "$WINE_RUN" "$DIR\\VelnorSet.exe") >"$ROOT/out.log" 2>&1 &
APP_PID=$!
wait_window "Morvast Velnor (Ayarlar)"
for _ in $(seq 100); do [ -s "$UNIX_DIR/VelnorSet.ini" ] && break; sleep 0.1; done
[ -s "$UNIX_DIR/VelnorSet.ini" ] || fail "the installed program made no VelnorSet.ini"
keys Escape
for _ in $(seq 200); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=""; break; }; sleep 0.1; done
[ -z "$APP_PID" ] || fail "the installed program did not end on Esc"

"$WINE_RUN" "$DIR\\Uninstall.exe" /S || fail "silent uninstall failed"
# The uninstaller runs on from a copy of itself: wait for the program to go.
for _ in $(seq 300); do [ -e "$UNIX_DIR/VelnorSet.exe" ] || break; sleep 0.1; done
[ ! -e "$UNIX_DIR/VelnorSet.exe" ] || fail "the uninstaller left VelnorSet.exe"
[ -f "$UNIX_DIR/VelnorSet.ini" ] || fail "the uninstaller removed VelnorSet.ini"
[ -f "$UNIX_DIR/user.db" ] || fail "the uninstaller removed user.db"
rm -rf "$UNIX_DIR" "$PREFIX/../icacls.log"
echo "installer under Wine: ok"
