#!/usr/bin/env bash
# The installer under Wine, silent, as an administrator deploys it: the program and its uninstaller
# in "C:\Program Files\Velnor", the data (an empty user.db) in "C:\Velnor", both folders in the
# registry where the installed program reads its data folder, the uninstall entry complete, the
# rights asked for read back from icacls, a Start-menu shortcut that starts the program in the data
# folder with the program's own icon. The installed program, started as the shortcut starts it,
# makes its settings file in the data folder, not beside itself. A silent uninstall removes the
# program and keeps the data.
# usage: installer_wine.sh WINE_RUN INSTALLER WINEPREFIX
set -euo pipefail
WINE_RUN=$(readlink -f "$1"); INSTALLER=$2; PREFIX=$3
. "$(dirname "$0")/wine_lib.sh"
. "$(dirname "$0")/installer_lib.sh"

start_wine_display
forget_installation
# Wine keeps no access lists: its icacls is a stand-in that only tells, on its debug channel, the
# command it was given; those lines are the rights the installer asks for.
ROOT=$(mktemp -d)
VELNOR_WINEDEBUG='-all,fixme+icacls' "$WINE_RUN" "$INSTALLER" /S 2>"$ROOT/icacls.log" ||
  fail "silent install failed: $(cat "$ROOT/icacls.log")"
asked=$(grep 'stub:' "$ROOT/icacls.log" | sed 's/.*stub: //' || true)
printf 'installer asked icacls: %s\n' "$asked"
grep -qF '"C:\\Program Files\\Velnor" "/inheritance:r" "/grant:r" "*S-1-5-18:(OI)(CI)F" "*S-1-5-32-544:(OI)(CI)F" "*S-1-5-32-545:(OI)(CI)RX"' <<<"$asked" ||
  fail "the program folder's rights were not asked as meant"
grep -qF '"C:\\Velnor" "/inheritance:r" "/grant:r" "*S-1-5-18:(OI)(CI)F" "*S-1-5-32-544:(OI)(CI)F" "*S-1-5-32-545:(RX,WD)" "*S-1-5-32-545:(OI)(IO)M"' <<<"$asked" ||
  fail "the data folder's rights were not asked as meant"

[ "$(ls "$PROGRAM_DIR" | sort | tr '\n' ' ')" = "Uninstall.exe VelnorSet.exe " ] ||
  fail "the program folder holds: $(ls "$PROGRAM_DIR")"
[ "$(ls "$DATA_DIR" | tr '\n' ' ')" = "user.db " ] || fail "the data folder holds: $(ls "$DATA_DIR")"
[ "$(sqlite3 "$DATA_DIR/user.db" 'SELECT count(*) FROM user')" = 0 ] || fail "user.db is no empty user table"
expect_value "$INSTALLATION_KEY" ProgramFolder 'C:\Program Files\Velnor'
expect_value "$INSTALLATION_KEY" DataFolder 'C:\Velnor'
expect_value "$UNINSTALL_KEY" DisplayName VelnorSet
expect_value "$UNINSTALL_KEY" DisplayVersion "$VERSION"
expect_value "$UNINSTALL_KEY" Publisher Morvast
expect_value "$UNINSTALL_KEY" DisplayIcon 'C:\Program Files\Velnor\VelnorSet.exe,0'
expect_value "$UNINSTALL_KEY" UninstallString '"C:\Program Files\Velnor\Uninstall.exe"'
expect_value "$UNINSTALL_KEY" QuietUninstallString '"C:\Program Files\Velnor\Uninstall.exe" /S'
expect_value "$UNINSTALL_KEY" InstallLocation 'C:\Program Files\Velnor'
expect_value "$UNINSTALL_KEY" NoModify 0x1
expect_value "$UNINSTALL_KEY" NoRepair 0x1
size=$(registry_value "$UNINSTALL_KEY" EstimatedSize)
kb=$(( ($(stat -c %s "$PROGRAM_DIR/VelnorSet.exe") + $(stat -c %s "$PROGRAM_DIR/Uninstall.exe")) / 1024 ))
[ $(( size )) -ge $(( kb - 2 )) ] && [ $(( size )) -le $(( kb + 2 )) ] || fail "EstimatedSize is $size, the files $kb KB"

lnk=$(find "$PREFIX/drive_c" -iname 'VelnorSet.lnk' | head -n1)
[ -n "$lnk" ] || fail "no Start-menu shortcut"
shortcut=$(python3 "$(dirname "$0")/windows_files.py" shortcut "$lnk")
[ "$shortcut" = 'target=C:\Program Files\Velnor\VelnorSet.exe
folder=C:\Velnor
icon=C:\Program Files\Velnor\VelnorSet.exe,0' ] || fail "the shortcut: $shortcut"
read_back=$(python3 "$(dirname "$0")/windows_files.py" resources "$PROGRAM_DIR/VelnorSet.exe")
grep -q '^icon 1 ' <<<"$read_back" || fail "the shortcut's icon 0 does not exist in VelnorSet.exe"

# As the shortcut starts it: in the data folder.
(cd "$DATA_DIR" && exec "$WINE_RUN" 'C:\Program Files\Velnor\VelnorSet.exe') >"$ROOT/out.log" 2>&1 &
APP_PID=$!
wait_window "Morvast Velnor (Ayarlar)"
for _ in $(seq 100); do [ -s "$DATA_DIR/VelnorSet.ini" ] && break; sleep 0.1; done
[ -s "$DATA_DIR/VelnorSet.ini" ] || fail "the installed program made no VelnorSet.ini in the data folder"
[ ! -e "$PROGRAM_DIR/VelnorSet.ini" ] || fail "the installed program made VelnorSet.ini beside itself"
keys Escape
for _ in $(seq 200); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=""; break; }; sleep 0.1; done
[ -z "$APP_PID" ] || fail "the installed program did not end on Esc"

"$WINE_RUN" 'C:\Program Files\Velnor\Uninstall.exe' /S || fail "silent uninstall failed"
# The uninstaller runs on from a copy of itself: wait for the program to go.
for _ in $(seq 300); do [ -e "$PROGRAM_DIR" ] || break; sleep 0.1; done
[ ! -e "$PROGRAM_DIR" ] || fail "the uninstaller left the program folder: $(ls "$PROGRAM_DIR")"
[ -f "$DATA_DIR/VelnorSet.ini" ] && [ -f "$DATA_DIR/user.db" ] || fail "the uninstaller removed data: $(ls "$DATA_DIR")"
registry_value "$UNINSTALL_KEY" DisplayName >/dev/null 2>&1 && fail "the uninstall entry is left"
registry_value "$INSTALLATION_KEY" DataFolder >/dev/null 2>&1 && fail "the installation's folders are left in the registry"
forget_installation
echo "installer under Wine: ok"
