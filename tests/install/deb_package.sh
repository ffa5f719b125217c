#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks what dpkg would install:
# its fields and dependencies, its script and what that script does to a site, and its
# files with their owners and modes.
# $1 build folder, $2 product folder, $3 data folder, $4 application id
source "$(dirname "$0")/install_lib.sh"
BUILD=$1 PRODUCT=$2 DATA=$3 APP_ID=$4

ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$ROOT" >"$ROOT/cpack.log" 2>&1 ||
  { cat "$ROOT/cpack.log" >&2; fail "cpack failed"; }
DEB=$(ls "$ROOT"/velnorset_*.deb) || fail "no package made"

# Debian's own checker finds no error and no warning beyond what the package's overrides explain.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
lintian --fail-on error,warning --tag-display-limit 0 "$DEB" >"$ROOT/lintian.log" 2>&1 ||
  fail "lintian: $(grep -E '^[EW]: ' "$ROOT/lintian.log" || cat "$ROOT/lintian.log")"

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = velnorset ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
depends=$(field Depends)
# libcurl4 by name: the gateway check loads it on first use, so no NEEDED entry shows it.
needs=(libqt6widgets6 qt6-qpa-plugins sqlite3 libcurl4 "fonts-liberation2 | fonts-dejavu-core")
# SQLite's library only when the program links it instead of having SQLite compiled in.
objdump -p "$BUILD/app/VelnorSet" | grep -q 'NEEDED.*libsqlite3' && needs+=(libsqlite3-0)
for needed in "${needs[@]}"; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
# The program reads an old Paradox table itself.
[[ "$depends" != *pxlib* ]] || fail "Depends names pxlib: $depends"

# The script that makes the group and the table runs from the package, as a shell reads it.
dpkg-deb -e "$DEB" "$ROOT/control"
[ -x "$ROOT/control/postinst" ] || fail "no executable postinst"
sh -n "$ROOT/control/postinst" || fail "postinst does not parse"
grep -q "^folder=\"$PRODUCT\"$" "$ROOT/control/postinst" || fail "postinst names another folder"
grep -q "^data=\"$DATA\"$" "$ROOT/control/postinst" || fail "postinst names another data folder"

# Files and owners; no settings file or user table that an upgrade would overwrite.
dpkg-deb -c "$DEB" | awk '{print $2, $6}' >"$ROOT/list"
for path in "$PRODUCT/VelnorSet" "$PRODUCT/user.sql" "/usr/share/applications/$APP_ID.desktop" \
            "/usr/share/metainfo/$APP_ID.metainfo.xml" "/usr/share/icons/hicolor/256x256/apps/$APP_ID.png" \
            "/usr/share/icons/hicolor/16x16/apps/$APP_ID.png"; do
  grep -qxF "root/root .$path" "$ROOT/list" || fail "package lacks $path (or not root's): $(cat "$ROOT/list")"
done
grep -E '/(VelnorSet\.ini|user\.db)$' "$ROOT/list" && fail "the package ships site data"
others=$(grep -v '^root/root ' "$ROOT/list" || true)
[ -z "$others" ] || fail "not owned by root: $others"
grep -q " .$DATA" "$ROOT/list" && fail "the package ships the data folder, which its script makes"
# Nothing the package puts anywhere may be written by others than root.
writable=$(dpkg-deb -c "$DEB" | awk 'substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w" {print $1, $6}')
[ -z "$writable" ] || fail "writable by group or others: $writable"

# The packaged program carries no debugging data; the entry inside still validates.
dpkg-deb -x "$DEB" "$ROOT/tree"
file -b "$ROOT/tree$PRODUCT/VelnorSet" | grep -q ', stripped' || fail "the packaged program is not stripped"
out=$(desktop-file-validate "$ROOT/tree/usr/share/applications/$APP_ID.desktop" 2>&1) || fail "$out"

# The script on sites of its own: the same script with the folders and group moved under
# this test's temporary folder. It gives files to root and a group, so it needs root.
if [ "$(id -u)" -ne 0 ] || ! getent group users >/dev/null; then
  echo "PASS (the package's script not run: needs root and the group users)"
  exit 0
fi
# $1 site; runs the script as dpkg would after unpacking the product folder there.
configure_site() {
  mkdir -p "$1/opt"
  cp "$ROOT/tree$PRODUCT/user.sql" "$1/opt/user.sql"
  sed -e "s|^folder=.*|folder=\"$1/opt\"|" -e "s|^data=.*|data=\"$1/data\"|" -e 's|^group=.*|group="users"|' \
    "$ROOT/control/postinst" >"$1.postinst"
  sh "$1.postinst" configure >"$1.log" 2>&1 || fail "postinst failed: $(cat "$1.log")"
}

# A site of an earlier version: its data in the program's folder, which the group could write to.
mkdir -p "$ROOT/old/opt"
chgrp users "$ROOT/old/opt"
chmod 2775 "$ROOT/old/opt"
sqlite3 "$ROOT/old/opt/user.db" <"$ROOT/tree$PRODUCT/user.sql"
sqlite3 "$ROOT/old/opt/user.db" "INSERT INTO user VALUES ('ALI', 'ftp', 'msg')"
chgrp users "$ROOT/old/opt/user.db"
chmod 0660 "$ROOT/old/opt/user.db"
printf '[Settings]\r\n' >"$ROOT/old/opt/VelnorSet.ini"
configure_site "$ROOT/old"
expect_mode "$ROOT/old/opt" 755
[ "$(stat -c %U:%G "$ROOT/old/opt")" = root:root ] || fail "program folder is $(stat -c %U:%G "$ROOT/old/opt")"
expect_mode "$ROOT/old/data" 2770
[ "$(stat -c %U:%G "$ROOT/old/data")" = root:users ] || fail "data folder is $(stat -c %U:%G "$ROOT/old/data")"
[ "$(sqlite3 "$ROOT/old/data/user.db" 'SELECT EDIKODU FROM user')" = ALI ] || fail "the site's users did not move"
expect_mode "$ROOT/old/data/user.db" 660
[ "$(cat "$ROOT/old/data/VelnorSet.ini")" = "$(printf '[Settings]\r')" ] || fail "the settings file did not move"
[ ! -e "$ROOT/old/opt/user.db" ] && [ ! -e "$ROOT/old/opt/VelnorSet.ini" ] || fail "data left in the program's folder"

# A member planted links in the data folder under the table's name: to a path that does not
# exist and to a file only root may read. Refused with a word; neither target made or changed.
for target in "$ROOT/nowhere/new-file" "$ROOT/precious"; do
  rm -rf "$ROOT/planted" "$ROOT/nowhere"
  echo "root only" >"$ROOT/precious"
  chmod 0600 "$ROOT/precious"
  mkdir -p "$ROOT/planted/data"
  ln -s "$target" "$ROOT/planted/data/user.db"
  configure_site "$ROOT/planted"
  [ -L "$ROOT/planted/data/user.db" ] || fail "the planted link was replaced"
  [ ! -e "$ROOT/nowhere" ] || fail "the package's script made the link's target"
  expect_mode "$ROOT/precious" 600
  [ "$(stat -c %U:%G "$ROOT/precious")" = root:root ] || fail "precious is now $(stat -c %U:%G "$ROOT/precious")"
  [ "$(cat "$ROOT/precious")" = "root only" ] || fail "the link's target was written"
  grep -q "user.db is a symbolic link, which is not followed" "$ROOT/planted.log" ||
    fail "no word on the planted link: $(cat "$ROOT/planted.log")"
done
echo "PASS"
