#!/usr/bin/env bash
# Upgrades under Wine, silent, as an administrator runs them:
# - over an installation of the earlier one-folder layout ("C:\Velnor" holding the program, its
#   uninstaller and the site's data): the data stay where they are, byte for byte, the program
#   moves to the program folder, and no program is left in the data folder;
# - while the installed program runs: a non-zero exit, the program and the uninstall entry's
#   version as they were; once it is closed, the same upgrade goes through;
# - without /D after an install with /D and /DATA: the same folders again, the site's user table
#   untouched, no second installation with an empty table in the default folders.
# usage: installer_upgrade_wine.sh WINE_RUN INSTALLER WINEPREFIX MAKENSIS NSIS_SCRIPT PROGRAM EMPTY_TABLE ICON
set -euo pipefail
WINE_RUN=$(readlink -f "$1"); INSTALLER=$2; PREFIX=$3
MAKENSIS=$4 NSIS_SCRIPT=$5 PROGRAM=$6 EMPTY_TABLE=$7 ICON=$8
. "$(dirname "$0")/wine_lib.sh"
. "$(dirname "$0")/installer_lib.sh"

start_wine_display
forget_installation
ROOT=$(mktemp -d)
NEXT_VERSION=9.9
"$MAKENSIS" -V1 -INPUTCHARSET UTF8 -DVELNOR_EXE="$PROGRAM" -DVELNOR_USER_DB="$EMPTY_TABLE" \
  -DVELNOR_VERSION="$NEXT_VERSION" -DVELNOR_OUTFILE="$ROOT/next-setup.exe" -DVELNOR_ICON="$ICON" "$NSIS_SCRIPT" ||
  fail "the next version's installer was not made"

# $1 installer, then its arguments; sets CODE.
install() {
  local installer=$1; shift
  set +e
  "$WINE_RUN" "$installer" /S "$@" >"$ROOT/install.log" 2>&1
  CODE=$?
  set -e
}

# --- The earlier one-folder layout, as its installer left it.
mkdir -p "$DATA_DIR"
cp "$PROGRAM" "$DATA_DIR/VelnorSet.exe"
cp "$PROGRAM" "$DATA_DIR/Uninstall.exe"
sqlite3 "$DATA_DIR/user.db" <"$(dirname "$0")/../../userdb/user.sql"
sqlite3 "$DATA_DIR/user.db" "INSERT INTO user VALUES ('ALI', 'ftp', 'msg')"
printf '[Settings]\r\nFTPSunucuIp=10.1.2.3\r\n[Message]\r\nMessageCounter=12345\r\n' >"$DATA_DIR/VelnorSet.ini"
data_before=$(cd "$DATA_DIR" && sha256sum user.db VelnorSet.ini)
"$WINE_RUN" reg add "$UNINSTALL_KEY" /v DisplayName /d VelnorSet /f >/dev/null
"$WINE_RUN" reg add "$UNINSTALL_KEY" /v DisplayVersion /d 0.9 /f >/dev/null
"$WINE_RUN" reg add "$UNINSTALL_KEY" /v InstallLocation /d 'C:\Velnor' /f >/dev/null
"$WINE_RUN" reg add "$UNINSTALL_KEY" /v UninstallString /d '"C:\Velnor\Uninstall.exe"' /f >/dev/null

install "$INSTALLER"
[ "$CODE" = 0 ] || fail "the upgrade of a one-folder installation: exit $CODE: $(cat "$ROOT/install.log")"
[ "$(cd "$DATA_DIR" && sha256sum user.db VelnorSet.ini)" = "$data_before" ] || fail "the site's data changed"
[ "$(ls "$DATA_DIR" | sort | tr '\n' ' ')" = "VelnorSet.ini user.db " ] ||
  fail "the data folder holds: $(ls "$DATA_DIR")"
cmp -s "$PROGRAM" "$PROGRAM_DIR/VelnorSet.exe" || fail "the program is not in the program folder"
expect_value "$INSTALLATION_KEY" DataFolder 'C:\Velnor'
expect_value "$INSTALLATION_KEY" ProgramFolder 'C:\Program Files\Velnor'
expect_value "$UNINSTALL_KEY" InstallLocation 'C:\Program Files\Velnor'
expect_value "$UNINSTALL_KEY" DisplayVersion "$VERSION"

# --- An upgrade while the installed program runs.
(cd "$DATA_DIR" && exec "$WINE_RUN" 'C:\Program Files\Velnor\VelnorSet.exe') >"$ROOT/out.log" 2>&1 &
APP_PID=$!
wait_window "Morvast Velnor (Ayarlar)"
install "$ROOT/next-setup.exe"
[ "$CODE" != 0 ] || fail "an upgrade while the program runs ended with exit 0"
expect_value "$UNINSTALL_KEY" DisplayVersion "$VERSION"
cmp -s "$PROGRAM" "$PROGRAM_DIR/VelnorSet.exe" || fail "the running program was changed"
keys Escape
for _ in $(seq 200); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=""; break; }; sleep 0.1; done
[ -z "$APP_PID" ] || fail "the program did not end on Esc"
install "$ROOT/next-setup.exe"
[ "$CODE" = 0 ] || fail "the upgrade once the program was closed: exit $CODE: $(cat "$ROOT/install.log")"
expect_value "$UNINSTALL_KEY" DisplayVersion "$NEXT_VERSION"

# --- An upgrade without /D after an install into folders of the site's choosing.
forget_installation
SITE_PROGRAM="$PREFIX/drive_c/SiteProgram" SITE_DATA="$PREFIX/drive_c/SiteData"
rm -rf "$SITE_PROGRAM" "$SITE_DATA"
install "$INSTALLER" '/DATA=C:\SiteData' '/D=C:\SiteProgram'
[ "$CODE" = 0 ] || fail "the install into chosen folders: exit $CODE: $(cat "$ROOT/install.log")"
[ -f "$SITE_PROGRAM/VelnorSet.exe" ] && [ -f "$SITE_DATA/user.db" ] || fail "the chosen folders were not used"
sqlite3 "$SITE_DATA/user.db" "INSERT INTO user VALUES ('VELI', 'ftp2', 'msg2')"
table_before=$(sha256sum <"$SITE_DATA/user.db")
install "$ROOT/next-setup.exe"
[ "$CODE" = 0 ] || fail "the upgrade without /D: exit $CODE: $(cat "$ROOT/install.log")"
[ ! -e "$PROGRAM_DIR" ] && [ ! -e "$DATA_DIR" ] || fail "the upgrade made a second installation in the default folders"
[ "$(sha256sum <"$SITE_DATA/user.db")" = "$table_before" ] || fail "the site's user table changed"
cmp -s "$PROGRAM" "$SITE_PROGRAM/VelnorSet.exe" || fail "the program in the chosen folder was not upgraded"
expect_value "$INSTALLATION_KEY" ProgramFolder 'C:\SiteProgram'
expect_value "$INSTALLATION_KEY" DataFolder 'C:\SiteData'
expect_value "$UNINSTALL_KEY" DisplayVersion "$NEXT_VERSION"

forget_installation
rm -rf "$SITE_PROGRAM" "$SITE_DATA"
echo "installer upgrades under Wine: ok"
