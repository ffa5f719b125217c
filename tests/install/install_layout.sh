#!/usr/bin/env bash
# Installs into a temporary root as `cmake --install` would on a site and checks what the
# desktop and the operators get: the product folder, the entry, the icons, the metainfo,
# and that the installed program starts and makes its settings file beside itself.
# $1 build folder, $2 product folder, $3 application id
source "$(dirname "$0")/install_lib.sh"
BUILD=$1 PRODUCT=$2 APP_ID=$3

ROOT=$(mktemp -d)
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  rm -rf "$ROOT"
}
trap cleanup EXIT

DESTDIR="$ROOT/dest" cmake --install "$BUILD" --prefix /usr >"$ROOT/install.log" 2>&1 ||
  { cat "$ROOT/install.log" >&2; fail "cmake --install failed"; }
DEST="$ROOT/dest"
FOLDER="$DEST$PRODUCT"
SHARE="$DEST/usr/share"

# The product folder: the program and the table's definition; the settings file and the
# user table are the site's, made on the site, never shipped (a reinstall would replace them).
[ "$(cd "$FOLDER" && ls -A | sort | tr '\n' ' ')" = "VelnorSet user.sql " ] ||
  fail "product folder holds: $(ls -A "$FOLDER")"
expect_mode "$FOLDER" 2775
expect_mode "$FOLDER/VelnorSet" 755
expect_mode "$FOLDER/user.sql" 644
writable=$(find "$DEST" -perm -o+w)
[ -z "$writable" ] || fail "writable by everyone: $writable"

# The desktop entry.
ENTRY="$SHARE/applications/$APP_ID.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry $ENTRY"
out=$(desktop-file-validate "$ENTRY" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
expect_entry "$ENTRY" Name "Velnor Ayarları"
expect_entry "$ENTRY" Comment "Velnor EDI aktarımının ağ geçidi, dizin, mesaj ve kullanıcı ayarları"
expect_entry "$ENTRY" Icon "$APP_ID"
expect_entry "$ENTRY" Path "$PRODUCT"
expect_entry "$ENTRY" Exec "sh -c \"umask 002 && exec '$PRODUCT/VelnorSet'\""

# The icon at every size the theme looks for, each really that size.
for size in 16 22 24 32 48 64 128 256; do
  icon="$SHARE/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
  [ -f "$icon" ] || fail "no icon $icon"
  got=$(identify -format '%wx%h' "$icon")
  [ "$got" = "${size}x${size}" ] || fail "$icon is $got"
done

# The metainfo on its own, and with the entry and icons it points at.
META="$SHARE/metainfo/$APP_ID.metainfo.xml"
out=$(appstreamcli validate --no-net --pedantic "$META" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$DEST" 2>&1) || fail "appstreamcli validate-tree: $out"

# The installed program runs from where it was put and makes its settings file beside itself.
mkdir -m 700 "$ROOT/work" "$ROOT/xdg"
sqlite3 "$ROOT/work/user.db" <"$(dirname "$0")/../../userdb/user.sql"
(cd "$ROOT/work" && XDG_RUNTIME_DIR="$ROOT/xdg" QT_QPA_PLATFORM=offscreen exec "$FOLDER/VelnorSet") \
  >"$ROOT/out.log" 2>&1 &
APP_PID=$!
for _ in $(seq 200); do
  [ -s "$FOLDER/VelnorSet.ini" ] && break
  kill -0 "$APP_PID" 2>/dev/null || fail "the installed program ended: $(cat "$ROOT/out.log")"
  sleep 0.1
done
grep -q '^\[Settings\]' "$FOLDER/VelnorSet.ini" || fail "no settings file beside the installed program"
[ ! -s "$ROOT/out.log" ] || fail "the installed program said: $(cat "$ROOT/out.log")"
echo "PASS"
