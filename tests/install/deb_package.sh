#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks what dpkg would install:
# its fields and dependencies, its script, and its files with their owners.
# $1 build folder, $2 product folder, $3 application id
source "$(dirname "$0")/install_lib.sh"
BUILD=$1 PRODUCT=$2 APP_ID=$3

ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$ROOT" >"$ROOT/cpack.log" 2>&1 ||
  { cat "$ROOT/cpack.log" >&2; fail "cpack failed"; }
DEB=$(ls "$ROOT"/velnorset_*.deb) || fail "no package made"

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = velnorset ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
depends=$(field Depends)
for needed in libqt6widgets6 libsqlite3-0 pxlib1 qt6-qpa-plugins sqlite3 "fonts-liberation2 | fonts-dejavu-core"; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

# The script that makes the group and the table runs from the package, as a shell reads it.
dpkg-deb -e "$DEB" "$ROOT/control"
[ -x "$ROOT/control/postinst" ] || fail "no executable postinst"
sh -n "$ROOT/control/postinst" || fail "postinst does not parse"
grep -q "^folder=\"$PRODUCT\"$" "$ROOT/control/postinst" || fail "postinst names another folder"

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

# The packaged program carries no debugging data; the entry inside still validates.
dpkg-deb -x "$DEB" "$ROOT/tree"
file -b "$ROOT/tree$PRODUCT/VelnorSet" | grep -q ', stripped' || fail "the packaged program is not stripped"
out=$(desktop-file-validate "$ROOT/tree/usr/share/applications/$APP_ID.desktop" 2>&1) || fail "$out"
echo "PASS"
