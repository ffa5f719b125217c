#!/usr/bin/env bash
# What `cmake --install` does to the product folder on a real install (no DESTDIR): the
# operators' group and mode 2775 on the folder, an empty user table for that group alone
# when there is none, a site's own table never touched, and a clear word when the group
# is missing. $1 the install script
source "$(dirname "$0")/install_lib.sh"
SCRIPT=$1
SQL="$(dirname "$0")/../../userdb/user.sql"

ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
unset DESTDIR

# A group the running user may give files: as root any, otherwise the user's own.
if [ "$(id -u)" -eq 0 ] && getent group users >/dev/null; then GROUP=users; else GROUP=$(id -gn); fi

# $1 folder, $2 group; runs the install step as cmake --install would.
run_step() {
  mkdir -p "$1"
  cp "$SQL" "$1/user.sql"
  cmake -DVELNOR_INSTALL_DIR="$1" -DVELNOR_GROUP="$2" -P "$SCRIPT" >"$1.log" 2>&1 ||
    fail "the install step failed: $(cat "$1.log")"
}

# A fresh folder: the group's, 2775; an empty table of the right shape, 0660, the group's.
run_step "$ROOT/fresh" "$GROUP"
expect_mode "$ROOT/fresh" 2775
[ "$(stat -c %G "$ROOT/fresh")" = "$GROUP" ] || fail "folder group is $(stat -c %G "$ROOT/fresh")"
expect_mode "$ROOT/fresh/user.db" 660
[ "$(stat -c %G "$ROOT/fresh/user.db")" = "$GROUP" ] || fail "table group is $(stat -c %G "$ROOT/fresh/user.db")"
[ "$(sqlite3 "$ROOT/fresh/user.db" 'SELECT count(*) FROM user')" = 0 ] || fail "the new table is not an empty user table"
grep -q WARNING "$ROOT/fresh.log" && fail "warned on a clean install: $(cat "$ROOT/fresh.log")"

# A site's table stays as it is, rows and mode.
mkdir -p "$ROOT/site"
sqlite3 "$ROOT/site/user.db" <"$SQL"
sqlite3 "$ROOT/site/user.db" "INSERT INTO user VALUES ('ALI', 'ftp', 'msg')"
chmod 0640 "$ROOT/site/user.db"
before=$(sha256sum <"$ROOT/site/user.db")
run_step "$ROOT/site" "$GROUP"
[ "$(sha256sum <"$ROOT/site/user.db")" = "$before" ] || fail "the site's table was changed"
expect_mode "$ROOT/site/user.db" 640

# No such group: the folder still shared with no one else, and the operator told what to do.
run_step "$ROOT/nogroup" "velnor-missing-$$"
expect_mode "$ROOT/nogroup" 2775
expect_mode "$ROOT/nogroup/user.db" 660
# (cmake wraps the warning's lines)
tr -s ' \n' '  ' <"$ROOT/nogroup.log" | grep -q "groupadd --system velnor-missing-$$; chgrp velnor-missing-$$" ||
  fail "no word on the missing group: $(cat "$ROOT/nogroup.log")"
echo "PASS"
