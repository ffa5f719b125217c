#!/usr/bin/env bash
# VelnorSet.exe's command line under Wine, no display: a window program that answers where it
# was started from, with the exit codes of Linux. An old site's Paradox table (one of the kept
# tables) is converted in place and its original kept; a second run refuses the new table;
# --help answers, on a console in Turkish letters; an unknown option is a usage error.
# usage: command_line_wine.sh WINE_RUN PROGRAM PARADOX_TABLE
set -euo pipefail
WINE_RUN=$(readlink -f "$1"); PROGRAM=$2; TABLE=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
cp "$PROGRAM" "$ROOT/VelnorSet.exe"
cp "$TABLE" "$ROOT/user.db"
cd "$ROOT"

run() { set +e; OUT=$("$WINE_RUN" ./VelnorSet.exe "$@" 2>&1); CODE=$?; set -e; }

run --convert-user-table
[ "$CODE" = 0 ] || fail "conversion: exit $CODE: $OUT"
[[ "$OUT" == *"8 kullanıcı aktarıldı"* ]] || fail "conversion said: $OUT"
cmp -s "$TABLE" user.db.paradox || fail "the original is not kept byte for byte as user.db.paradox"
[ "$(sqlite3 user.db 'SELECT count(*) FROM user')" = 8 ] || fail "the new table does not hold 8 users"
[ "$(sqlite3 user.db "SELECT EDISIFRESI FROM user WHERE EDIKODU = 'GUMRUK01'")" = "ftpĞÜ" ] ||
  fail "a password's Turkish letters did not arrive"

run --convert-user-table
[ "$CODE" = 1 ] || fail "a second conversion: exit $CODE: $OUT"
[[ "$OUT" == *"user.db bir Paradox tablosu değil"* ]] || fail "a second conversion said: $OUT"

# A Turkish file name, as a site names its copies: it must reach the program as the same letters
# (the site's locale gives Wine its code page).
cp "$TABLE" "yedek-şİĞ.db"
run --convert-user-table "yedek-şİĞ.db"
[ "$CODE" = 0 ] || fail "conversion of a Turkish file name: exit $CODE: $OUT"
[[ "$OUT" == *"yedek-şİĞ.db.paradox"* ]] || fail "conversion of a Turkish file name said: $OUT"
cmp -s "$TABLE" "yedek-şİĞ.db.paradox" || fail "the original under a Turkish name is not kept as yedek-şİĞ.db.paradox"

run --help
[ "$CODE" = 0 ] || fail "--help: exit $CODE"
[[ "$OUT" == *"--convert-user-table"* ]] || fail "--help said: $OUT"

# On a console (Wine makes one of a terminal; `script` gives it one) the text arrives as letters,
# not as UTF-8 bytes read in the console's code page. Wine moves the cursor instead of writing
# spaces, so one word is looked for.
shown=$(VELNOR_WINE_LOCALE=C.UTF-8 script -qec "'$WINE_RUN' ./VelnorSet.exe --help" /dev/null)
[[ "$shown" == *"başlatıldığında"* ]] || fail "--help on a console showed: $shown"

run --no-such-option
[ "$CODE" = 2 ] || fail "an unknown option: exit $CODE: $OUT"
echo "command line under Wine: ok"
