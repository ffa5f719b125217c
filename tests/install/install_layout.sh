#!/usr/bin/env bash
# Installs into a temporary root as `cmake --install` would on a site and checks what the
# desktop and the operators get: the product folder, the entry, the icons, the metainfo,
# that nothing anyone runs lies in a folder others than root may write to, and that the
# installed program starts and makes its settings file in the data folder, where its command
# line finds it.
# $1 build folder, $2 product folder, $3 data folder, $4 application id
source "$(dirname "$0")/install_lib.sh"
BUILD=$1 PRODUCT=$2 DATA=$3 APP_ID=$4

ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT

DESTDIR="$ROOT/dest" cmake --install "$BUILD" --prefix /usr >"$ROOT/install.log" 2>&1 ||
  { cat "$ROOT/install.log" >&2; fail "cmake --install failed"; }
DEST="$ROOT/dest"
FOLDER="$DEST$PRODUCT"
SHARE="$DEST/usr/share"

# The product folder: the program and the table's definition, root's alone; the settings
# file and the user table are the site's, made on the site in the data folder, never shipped
# (a reinstall would replace them).
[ "$(cd "$FOLDER" && ls -A | sort | tr '\n' ' ')" = "VelnorSet user.sql " ] ||
  fail "product folder holds: $(ls -A "$FOLDER")"
expect_mode "$FOLDER" 755
expect_mode "$FOLDER/VelnorSet" 755
expect_mode "$FOLDER/user.sql" 644
[ ! -e "$DEST$DATA" ] || fail "the staged install made the data folder $DATA"
writable=$(find "$DEST" -perm -o+w)
[ -z "$writable" ] || fail "writable by everyone: $writable"
# Whoever may write to a folder on the way to a program may replace it.
while read -r program; do
  dir=$(dirname "$program")
  while [ "${#dir}" -ge "${#DEST}" ]; do
    [ $(( 0$(stat -c %a "$dir") & 022 )) -eq 0 ] || fail "$program lies in $dir, which others may write to"
    dir=$(dirname "$dir")
  done
done < <(find "$DEST" -type f -perm /111)

# The desktop entry.
ENTRY="$SHARE/applications/$APP_ID.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry $ENTRY"
out=$(desktop-file-validate "$ENTRY" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
expect_entry "$ENTRY" Name "Velnor Ayarları"
expect_entry "$ENTRY" Comment "Velnor EDI aktarımının ağ geçidi, dizin, mesaj ve kullanıcı ayarları"
expect_entry "$ENTRY" Icon "$APP_ID"
expect_entry "$ENTRY" Path "$DATA"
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

# The installed program makes its settings file in the data folder, not beside itself. The
# data folder is the machine's, so it is seen in a mount namespace of this test's own, over
# a private empty file system; that needs root.
if [ "$(id -u)" -ne 0 ] || [ ! -d "$(dirname "$DATA")" ]; then
  echo "PASS (the installed program not started: needs root and $(dirname "$DATA"))"
  exit 0
fi
mkdir -m 700 "$ROOT/xdg"
cat >"$ROOT/start.sh" <<SCRIPT
set -e
mount -t tmpfs -o mode=755 velnor-test "$(dirname "$DATA")"
mkdir -m 2770 "$DATA"
sqlite3 "$DATA/user.db" <"$(dirname "$0")/../../userdb/user.sql"
cd "$DATA"
XDG_RUNTIME_DIR="$ROOT/xdg" QT_QPA_PLATFORM=offscreen "$FOLDER/VelnorSet" >"$ROOT/out.log" 2>&1 &
app=\$!
for _ in \$(seq 200); do
  [ -s "$DATA/VelnorSet.ini" ] && break
  kill -0 \$app 2>/dev/null || break
  sleep 0.1
done
kill \$app 2>/dev/null || true
wait \$app 2>/dev/null || true
cp "$DATA/VelnorSet.ini" "$ROOT/made.ini" 2>/dev/null || true
# The command line reads the files the window does, wherever it is started: a port no
# gateway can be tried with shows which settings file was read, and the user is found in
# the data folder's table. No connection is made.
perl -pi -e 's/^FTPSunucuPort=[^\r\n]*/FTPSunucuPort=yok/' "$DATA/VelnorSet.ini"
sqlite3 "$DATA/user.db" "INSERT INTO user VALUES ('ALI', 'ftp', 'msg')"
cd /
"$FOLDER/VelnorSet" --check-gateways --user ALI >"$ROOT/check.log" 2>&1 || true
SCRIPT
unshare --mount --propagation private sh "$ROOT/start.sh" || fail "could not start the installed program"
grep -q '^\[Settings\]' "$ROOT/made.ini" 2>/dev/null ||
  fail "no settings file in the data folder: $(cat "$ROOT/out.log")"
[ ! -e "$FOLDER/VelnorSet.ini" ] || fail "the installed program made its settings file beside itself"
[ ! -s "$ROOT/out.log" ] || fail "the installed program said: $(cat "$ROOT/out.log")"
# GW1's address is the start value the window wrote.
[ "$(head -n 1 "$ROOT/check.log")" = 'GW1 192.168.10.11:yok: port geçersiz: "yok"' ] &&
  [ "$(grep -c '^GW[1-5] ' "$ROOT/check.log")" = 5 ] ||
  fail "the installed --check-gateways did not read the data folder's files: $(cat "$ROOT/check.log")"
echo "PASS"
