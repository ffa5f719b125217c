#!/usr/bin/env bash
# What `cmake --install` does on a real install (no DESTDIR): the program's folder root's
# alone; the data folder the operators' group's, 2770; an empty user table for that group
# alone when there is none, made without following anything the group could have planted;
# a site's own table never touched; a clear word when the group is missing.
# $1 the install script
source "$(dirname "$0")/install_lib.sh"
SCRIPT=$1
SQL="$(dirname "$0")/../../userdb/user.sql"

ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
unset DESTDIR

# A group the running user may give files: as root any, otherwise the user's own.
if [ "$(id -u)" -eq 0 ] && getent group users >/dev/null; then GROUP=users; else GROUP=$(id -gn); fi

# $1 site folder, $2 group; runs the install step as cmake --install would, on a program
# folder that an earlier version had left writable by the group.
run_step() {
  mkdir -p "$1/opt"
  chmod 2775 "$1/opt"
  cp "$SQL" "$1/opt/user.sql"
  cmake -DVELNOR_INSTALL_DIR="$1/opt" -DVELNOR_DATA_DIR="$1/data" -DVELNOR_GROUP="$2" -P "$SCRIPT" \
    >"$1.log" 2>&1 || fail "the install step failed: $(cat "$1.log")"
}

# A fresh site: the program's folder 755; the data folder the group's, 2770; an empty table
# of the right shape, 0660, the group's; no temporary folder left.
run_step "$ROOT/fresh" "$GROUP"
expect_mode "$ROOT/fresh/opt" 755
expect_mode "$ROOT/fresh/data" 2770
[ "$(stat -c %G "$ROOT/fresh/data")" = "$GROUP" ] || fail "data folder group is $(stat -c %G "$ROOT/fresh/data")"
expect_mode "$ROOT/fresh/data/user.db" 660
[ "$(stat -c %G "$ROOT/fresh/data/user.db")" = "$GROUP" ] || fail "table group is $(stat -c %G "$ROOT/fresh/data/user.db")"
[ "$(sqlite3 "$ROOT/fresh/data/user.db" 'SELECT count(*) FROM user')" = 0 ] || fail "the new table is not an empty user table"
[ "$(cd "$ROOT/fresh" && ls -A | tr '\n' ' ')" = "data opt " ] || fail "left beside the data folder: $(ls -A "$ROOT/fresh")"
grep -q WARNING "$ROOT/fresh.log" && fail "warned on a clean install: $(cat "$ROOT/fresh.log")"

# A site's table stays as it is, rows and mode.
mkdir -p "$ROOT/site/data"
sqlite3 "$ROOT/site/data/user.db" <"$SQL"
sqlite3 "$ROOT/site/data/user.db" "INSERT INTO user VALUES ('ALI', 'ftp', 'msg')"
chmod 0640 "$ROOT/site/data/user.db"
before=$(sha256sum <"$ROOT/site/data/user.db")
run_step "$ROOT/site" "$GROUP"
[ "$(sha256sum <"$ROOT/site/data/user.db")" = "$before" ] || fail "the site's table was changed"
expect_mode "$ROOT/site/data/user.db" 640

# A link a member planted under the table's name, to a file that does not exist yet and to
# one only root may read: refused with a word, neither file made or changed, the link left.
for target in "$ROOT/nowhere/new-file" "$ROOT/precious"; do
  rm -rf "$ROOT/planted" "$ROOT/nowhere"
  echo "root only" >"$ROOT/precious"
  chmod 0600 "$ROOT/precious"
  mkdir -p "$ROOT/planted/data"
  ln -s "$target" "$ROOT/planted/data/user.db"
  run_step "$ROOT/planted" "$GROUP"
  [ -L "$ROOT/planted/data/user.db" ] || fail "the planted link was replaced"
  [ ! -e "$ROOT/nowhere" ] || fail "the install step made the link's target"
  expect_mode "$ROOT/precious" 600
  [ "$(stat -c %U:%G "$ROOT/precious")" = "$(id -un):$(id -gn)" ] || fail "precious is now $(stat -c %U:%G "$ROOT/precious")"
  [ "$(cat "$ROOT/precious")" = "root only" ] || fail "the link's target was written"
  tr -s ' \n' '  ' <"$ROOT/planted.log" | grep -q "user.db is a symbolic link, which the install does not follow" ||
    fail "no word on the planted link: $(cat "$ROOT/planted.log")"
done

# What a member of the group put in the program's folder of the earlier layout is moved out as it
# is, each entry named: a qt.conf, a plugin folder, a link and a FIFO, none followed or opened.
mkdir -p "$ROOT/strangers/opt/plugins/platforms"
echo "[Paths]" >"$ROOT/strangers/opt/qt.conf"
echo "plugin" >"$ROOT/strangers/opt/plugins/platforms/libx.so"
ln -s "$ROOT/precious" "$ROOT/strangers/opt/notes"
mkfifo "$ROOT/strangers/opt/pipe"
run_step "$ROOT/strangers" "$GROUP"
[ "$(ls -A "$ROOT/strangers/opt")" = user.sql ] || fail "left in the program's folder: $(ls -A "$ROOT/strangers/opt")"
for name in qt.conf plugins notes pipe; do
  [ "$(grep -c "$ROOT/strangers/opt/$name was not installed there and was moved to $ROOT/strangers/opt-moved/" \
       "$ROOT/strangers.log")" = 1 ] || fail "$name not named once: $(cat "$ROOT/strangers.log")"
done
aside=$(ls -d "$ROOT/strangers/opt-moved"/*)
expect_mode "$ROOT/strangers/opt-moved" 700
[ -L "$aside/notes" ] && [ -p "$aside/pipe" ] && [ -f "$aside/plugins/platforms/libx.so" ] && [ -f "$aside/qt.conf" ] ||
  fail "not kept as they were: $(ls -lR "$aside")"
[ "$(cat "$ROOT/precious")" = "root only" ] || fail "the link's target was written"

# No such group: the data folder still shared with no one else, and the operator told what to do.
run_step "$ROOT/nogroup" "velnor-missing-$$"
expect_mode "$ROOT/nogroup/data" 2770
expect_mode "$ROOT/nogroup/data/user.db" 660
# (cmake wraps the warning's lines)
tr -s ' \n' '  ' <"$ROOT/nogroup.log" | grep -q "groupadd --system velnor-missing-$$; chgrp velnor-missing-$$" ||
  fail "no word on the missing group: $(cat "$ROOT/nogroup.log")"
echo "PASS"
